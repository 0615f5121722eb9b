#pragma once
// The board's commands on desks and lines: each tests the operator's right, refuses a missing or
// held tag, asks through the input dialog, lets its rule (deskcommands.h) write, and refreshes.
#include <QString>

namespace salon {

class FrmPos;

// Connects every command of this file to its board key (toolbar, menus, line buttons, hot keys and
// the double click on an icon). The checkout and the shift handover are not among them.
void RegisterDeskBoardCommands();

// The procedures, for the keys and the tests.
QString RegisterGuestOnBoard(FrmPos& board, const QString& kind);  // "会员" or "散客"; the tag or ''
void AddConsumptionLine(FrmPos& board, QString tag);
bool PrintMX(FrmPos& board, const QString& tag);
void GiftConsumptionLine(FrmPos& board);
void ReturnConsumptionLine(FrmPos& board);
void AssignTechnician(FrmPos& board);
QString CancelRegistrationOnBoard(FrmPos& board);  // "空闲", "FAIL" or ''
QString ToggleDeskLock(FrmPos& board);             // the lock word written, '' or "FAIL"
bool GroupDesks(FrmPos& board, const QString& mode);  // "合组" or "分组"; true after OK

} // namespace salon

#pragma once
// The board's commands on desks and lines: each tests the operator's right, refuses a missing or
// held tag, asks through the input dialog, lets its rule (deskcommands.h) write, and refreshes.
#include <QString>
#include <QVariantList>

namespace salon {

class FrmPos;
struct ReportArgs;

// Connects every command of this file to its board key (toolbar, menus, line buttons, hot keys and
// the double click on an icon). The checkout and the shift handover are not among them.
void RegisterDeskBoardCommands();

// The report window's record as the board's report commands fill it; it keeps its values between
// openings, but never a reverse checkout past the window it was asked for.
ReportArgs& BoardReportArgs();

// The question for a tag number ("定位顾客", `prompt` as its label): "CANCEL", "FAIL" (no such tag)
// or the tag as stored, which the information panel then shows.
QString AskDeskNumber(FrmPos& board, const QString& prompt);

// The procedures, for the keys and the tests.
QString RegisterGuestOnBoard(FrmPos& board, const QString& kind);  // "会员" or "散客"; the tag or ''
void AddConsumptionLine(FrmPos& board, QString tag);
bool PrintMX(FrmPos& board, const QString& tag);
void GiftConsumptionLine(FrmPos& board);
void ReturnConsumptionLine(FrmPos& board);
void AssignTechnician(FrmPos& board);
QString CancelRegistrationOnBoard(FrmPos& board);  // "空闲", "FAIL" or ''
QString CancelTagOnBoard(FrmPos& board, const QString& tag);  // the same without asking the number
void SetRefreshIntervalOnBoard(FrmPos& board);
// Opens report `id` of `tableKey` with a filter of "?" placeholders and their values.
void OpenBoardReport(FrmPos& board, const QString& id, const QString& tableKey, const QString& filter = {},
                     const QVariantList& values = {}, const QString& action = {});
QString ToggleDeskLock(FrmPos& board);             // the lock word written, '' or "FAIL"
bool GroupDesks(FrmPos& board, const QString& mode);  // "合组" or "分组"; true after OK

} // namespace salon

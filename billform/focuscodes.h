#pragma once
// Focus codes: the keyboard order of the bill forms and of the forms built like them. Every control
// the keys move between carries the code of its next control (Enter, Down) and of its previous one
// (Up). A code names a control of the form's arrays by its object name: 0-99 txtField_n, 100-199
// txtDetail_n, 300-399 txtCard_n, 500-599 Combo_n, 600-699 DBCombo_n, 700-799 Cmd_n, 800-899
// chkField_n; -1 and every other code below 900 name no control, and 900 and above are refused
// with a message.
#include <QString>

class QObject;
class QKeyEvent;
class QWidget;

namespace salon::billform {

void SetFocusCodes(QWidget* control, int next, int prev);
// The control that carries codes and holds `object` (itself, or its parent below `form`), or nullptr.
QWidget* FocusCodeControl(QWidget* form, QObject* object);
// Puts the focus on the control of `code` (a box's trimmed text selected unless `selectText` is
// false). When that control is hidden or disabled the focus stays and the control is returned, so
// that a move hops on along its codes; otherwise nullptr. A code from `noControlFrom` up names no
// kind of control: its message.
QWidget* FocusControlByCode(QWidget* form, int code, int noControlFrom = 900, bool selectText = true);
// Follows the codes from `control`: "UP" its previous ones, anything else its next ones, passing
// over hidden and disabled controls, at most 100 hops; the box it lands on has its text selected
// unless `selectText` is false.
void FollowFocusCodes(QWidget* form, QWidget* control, const QString& direction, int noControlFrom = 900,
                      bool selectText = true);
// The key moves no Shift, Ctrl or Alt is held with.
bool NoKeyModifiers(const QKeyEvent* key);

} // namespace salon::billform

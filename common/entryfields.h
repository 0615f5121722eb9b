#pragma once
// Entry fields of the forms: each knows its column (DataField), its kind (Tag: a field type code,
// DigitsOnlyTag or PercentTag) and its length in bytes of the ANSI code page (MaxLength, 0 = none).
// InstallEntryField gives a line edit or combo box the key filter and the focus highlight; grids get
// a page per wheel notch from InstallGridWheelPaging.
#include "ansitext.h"
#include "db.h"

#include <QColor>
#include <QKeyEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QComboBox;
class QWidget;

namespace salon {

// Tags that are not field type codes.
inline const QString DigitsOnlyTag = QStringLiteral("-3");  // periods, bill, serial and card numbers
inline const QString PercentTag = QStringLiteral("%");

enum class FieldKind { Text, Date, DigitsOnly, Number };
FieldKind fieldKindOfTag(const QString& tag);
// Numbers without a decimal point (tags 2 and 3).
bool isIntegerTag(const QString& tag);

// A colour as the forms store it: &HBBGGRR.
QColor fromBgr(quint32 bgr);
// The background of the field that has the focus (&HE6BB9B).
QColor FocusBackColor();
// The style sheet of a password box: each character shows as "*".
QString PasswordEchoStyle();

// The rules of an entry field, kept on its widget.
QString DataField(const QWidget* field);
void setDataField(QWidget* field, const QString& column);
QString FieldTag(const QWidget* field);
void setFieldTag(QWidget* field, const QString& tag);
int MaxBytes(const QWidget* field);
void setMaxBytes(QWidget* field, int bytes);
// A read-only line edit, an editable combo box whose line edit is read-only, or a locked list.
bool isLocked(const QWidget* field);
// A locked list shows its entry and takes the focus, but no click, wheel or key picks another entry
// (an editable list's text is read-only too). The keys the forms move the focus with (Enter, Up,
// Down, F5, F6, Tab, Esc) are left to the form's own key handling.
void LockList(QComboBox* list, bool locked);

// The boxes of a form whose check may refuse what they hold. A refused box keeps the focus, and the
// click that would have left it (a press, or the second click of a double click) does not happen; a
// click after that is the operator's next one. The form keeps the filter as a member, so that no
// check runs while the form is being destroyed.
class RefusedClickFilter final : public QObject {
public:
    enum class CheckAt {
        Leave,  // as the focus leaves the box by one of the moves given
        Press,  // as a click lands on another of the form's controls, before the click happens
    };
    // The form's check of box: true when it keeps its value and may be left for `to` (the control
    // the focus goes to, or the one clicked); a refusal has said why.
    using Check = std::function<bool(QWidget* box, QWidget* to, Qt::FocusReason reason)>;
    // Every focus move but one to another window or to a popup.
    static QList<Qt::FocusReason> MovesWithinTheWindow();

    RefusedClickFilter(CheckAt at, Check check, QList<Qt::FocusReason> checkedMoves = MovesWithinTheWindow());
    // A box the check looks at; a click on it is held back too.
    void watchBox(QWidget* box);
    // A control whose click a refusal holds back.
    void watchClicks(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void holdClick();

    CheckAt at_;
    Check check_;
    QList<Qt::FocusReason> checkedMoves_;
    QList<QWidget*> boxes_;
    bool holding_ = false;  // a box has just refused the click on its way
};

// The field's text (a line edit, or a combo box's edit text or current text).
QString fieldText(const QWidget* field);
void setFieldText(QWidget* field, const QString& text);

// Whether a field holds what it may: a field of numbers (an amount, a whole number or digits only)
// a number within every amount (Decimal's range), which its leading number is read as; any other
// field always does.
bool HoldsNumberWithinAmounts(const QWidget* field);

// Sets the rules and installs the key filter and the focus highlight on a QLineEdit or QComboBox.
void InstallEntryField(QWidget* field, const QString& dataField = {}, const QString& tag = {}, int maxBytes = 0);
// The key filter alone, for a box of a window that highlights nothing: the keys of its tag pass, and
// typing stops at maxBytes (a text the program puts there may be longer).
void InstallKeyFilter(QWidget* field, const QString& tag, int maxBytes = 0);

// The members of a control array: the children of form named arrayName + "_" + index, by index.
QList<QWidget*> ControlArray(const QWidget* form, const QString& arrayName);

// Key codes besides characters.
constexpr int KeyBackspace = 8, KeyLineFeed = 10, KeyEnter = 13, KeyPaste = 22;

// The key filter: returns the key to let through (a character's code point, or one of the codes
// above) or 0 to swallow it. A sign key may move the caret or drop the sign of control's text.
// forbidden: items separated by Chr(255) whose first characters a text field refuses.
int FilterKeyPress(QWidget* control, int key, const QString& forbidden = {});

// For the fields with a DataField: Tag (unless set at design time) := the column's field type code,
// MaxLength := the column's size by the tag. Returns "" or the error text.
QString BindFieldTypes(Connection& connection, const QString& table, const QList<QWidget*>& fields, bool showError);
// Copies the current row of rs into the fields with a DataField. Returns "" or the error text.
QString BindFieldValues(const Recordset& rs, const QList<QWidget*>& fields, bool showError);

// The defined sizes of a table's text columns, by upper-cased column name (memos and unsized: 0).
QHash<QString, int> textColumnSizes(Connection& connection, const QString& table);

// From the focus-in and focus-out handlers (InstallEntryField calls them itself).
void FocusHighlight(QWidget* control);
// The move a navigation key asks for in a form's keyboard order: "DOWN" for F5 and Down, "UP"
// for F6 and Up, "ENTER" for Enter; "" for any other key, and with Shift, Ctrl or Alt held.
QString NavKeyDirection(const QKeyEvent* e);
void FocusRestore(QWidget* control);
// Marks a field whose text the form proposed (a member price after the sale price): entered by a
// click or Tab, or holding the focus already, its text is selected, so typing replaces it. The mark
// ends when the field is left.
void MarkProposal(QWidget* field);

// While the grid has the focus, one wheel notch with no key or button held scrolls one page.
void InstallGridWheelPaging(QAbstractScrollArea* grid);

} // namespace salon

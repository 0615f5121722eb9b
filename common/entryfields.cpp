/*
 * Gives line edits, combo boxes and grids their shared input behaviour through event filters, and
 * binds fields to database columns. A field's settings and passing state live in dynamic
 * properties on the widget: InstallEntryField writes column, tag and byte limit there and adds one
 * filter, which sends single keys through FilterKeyPress and longer input through acceptedPart.
 * BindFieldTypes derives tag and limit from the column types, so the field needs its column name
 * first; BindFieldValues fills in the values of a row. Locked lists, refused focus moves and wheel
 * paging have filters of their own.
 */
#include "entryfields.h"

#include "catalog.h"
#include "decimal.h"
#include "uiseam.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>


#include <algorithm>
#include <cerrno>
#include <utility>

namespace salon {

namespace {

const char* const PropDataField = "salonDataField";
const char* const PropTag = "salonTag";
const char* const PropMaxBytes = "salonMaxBytes";
// Present only while the field is highlighted: FocusHighlight stores the normal palette here, and
// FocusRestore takes it out again.
const char* const PropSavedPalette = "salonSavedPalette";
// Set on entry fields and on grids alike, so that a repeated install adds no second filter.
const char* const PropFiltered = "salonFiltered";
const char* const PropProposal = "salonProposal";
const char* const PropSelectOnRelease = "salonSelectOnRelease";
// Its mere presence, even as false, tells LockList that the list already has its filter; its value
// says whether the list is locked.
const char* const PropListLocked = "salonListLocked";
const char* const PropKeysOnly = "salonKeysOnly";


// Null for a combo box that is not editable, so callers test the result before they use it.
QLineEdit* lineEditOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->lineEdit();
    return nullptr;
}

bool isDigit(int key) { return key >= '0' && key <= '9'; }

// The part of a text arriving at once (an input method's commit, or several characters in one key
// event) that the field takes, each character checked as if typed alone, in order: the kind's
// characters only (signs are typed as keys), and each one that still fits the byte limit. A
// selection is replaced by the first character unchecked, as a typed key replaces it.
QString acceptedPart(QWidget* w, const QString& text)
{
    const FieldKind kind = fieldKindOfTag(FieldTag(w));
    auto* edit = qobject_cast<QLineEdit*>(w);
    // The byte limit holds for line edits alone, as in FilterKeyPress; 0 means no limit.
    const int max = edit ? MaxBytes(w) : 0;
    bool replacing = edit && edit->hasSelectedText();
    QString rest = edit ? edit->text() : QString();
    if (replacing) rest.remove(edit->selectionStart(), edit->selectedText().size());
    // Starts from the text that stays, without the selection, since the new characters take the
    // selection's place.
    int used = AnsiByteLength(rest);
    QString kept;
    for (const char32_t c : text.toUcs4()) {
        const int k = int(c);
        if (kind == FieldKind::Date && !(isDigit(k) || k == ':' || k == '-' || k == ' ')) continue;
        if ((kind == FieldKind::DigitsOnly || kind == FieldKind::Number) && !isDigit(k)) continue;
        const QString ch = QString::fromUcs4(&c, 1);
        const int n = AnsiByteLength(ch);
        // Skips the character instead of stopping: with 3 of 4 bytes used, a two-byte character is
        // left out, but a one-byte character after it still fits.
        if (max > 0 && !replacing && used + n > max) continue;
        replacing = false;
        used += n;
        kept += ch;
    }
    return kept;
}

// The key filter's code of a key press; -1 for the keys it leaves alone (caret movement, deleting,
// Ctrl with other than a letter), -2 for several characters at once. Ctrl with a letter is that
// letter's control code (Ctrl+C 3, Ctrl+X 24, Ctrl+Z 26), judged like any typed character.
int keyCodeOf(const QKeyEvent* e)
{
    // Comes before the test for Ctrl with a letter, which would otherwise turn Ctrl+V into the
    // control code 22.
    if (e->matches(QKeySequence::Paste)) return KeyPaste;
    if (e->key() == Qt::Key_Backspace) return KeyBackspace;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return KeyEnter;
    if ((e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::ControlModifier
        && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    if (e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return -1;
    const QList<uint> chars = e->text().toUcs4();
    if (chars.isEmpty() || chars.first() < 32 || chars.first() == 127) return -1;
    return chars.size() == 1 ? int(chars.first()) : -2;
}

// The filter of an entry field. InstallEntryField makes it a child of the field, so it goes when
// the field goes. Returning true keeps an event from the field; where only part of an input is
// accepted, the filter sends a reduced event in place of the original.
class EntryFieldFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = static_cast<QWidget*>(watched);
        const bool keysOnly = w->property(PropKeysOnly).toBool();
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* ke = static_cast<QKeyEvent*>(event);
            const int key = keyCodeOf(ke);
            // -1 goes to the field unjudged. For other keys FilterKeyPress may already have moved
            // the caret or changed the text, so it must run before the field handles the key.
            if (key != -2) return key >= 0 && FilterKeyPress(w, key) == 0;
            const QString kept = acceptedPart(w, ke->text());
            // Also ends the recursion: the reduced event below comes through this filter again,
            // and by then its whole text is accepted.
            if (kept == ke->text()) return false;
            if (!kept.isEmpty()) {
                QKeyEvent part(QEvent::KeyPress, ke->key(), ke->modifiers(), kept);
                QCoreApplication::sendEvent(w, &part);
            }
            return true;
        }
        case QEvent::InputMethod: {
            const auto* ime = static_cast<QInputMethodEvent*>(event);
            const QString kept = acceptedPart(w, ime->commitString());
            if (kept == ime->commitString()) return false;
            // Sent even when no character is kept, unlike the key press above: the event also
            // carries the preedit text, which the field must still update.
            QInputMethodEvent part(ime->preeditString(), ime->attributes());
            part.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            QCoreApplication::sendEvent(w, &part);
            return true;
        }
        // event() is called through QObject, where it is public, and reaches the field without
        // passing the filters again. Returning true afterwards keeps Qt from delivering the same
        // event a second time.
        case QEvent::FocusIn:
            if (keysOnly) return false;
            // The field takes the focus its own way first (a line edit selects all on Tab), then
            // the highlight and its selection apply.
            static_cast<QObject*>(w)->event(event);
            FocusHighlight(w);
            // A field entered by a click stays selected once the click is done, so typing replaces
            // its text, as on entering it by key.
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) w->setProperty(PropSelectOnRelease, true);
            return true;
        case QEvent::MouseButtonRelease:
            if (keysOnly || !w->property(PropSelectOnRelease).toBool()) return false;
            // Cleared at once, so that only the click that entered the field selects its text; a
            // later click places the caret as usual.
            w->setProperty(PropSelectOnRelease, QVariant());
            static_cast<QObject*>(w)->event(event);
            if (QLineEdit* edit = lineEditOf(w); edit && !isLocked(w)) edit->setSelection(0, int(edit->text().trimmed().size()));
            return true;
        case QEvent::FocusOut:
            if (keysOnly) return false;
            FocusRestore(w);
            w->setProperty(PropProposal, QVariant());  // entered and left: the text is the operator's now
            w->setProperty(PropSelectOnRelease, QVariant());
            return false;
        default:
            return false;
        }
    }
};

class GridWheelFilter : public QObject {
public:
    explicit GridWheelFilter(QAbstractScrollArea* grid) : QObject(grid), grid_(grid) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel) return false;
        const auto* we = static_cast<QWheelEvent*>(event);
        const QWidget* focus = QApplication::focusWidget();
        // A grid without the focus keeps its ordinary wheel scrolling; the focus may also lie in a
        // child of the grid, such as a cell editor.
        if (!focus || !(focus == grid_ || grid_->isAncestorOf(focus))) return false;
        if (we->modifiers() != Qt::NoModifier || we->buttons() != Qt::NoButton || we->angleDelta().x() != 0)
            return false;
        const int dy = we->angleDelta().y();
        // 120 is one notch of an ordinary wheel. Finer or larger steps, as touchpads send them,
        // stay with the grid's own scrolling.
        if (dy != -120 && dy != 120) return false;
        grid_->verticalScrollBar()->triggerAction(dy < 0 ? QAbstractSlider::SliderPageStepAdd
                                                         : QAbstractSlider::SliderPageStepSub);
        return true;  // the page is the whole step: the grid's own wheel scrolling would add to it
    }

private:
    QAbstractScrollArea* grid_;
};

} // namespace

// A tag is either a column type code written as a number or PercentTag. Anything else, the empty
// tag included, counts as Text, which sets no character class.
FieldKind fieldKindOfTag(const QString& tag)
{
    const QString t = tag.trimmed();
    bool numeric = false;
    const int code = t.toInt(&numeric);
    if (!numeric) return t == PercentTag ? FieldKind::Number : FieldKind::Text;
    switch (code) {
    case FieldType::Date: case FieldType::DBTimeStamp: case FieldType::DBTime: return FieldKind::Date;
    // Digits alone, whereas FilterKeyPress lets a Number field have a minus sign and, unless
    // isIntegerTag holds, a point.
    case -3: return FieldKind::DigitsOnly;
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::Single: case FieldType::Double:
    case FieldType::Currency: case FieldType::Numeric: case FieldType::BigInt: case FieldType::TinyInt:
        return FieldKind::Number;
    default: return FieldKind::Text;
    }
}

bool isIntegerTag(const QString& tag)
{
    bool numeric = false;
    const int code = tag.trimmed().toInt(&numeric);
    return numeric && (code == FieldType::SmallInt || code == FieldType::Integer);
}

// The lowest byte is red: 0xE6BB9B gives red 0x9B, green 0xBB and blue 0xE6.
QColor fromBgr(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }
QColor FocusBackColor() { return fromBgr(0xE6BB9B); }

QString PasswordEchoStyle() { return QStringLiteral("QLineEdit { lineedit-password-character: 42; }"); }

QString DataField(const QWidget* field) { return field->property(PropDataField).toString(); }
void setDataField(QWidget* field, const QString& column) { field->setProperty(PropDataField, column); }
QString FieldTag(const QWidget* field) { return field->property(PropTag).toString(); }
void setFieldTag(QWidget* field, const QString& tag) { field->setProperty(PropTag, tag); }
int MaxBytes(const QWidget* field) { return field->property(PropMaxBytes).toInt(); }
void setMaxBytes(QWidget* field, int bytes) { field->setProperty(PropMaxBytes, bytes); }

// A list can be locked without having a line edit, so the property is asked first. The const_cast
// serves only to call lineEditOf; nothing is changed.
bool isLocked(const QWidget* field)
{
    if (field->property(PropListLocked).toBool()) return true;
    const QLineEdit* edit = lineEditOf(const_cast<QWidget*>(field));
    return edit && edit->isReadOnly();
}

namespace {

// Keeps a locked list readable and reachable by focus while its value stays out of the operator's
// hands. It remains installed after unlocking and then lets everything pass, because it reads the
// property on each event.
class ListLockFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* list = static_cast<QComboBox*>(watched);
        if (!list->property(PropListLocked).toBool()) return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press is swallowed so that the list does not open, so the focus has to be set by
            // hand.
            list->setFocus(Qt::MouseFocusReason);
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
            return true;
        case QEvent::KeyPress: {
            const auto* e = static_cast<QKeyEvent*>(event);
            // Keys that leave the field or walk through the form still pass. With Alt, Up and Down
            // are swallowed, since Alt+Down opens the list; so are typed letters, which would pick
            // an entry.
            const bool walk = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab
                || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Escape || e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6
                || ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down) && !(e->modifiers() & Qt::AltModifier));
            return !walk;
        }
        default:
            return false;
        }
    }
};

} // namespace

void LockList(QComboBox* list, bool locked)
{
    // Must come before the property is set, because a missing property is the sign that no filter
    // is installed yet.
    if (!list->property(PropListLocked).isValid()) list->installEventFilter(new ListLockFilter(list));
    list->setProperty(PropListLocked, locked);
    // The line edit is a widget of its own whose mouse events do not reach the list's filter, so
    // it is made read-only as well.
    if (list->lineEdit()) list->lineEdit()->setReadOnly(locked);
}

// Leaves out the reasons for a change of the active window and for a popup: switching to another
// program or opening a menu does not run the check.
QList<Qt::FocusReason> RefusedClickFilter::MovesWithinTheWindow()
{
    return {Qt::MouseFocusReason,    Qt::TabFocusReason,   Qt::BacktabFocusReason, Qt::ShortcutFocusReason,
            Qt::MenuBarFocusReason, Qt::OtherFocusReason, Qt::NoFocusReason};
}

// The check returns true to let the operator go on and false to hold the focus in the box.
// CheckAt::Leave asks it when a watched box loses the focus for one of checkedMoves;
// CheckAt::Press asks it when a watched control is clicked.
RefusedClickFilter::RefusedClickFilter(CheckAt at, Check check, QList<Qt::FocusReason> checkedMoves)
    : at_(at), check_(std::move(check)), checkedMoves_(std::move(checkedMoves))
{
}

// The order of these calls is the order of checking on a click: the first box refused gets the
// focus. A box is watched for clicks too, so it needs no watchClicks().
void RefusedClickFilter::watchBox(QWidget* box)
{
    boxes_.append(box);
    box->installEventFilter(this);
}

// The control is not added to the boxes, so its own loss of focus is not checked.
void RefusedClickFilter::watchClicks(QWidget* control) { control->installEventFilter(this); }

void RefusedClickFilter::holdClick()
{
    // The click arrives right after the focus change it caused; once the events waiting have run,
    // a click is a new one.
    holding_ = true;
    // Queued, so it runs after the current event is finished. With this object as the context, the
    // call is dropped if the filter is destroyed first.
    QMetaObject::invokeMethod(this, [this] { holding_ = false; }, Qt::QueuedConnection);
}

bool RefusedClickFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // During the focus-out, focusWidget() already names the widget that gains the focus, so
        // the check can judge by where the operator is going.
        if (at_ == CheckAt::Leave && boxes_.contains(w) && checkedMoves_.contains(reason)
            && !check_(w, QApplication::focusWidget(), reason)) {
            w->setFocus();
            // Only a move by mouse has a click still to come; holding after a Tab could swallow an
            // unrelated one.
            if (reason == Qt::MouseFocusReason) holdClick();
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The focus has already moved to the control clicked (or stayed, for one that takes none).
        if (std::exchange(holding_, false)) return true;
        // Clicking a box itself does not count as leaving it, so that box is passed over.
        if (at_ == CheckAt::Press)
            for (QWidget* box : std::as_const(boxes_))
                if (box != w && !check_(box, w, Qt::MouseFocusReason)) {
                    box->setFocus();
                    return true;
                }
        return false;
    default:
        return false;
    }
}

QString fieldText(const QWidget* field)
{
    if (auto* e = qobject_cast<const QLineEdit*>(field)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(field)) return c->currentText();
    return {};
}

void setFieldText(QWidget* field, const QString& text)
{
    if (auto* e = qobject_cast<QLineEdit*>(field)) e->setText(text);
    else if (auto* c = qobject_cast<QComboBox*>(field)) {
        // A list that is not editable can show only its own entries: for any other text findText
        // gives -1, and the list ends up with nothing selected.
        if (c->isEditable()) c->setEditText(text);
        else c->setCurrentIndex(c->findText(text));
    }
}

bool HoldsNumberWithinAmounts(const QWidget* field)
{
    const FieldKind kind = fieldKindOfTag(FieldTag(field));
    if (kind != FieldKind::Number && kind != FieldKind::DigitsOnly) return true;
    try {
        // The number itself is not needed; only the exception for one beyond the range matters.
        Decimal::leadingNumber(fieldText(field).trimmed());
        return true;
    } catch (const DecimalRangeError&) {
        return false;
    }
}

void InstallEntryField(QWidget* field, const QString& dataField, const QString& tag, int maxBytes)
{
    setDataField(field, dataField);
    setFieldTag(field, tag);
    setMaxBytes(field, maxBytes);
    // A repeated call renews column, tag and limit above but adds no second filter, which would
    // judge each key twice.
    if (field->property(PropFiltered).toBool()) return;
    field->setProperty(PropFiltered, true);
    field->installEventFilter(new EntryFieldFilter(field));
}

// Filters the input alone: the mark makes EntryFieldFilter skip highlight and selection, and the
// empty column name makes the Bind functions pass the field by. The mark is not taken back here,
// so a later InstallEntryField on the field leaves it in force.
void InstallKeyFilter(QWidget* field, const QString& tag, int maxBytes)
{
    field->setProperty(PropKeysOnly, true);
    InstallEntryField(field, {}, tag, maxBytes);
}

QList<QWidget*> ControlArray(const QWidget* form, const QString& arrayName)
{
    // The first group is greedy, so the index is what follows the last underscore: "txt_a_3" is
    // member 3 of "txt_a".
    static const QRegularExpression member(QStringLiteral("^(.*)_(\\d+)$"));
    QList<QPair<int, QWidget*>> found;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const auto m = member.match(w->objectName());
        if (m.hasMatch() && m.captured(1) == arrayName) found.append({m.captured(2).toInt(), w});
    }
    // Sorted by number, which puts _10 after _2. Gaps close up: members 0 and 2 come at positions
    // 0 and 1 of the result, so a position is not always the index.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> out;
    for (const auto& f : found) out.append(f.second);
    return out;
}

// Returns the key when the field may take it and 0 when it must be dropped. It does not insert the
// character itself, but it may move the caret for the field to insert at the right place.
int FilterKeyPress(QWidget* control, int key, const QString& forbidden)
{
    if (key == KeyBackspace || key == KeyLineFeed || key == KeyEnter) return key;

    const QString tag = FieldTag(control);
    const QString text = fieldText(control);
    QLineEdit* edit = lineEditOf(control);
    switch (fieldKindOfTag(tag)) {
    case FieldKind::Date:
        if (!(isDigit(key) || key == ':' || key == '-' || key == ' ')) return 0;
        break;
    case FieldKind::DigitsOnly:
        if (!isDigit(key)) return 0;
        break;
    case FieldKind::Number:
        if (isDigit(key)) break;
        if (key == '%' && tag.trimmed() == PercentTag) {
            if (text.contains(u'%')) return 0;
            // The caret moves before the field gets the key, so "%" typed in the middle of "15"
            // still gives "15%".
            if (edit) edit->setCursorPosition(int(text.size()));  // the sign goes at the end
            break;
        }
        if (key == '.' && !isIntegerTag(tag)) {
            if (text.contains(u'.')) return 0;
            break;
        }
        if (key == '-') {
            if (text.contains(u'-')) return 0;
            if (edit) edit->setCursorPosition(0);  // the sign goes in front
            break;
        }
        // Plus is not entered; it only takes the minus away, turning "-12" into "12".
        if (key == '+' && text.contains(u'-')) setFieldText(control, QString(text).remove(text.indexOf(u'-'), 1));
        return 0;
    case FieldKind::Text:
        // The entries of forbidden are separated by the character 255, and only the first
        // character of each entry is compared.
        for (const QString& item : forbidden.split(QChar(0xFF), Qt::SkipEmptyParts))
            if (item.toUcs4().value(0) == uint(key)) return 0;
        break;
    }

    auto* box = qobject_cast<QLineEdit*>(control);
    const int max = MaxBytes(control);
    // Combo boxes have no byte limit here. With text selected the test is left out, because the
    // key replaces the selection.
    if (box && max > 0 && !box->hasSelectedText()) {
        int n = 0;
        if (key == KeyPaste) {
            const QString clip = QGuiApplication::clipboard()->text();
            // The clipboard is measured whole, so a paste that does not fit is refused entirely
            // and not cut.
            n = AnsiByteLength(clip);
        } else {
            const char32_t c = char32_t(key);
            n = AnsiByteLength(QString::fromUcs4(&c, 1));
        }
        if (n + AnsiByteLength(text) > max) return 0;
    }
    return key;
}


QHash<QString, int> textColumnSizes(Connection& connection, const QString& table)
{
    QHash<QString, int> sizes;
    for (const ColumnType& column : tableColumns(connection, table)) sizes.insert(column.name.toUpper(), column.size);
    return sizes;
}

// All database reading comes before the loop, so a failure leaves the fields as they were. Column
// names are compared in upper case on both sides. Returns "" or the title and the database's text.
QString BindFieldTypes(Connection& connection, const QString& table, const QList<QWidget*>& fields, bool showError)
{
    try {
        // Thrown as a DbError so that a missing table takes the same way out as a failed query.
        if (!connection.tableExists(table) && !connection.viewExists(table))
            throw DbError(QStringLiteral("找不到输入表或查询“%1”。").arg(table));
        QHash<QString, int> types;
        for (const ColumnType& col : tableColumns(connection, table)) types.insert(col.name.toUpper(), col.type);
        const QHash<QString, int> sizes = textColumnSizes(connection, table);
        for (QWidget* field : fields) {
            const QString column = DataField(field).trimmed().toUpper();
            if (column.isEmpty()) continue;
            if (!types.contains(column)) {
                // Without a matching column the field becomes plain text without a limit, even if
                // it had a tag before.
                setFieldTag(field, QString());
                setMaxBytes(field, 0);
                continue;
            }
            // A tag set beforehand wins over the column's type. One that is no number, such as
            // PercentTag, then reads as 0.
            if (FieldTag(field).trimmed().isEmpty()) setFieldTag(field, QString::number(types.value(column)));
            const int tag = FieldTag(field).trimmed().toInt();
            // 0 stays for the types not named below, which leaves them unlimited. Four characters
            // keep a SmallInt within 9999 and nine keep an Integer within 999999999, both inside
            // their ranges.
            int max = 0;
            if (FieldType::isText(tag)) {
                const int size = sizes.value(column);
                max = size <= 65535 ? size : 0;
            } else if (tag == FieldType::SmallInt) max = 4;
            else if (tag == FieldType::Integer) max = 9;
            else if (tag == FieldType::Date) max = 10;
            setMaxBytes(field, max);
        }
        return {};
    } catch (const DbError& e) {
        const QString title = QStringLiteral("获取（绑定字段）文本框字段类型->Tag,MaxLength");
        if (showError) ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, title);
        return title + QStringLiteral("\r\n") + e.description();
    }
}

// Reads the current row of rs without moving it. Fields are filled one by one, so an error midway
// leaves the earlier ones with their new values.
QString BindFieldValues(const Recordset& rs, const QList<QWidget*>& fields, bool showError)
{
    try {
        for (QWidget* field : fields) {
            const QString column = DataField(field).trimmed().toUpper();
            if (column.isEmpty()) continue;
            if (!rs.hasColumn(column)) {
                setFieldText(field, QStringLiteral("<无效>"));
                // Disabled so that the marker text is not edited; nothing here enables the field
                // again.
                field->setEnabled(false);
                continue;
            }
            setFieldText(field, variantText(rs.value(column)));
        }
        return {};
    } catch (const DbError& e) {
        const QString title = QStringLiteral("获取（绑定字段）文本框字段值");
        if (showError) ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, title);
        return title + QStringLiteral("\r\n") + e.description();
    }
}

void FocusHighlight(QWidget* control)
{
    // The normal colours are kept once: a second focus-in before the focus-out must not take the
    // highlight for them.
    if (!control->property(PropSavedPalette).isValid())
        control->setProperty(PropSavedPalette, QVariant::fromValue(control->palette()));
    // A locked field's text is not selected, even where the line edit selected it on Tab.
    if (QLineEdit* edit = lineEditOf(control)) {
        if (isLocked(control)) edit->deselect();
        else edit->setSelection(0, int(edit->text().trimmed().size()));
    }
    QPalette p = control->palette();
    p.setColor(QPalette::Base, FocusBackColor());
    // A combo box may be drawn with the Button colour instead of Base, so both are set.
    if (qobject_cast<QComboBox*>(control)) p.setColor(QPalette::Button, FocusBackColor());
    control->setPalette(p);
}

// The mark lasts until the operator leaves the field, when EntryFieldFilter removes it; a field
// set up by InstallKeyFilter keeps it.
void MarkProposal(QWidget* field)
{
    // Written once the operator is in the field already (its check ran after a Tab brought the
    // focus there): selected now, so typing replaces it.
    if (field->hasFocus())
        if (QLineEdit* edit = lineEditOf(field); edit && !isLocked(field)) edit->setSelection(0, int(edit->text().trimmed().size()));
    field->setProperty(PropProposal, true);
}

// Does nothing when no highlight is in force. A palette set while the field had the focus is lost,
// because the saved one replaces it whole.
void FocusRestore(QWidget* control)
{
    const QVariant saved = control->property(PropSavedPalette);
    if (!saved.isValid()) return;
    control->setPalette(saved.value<QPalette>());
    // An invalid QVariant removes the property, so the next FocusHighlight saves the palette
    // afresh.
    control->setProperty(PropSavedPalette, QVariant());
}

void InstallGridWheelPaging(QAbstractScrollArea* grid)
{
    if (grid->property(PropFiltered).toBool()) return;
    grid->setProperty(PropFiltered, true);
    // Wheel events over a scroll area arrive at its viewport, so the filter sits there and not on
    // the grid itself.
    grid->viewport()->installEventFilter(new GridWheelFilter(grid));
}

QString NavKeyDirection(const QKeyEvent* e)
{
    // The keypad flag is ignored, since Enter on the number pad carries it; with Shift, Ctrl or
    // Alt the key is no walking key and the answer is "".
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return {};
    switch (e->key()) {
    case Qt::Key_F5:
    case Qt::Key_Down:
        return QStringLiteral("DOWN");
    case Qt::Key_F6:
    case Qt::Key_Up:
        return QStringLiteral("UP");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("ENTER");
    default:
        return {};
    }
}

} // namespace salon

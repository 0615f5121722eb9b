#include "dlgctsql.h"

#include "aisconnection.h"
#include "catalog.h"
#include "catalogue.h"
#include "decimal.h"
#include "entryfields.h"
#include "globals.h"
#include "mainform.h"
#include "params.h"
#include "recorddialogargs.h"
#include "reporttables.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QApplication>
#include <QComboBox>
#include <cmath>
#include <QDate>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QCursor>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

namespace salon::reports {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
const QString kTitle = QStringLiteral("查询导向");
// An output column as set up: 1300 twips, at 15 twips a pixel.
constexpr int kColumnPixels = 87;
// An output row as set up: 240 twips.
constexpr int kRowPixels = 16;

enum ConditionColumn { Marker = 0, CondField, CondSymbol, CondValue, CondLogic, CondColumns };

const QStringList& comparisons()
{
    static const QStringList list{"NOT LIKE", "LIKE", "=", ">", ">=", "<", "<=", "<>", QString::fromUtf8("范围")};
    return list;
}

QString cellText(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* it = g->item(row, column);
    return it ? it->text() : QString();
}

void setCell(QTableWidget* g, int row, int column, const QString& text)
{
    QTableWidgetItem* it = g->item(row, column);
    if (!it) {
        it = g->itemPrototype() ? g->itemPrototype()->clone() : new QTableWidgetItem;
        g->setItem(row, column, it);
    }
    it->setText(text);
}

bool isNumberKind(int type) { return type == -3 || FieldType::isNumeric(type); }

// A number as the value column keeps it: its leading numeric part in plain decimal form.
QString plainNumber(const QString& text)
{
    static const QRegularExpression lead(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const auto m = lead.match(text);
    if (!m.hasMatch()) return QStringLiteral("0");
    try {
        const auto d = Decimal::parse(m.captured(0).trimmed());
        return d ? d->toString() : QStringLiteral("0");
    } catch (const DecimalRangeError&) {
        return m.captured(0).trimmed();
    }
}

} // namespace

ConditionValueEditor::ConditionValueEditor(const QString& kind, const QStringList& modes, QWidget* parent)
    : QWidget(parent), kind_(kind)
{
    setObjectName(QStringLiteral("cellEditor"));
    setAutoFillBackground(true);
    mode_ = new QComboBox(this);
    mode_->setToolTip(S("指定模式"));
    mode_->addItems(modes);
    // The controls of a value of one's own lie over the mode list, leaving its arrow free.
    details_ = new QWidget(this);
    details_->setAutoFillBackground(true);
    auto* line = new QHBoxLayout(details_);
    line->setContentsMargins(0, 0, 0, 0);
    // Each control stands right after the one before; a date and time range keeps its pickers'
    // frames apart, a period its fixed places.
    line->setSpacing(kind.startsWith(S("期间")) || kind == S("日期时间范围") ? 2 : 0);
    // A date and time takes a date picker and a time picker on each side.
    const bool dateTime = kind.startsWith(S("日期时间"));
    const auto picker = [&](int i, bool date) {
        auto* p = new QDateTimeEdit(details_);
        p->setObjectName(QStringLiteral("DT_%1").arg(i * 2 + (date ? 0 : 1)));
        p->setDisplayFormat(date ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("HH:mm"));
        p->setCalendarPopup(date);
        if (date) p->setToolTip(i == 0 ? S("指定日期") : S("指定到日期"));
        else p->setToolTip(i == 0 ? S("指定时间") : S("指定到时间"));
        // A time picker is 810 twips wide, or as wide as its time needs to show whole; a date picker
        // has one width of its own, what its date needs.
        p->setFixedWidth(date ? p->minimumSizeHint().width() : std::max(TwipsToPixels(810), p->minimumSizeHint().width()));
        line->addWidget(p);
        return p;
    };
    for (int i = 0; i < 2; ++i) {
        if (pickers()) {
            pickers_[i] = picker(i, kind.startsWith(S("日期")));
            if (dateTime) timePickers_[i] = picker(i, false);
        } else {
            // The boxes stand without borders; a value's box has its tip, a period's none.
            boxes_[i] = new QLineEdit(details_);
            boxes_[i]->setFrame(false);
            if (!kind.startsWith(S("期间"))) boxes_[i]->setToolTip(S("指定条件值"));
            // The key filter goes by the box's type: numbers and periods take digits (and a point
            // and a sign for numbers), texts take everything.
            setFieldTag(boxes_[i], kind.startsWith(S("期间")) ? QStringLiteral("-3")
                                   : kind.startsWith(S("数字")) ? QString::number(FieldType::Double)
                                                                : QString::number(FieldType::VarWChar));
            line->addWidget(boxes_[i], 1);
            if (kind.startsWith(S("期间"))) {
                boxes_[i]->setAlignment(Qt::AlignCenter);
                periodButtons_[i] = new QToolButton(details_);
                periodButtons_[i]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
                line->addWidget(periodButtons_[i]);
                periodButtons_[i]->installEventFilter(this);
            }
        }
        if (i == 0) {
            // Between the ends a disabled box shows "至".
            to_ = new QLineEdit(S("至"), details_);
            to_->setEnabled(false);
            to_->setAlignment(Qt::AlignCenter);
            to_->setFixedWidth(to_->fontMetrics().horizontalAdvance(to_->text()) + 10);
            line->addWidget(to_);
        }
    }
    // A single date and time shows 至 between its date and its time.
    if (dateTime && !range()) {
        line->removeWidget(to_);
        line->insertWidget(line->indexOf(timePickers_[0]), to_);
    }
    to_->setVisible(range() || dateTime);
    for (QWidget* w : {boxes_[1] ? static_cast<QWidget*>(boxes_[1]) : pickers_[1], static_cast<QWidget*>(timePickers_[1]),
                       static_cast<QWidget*>(periodButtons_[1])})
        if (w) w->setVisible(range());
    // A period's boxes and buttons have their fixed places: a single period's stand where a range's do.
    if (kind.startsWith(S("期间")))
        for (QWidget* w : {static_cast<QWidget*>(to_), static_cast<QWidget*>(boxes_[1]), static_cast<QWidget*>(periodButtons_[1])}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
    connect(mode_, &QComboBox::activated, this, [this] { modeChosen(); });
    modeChosen();
}

ConditionValueEditor::~ConditionValueEditor() = default;

bool ConditionValueEditor::range() const { return kind_.endsWith(S("范围")); }
bool ConditionValueEditor::pickers() const { return kind_.startsWith(S("日期")) || kind_.startsWith(S("时间")); }

void ConditionValueEditor::choosePeriod(int i)
{
    // The accounting-period menu opens with its corner 75 pixels left of the button and 17 below
    // its top.
    const QPoint released = periodButtons_[i]->mapFromGlobal(QCursor::pos());
    const int code = PeriodPopupMenu(QStringLiteral("弹出"), sharedMenu_ ? *sharedMenu_ : periodMenu_, -75 - released.x(),
                                     17 - released.y(), false);
    if (code > 0) boxes_[i]->setText(QString::number(code));
}

bool ConditionValueEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button released over a period button opens the menu; the keyboard's press opens none.
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < 2; ++i)
            if (watched == periodButtons_[i]) choosePeriod(i);
    return QWidget::eventFilter(watched, event);
}

void ConditionValueEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    mode_->setGeometry(rect());
    // Dates and times stand at the left, the mode list showing beyond them; so does a single
    // period's box and button, where a range has them.
    const int room = std::max(0, width() - kArrowWidth);
    details_->setGeometry(0, 0, pickers() ? std::min(room, details_->sizeHint().width()) : room, height());
    // A single number or text box stands 20 twips in, as wide as the list less 310 twips.
    if (!pickers() && !range() && !kind_.startsWith(S("期间")))
        details_->setGeometry(TwipsToPixels(20), 0, std::max(0, width() - TwipsToPixels(310)), height());
    // A number or text range's boxes share what the list less its arrow and 至 leaves, halves going
    // to the even neighbour.
    if (!pickers() && range() && !kind_.startsWith(S("期间"))) {
        const int twice = std::max(0, room - to_->width()), half = twice / 2;
        const int w = half + (twice % 2 != 0 && half % 2 != 0 ? 1 : 0);
        for (QLineEdit* box : boxes_) box->setFixedWidth(w);
        details_->setGeometry(0, 0, 2 * w + to_->width(), height());
    }
    if (kind_ == S("期间")) {
        details_->layout()->setGeometry(details_->rect());
        details_->setMask(QRegion(details_->childrenRect()));
    }
    details_->raise();
}

int ConditionValueEditor::neededWidth() const { return details_->minimumSizeHint().width() + kArrowWidth; }

void ConditionValueEditor::takeFocus(QWidget* w)
{
    // The panel hands the focus it is given to the control in front. A panel that does not hold the
    // focus (being filled, or filled again by its value written back as the focus left it) takes none.
    setFocusProxy(w);
    const QWidget* focused = QApplication::focusWidget();
    if (isVisible() && focused && (focused == this || isAncestorOf(focused))) w->setFocus();
}

void ConditionValueEditor::modeChosen()
{
    const bool own = mode_->currentText() == S("<指定>");
    details_->setVisible(own);
    if (!own) {
        takeFocus(mode_);
        return;
    }
    takeFocus(boxes_[0] ? static_cast<QWidget*>(boxes_[0]) : pickers_[0]);
    // A value of one's own starts from the kind's default.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString period = GetAisSetting(QStringLiteral("FCurrPeriod")).toString().trimmed();
    const QHash<QString, QString> defaults{
        {S("日期"), today},
        {S("日期范围"), today + S(" 至 ") + today},
        {S("时间"), QStringLiteral("00:00")},
        {S("时间范围"), S("00:00 至 23:59")},
        {S("日期时间"), today + QStringLiteral(" 00:00")},
        {S("日期时间范围"), today + S(" 00:00 至 ") + today + QStringLiteral(" 23:59")},
        {S("数字"), QStringLiteral("0")},
        {S("数字范围"), S("0 至 0")},
        {S("文本范围"), S(" 至 ")},
        {S("期间"), period},
        {S("期间范围"), period + S(" 至 ") + period},
    };
    const QString text = defaults.value(kind_);
    const QStringList ends = text.split(S(" 至 "));
    for (int i = 0; i < 2; ++i) {
        const QString end = range() ? ends.value(i) : (i == 0 ? text : QString());
        if (boxes_[i]) boxes_[i]->setText(end);
        if (pickers_[i]) showInPickers(i, end);  // the defaults always read
    }
}

bool ConditionValueEditor::showInPickers(int i, const QString& text)
{
    // A date reads "yyyy-mm-dd", a time "hh:mm", a date and time both, the time 00:00 when it is
    // left out.
    const QString t = text.trimmed();
    QDateTime when;
    if (timePickers_[i]) {
        for (const char* format : {"yyyy-M-d H:m", "yyyy-M-d H:m:s", "yyyy-M-d"})
            if (!when.isValid()) when = QDateTime::fromString(t, QString::fromLatin1(format));
    } else if (kind_.startsWith(S("日期"))) {
        when = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-M-d")), QTime(0, 0));
    } else if (const QTime time = QTime::fromString(t, QStringLiteral("H:m")); time.isValid()) {
        when = QDateTime(QDate::currentDate(), time);
    }
    if (!when.isValid()) return false;
    pickers_[i]->setDateTime(when);
    if (timePickers_[i]) timePickers_[i]->setDateTime(when);
    return true;
}

QString ConditionValueEditor::pickedText(int i) const
{
    const QString date = pickers_[i]->dateTime().toString(pickers_[i]->displayFormat());
    if (!timePickers_[i]) return date;
    return date + u' ' + timePickers_[i]->dateTime().toString(timePickers_[i]->displayFormat());
}

QString ConditionValueEditor::setValue(const QString& text)
{
    const int at = mode_->findText(text);
    if (at < 0 && mode_->findText(S("<指定>")) < 0) {
        // A yes-or-no list shows a stored value that is none of its words as it stands.
        mode_->setEditable(true);
        mode_->lineEdit()->setReadOnly(true);
        mode_->setCurrentIndex(-1);
        mode_->setEditText(text);
        modeChosen();
        return {};
    }
    if (at >= 0) {
        mode_->setCurrentIndex(at);
        // A text that is the list's own "<指定>" is shown as any of its words: the list in front with
        // the focus, nothing filled (only choosing it fills the kind's default).
        if (text == S("<指定>")) {
            details_->setVisible(false);
            takeFocus(mode_);
        } else {
            modeChosen();
        }
        return {};
    }
    mode_->setCurrentIndex(mode_->findText(S("<指定>")));
    modeChosen();
    if (pickers()) {
        // The pickers read the first (and for a range the last) 10 characters of a date, 5 of a
        // time, 16 of a date and time; a single date and time reads the whole text.
        const int n = timePickers_[0] ? 16 : kind_.startsWith(S("日期")) ? 10 : 5;
        const QString ends[2] = {timePickers_[0] && !range() ? text : text.left(n), text.right(n)};
        for (int i = 0; i < (range() ? 2 : 1); ++i)
            if (!showInPickers(i, ends[i])) return S("“%1”不是有效的日期或时间。").arg(ends[i]);
        return {};
    }
    // A range splits at its first " 至 " (without one both ends are the whole text); a single value
    // is the whole text. A number or a period shows its numeric value.
    const int sep = range() ? int(text.indexOf(S(" 至 "))) : -1;
    const QString ends[2] = {sep >= 0 ? text.left(sep) : text, sep >= 0 ? text.mid(sep + 3) : text};
    const bool number = kind_.startsWith(S("数字")) || kind_.startsWith(S("期间"));
    for (int i = 0; i < 2; ++i) boxes_[i]->setText(number ? plainNumber(ends[i]) : ends[i]);
    return {};
}

QString ConditionValueEditor::value() const
{
    if (mode_->currentText() != S("<指定>")) return mode_->currentText();
    const bool number = kind_.startsWith(S("数字")) || kind_.startsWith(S("期间"));
    const auto end = [&](int i) {
        if (pickers_[i]) return pickedText(i);
        const QString t = boxes_[i]->text();
        if (number) return plainNumber(t);
        return range() ? t.trimmed() : (kind_ == S("文本") ? t : t.trimmed());
    };
    return range() ? end(0) + S(" 至 ") + end(1) : end(0);
}

QWidget* ConditionValueEditor::nextControl(const QWidget* from, bool back) const
{
    if (!details_->isVisible()) return nullptr;
    QList<QWidget*> walk;
    for (QWidget* w : details_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible() && w->isEnabled() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateTimeEdit*>(w))) walk << w;
    std::sort(walk.begin(), walk.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (int i = 0; i < walk.size(); ++i)
        if (from && (walk[i] == from || walk[i]->isAncestorOf(from))) {
            const int to = i + (back ? -1 : 1);
            return to >= 0 && to < walk.size() ? walk[to] : nullptr;
        }
    return nullptr;
}

// The cell editors of the three grids: a combo laid over the current cell, filled by the cell's
// row and column, writing its text back when it loses the focus or the cell changes.

// The keys of a condition cell's editor. The field, comparison and joining-word lists take no
// typing, and Backspace or Delete empties them (the field's with the row's comparison and value).
// A value's list (a panel's mode list, the permission and maker lists) steps with Left and Right
// and takes no other key, those that would open it included: the mouse opens it. The value boxes
// take the characters of their type. Tab walks a value panel's boxes and pickers; from an editor's
// last control it hands the value to the cell and moves on to the next cell, Shift+Tab from its
// first to the one before, each opening its editor. Enter presses 确定 and Esc 取消, as in every
// editor of the wizard; a list's open drop-down keeps both for itself.
// A condition value list that takes no typing (its property), and the permission fields of the
// card tables whose values are the words 允许 and 禁止.
const char* const kFixedList = "salonFixedList";
const QStringList kPermissionFields{S("充值"), S("积分"), S("折扣"), S("减值"), S("计次"), S("消费储值")};

class ConditionKeys : public QObject {
public:
    ConditionKeys(DlgCtSQL* wizard, QAbstractItemDelegate* delegate, QWidget* editor, QTableWidget* grid, int row, int column)
        : QObject(editor), wizard_(wizard), delegate_(delegate), editor_(editor), grid_(grid), row_(row), column_(column)
    {
    }
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // What an input method commits comes as typed characters: the lists that take no typing
        // take none of it, a value box those its key filter lets pass.
        if (event->type() == QEvent::InputMethod) {
            const QString typed = static_cast<QInputMethodEvent*>(event)->commitString();
            auto* box = qobject_cast<QLineEdit*>(watched);
            auto* list = box ? qobject_cast<QComboBox*>(box->parentWidget()) : qobject_cast<QComboBox*>(watched);
            if (box && !list) {
                if (typed.isEmpty()) return false;
                for (const QChar c : typed)
                    if (FilterKeyPress(box, c.unicode()) != 0) box->insert(QString(c));
                return true;
            }
            auto* panel = qobject_cast<ConditionValueEditor*>(editor_);
            return list && (column_ != CondValue || (panel && list == panel->modeBox()) || list->property(kFixedList).toBool());
        }
        // A value panel writes back and closes as soon as the focus leaves it for another control
        // (a list or menu opened over it, or another window, is no leaving); moving among its own
        // controls keeps it open.
        if (event->type() == QEvent::FocusOut) {
            auto* panel = qobject_cast<ConditionValueEditor*>(editor_);
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            const QWidget* now = QApplication::focusWidget();
            if (panel && panel->isVisible() && now && now != panel && !panel->isAncestorOf(now) && reason != Qt::PopupFocusReason &&
                reason != Qt::ActiveWindowFocusReason) {
                Q_EMIT delegate_->commitData(editor_);
                Q_EMIT delegate_->closeEditor(editor_, QAbstractItemDelegate::NoHint);
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        auto* combo = qobject_cast<QComboBox*>(watched);
        auto* fixedList = qobject_cast<QComboBox*>(editor_);
        if (fixedList && !fixedList->property(kFixedList).toBool()) fixedList = nullptr;
        QComboBox* valueList = combo && qobject_cast<ConditionValueEditor*>(editor_) ? combo : fixedList;
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            // A key of a drop-down opened over the editor (a list's, a date's calendar) is the drop-down's.
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() != editor_->window()) return false;
            (k == Qt::Key_Escape ? wizard_->cancelButton() : wizard_->okButton())->click();
            return true;
        }
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab) {
            const bool back = k == Qt::Key_Backtab || (k == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
            // Within a value panel the walk goes through its own boxes and pickers first.
            if (auto* panel = qobject_cast<ConditionValueEditor*>(editor_)) {
                if (QWidget* next = panel->nextControl(qobject_cast<QWidget*>(watched), back)) {
                    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                    return true;
                }
                // The panel closes holding the focus on its first control, which the grid takes
                // back: a control further on, hidden with the focus, would walk the grid on by itself.
                panel->setFocus(Qt::OtherFocusReason);
            }
            Q_EMIT delegate_->commitData(editor_);
            // From the joining word the walk goes on to the next row's field, and back from a field
            // to the row before's joining word: the marker column between takes no editor.
            const int row = row_ + (back ? -1 : 1);
            if ((back ? column_ == CondField : column_ == CondLogic) && row >= 0 && row < grid_->rowCount()) {
                Q_EMIT delegate_->closeEditor(editor_, QAbstractItemDelegate::NoHint);
                grid_->setCurrentCell(row, back ? CondLogic : CondField);
                return true;
            }
            Q_EMIT delegate_->closeEditor(editor_, back ? QAbstractItemDelegate::EditPreviousItem : QAbstractItemDelegate::EditNextItem);
            return true;
        }
        if (valueList) {
            if (k == Qt::Key_Left || k == Qt::Key_Right) {
                const int at = std::clamp(valueList->currentIndex() + (k == Qt::Key_Left ? -1 : 1), 0, valueList->count() - 1);
                if (at != valueList->currentIndex()) {
                    valueList->setCurrentIndex(at);
                    Q_EMIT valueList->activated(at);
                }
            }
            return true;
        }
        if (combo && column_ != CondValue) {
            if (k == Qt::Key_Backspace || k == Qt::Key_Delete) {
                combo->setCurrentIndex(-1);
                if (column_ == CondField)
                    for (int c = CondField; c <= CondValue; ++c)
                        if (QTableWidgetItem* item = grid_->item(row_, c)) item->setText(QString());
                return true;
            }
            return !key->text().isEmpty() && key->text().at(0).isPrint();  // no typing
        }
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && !key->text().isEmpty() && key->text().at(0).isPrint())
            return FilterKeyPress(box, key->text().at(0).unicode()) == 0;
        return false;
    }

private:
    DlgCtSQL* wizard_;
    QAbstractItemDelegate* delegate_;
    QWidget* editor_;
    QTableWidget* grid_;
    int row_, column_;
};

// The keys of the output grid's cells. The field list takes typing only behind "Exp:" (the
// expression); Backspace or Delete reaching into the prefix, or on a field, empties the whole
// column. The shown and total flags take their letters only, and a double click steps them on.
class OutputKeys : public QObject {
    // A key that changes the text as typing does: a character, a control character (the keyboard
    // gives Ctrl+V as one), or an editing shortcut that comes without one (Shift+Insert).
    static bool editsText(const QKeyEvent* key)
    {
        const QString t = key->text();
        if (!t.isEmpty() && (t.at(0).isPrint() || (t.at(0).unicode() < 0x20 && !QStringLiteral("\b\t\n\r\x1b").contains(t.at(0)))))
            return true;
        for (const QKeySequence::StandardKey k : {QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo,
                                                  QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})
            if (key->matches(k)) return true;
        return false;
    }

public:
    OutputKeys(DlgCtSQL* wizard, QWidget* editor, int row, int column)
        : QObject(editor), w_(wizard), row_(row), column_(column)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A list's keys come to the list itself; its edit field takes those the list passes on.
        auto* list = qobject_cast<QComboBox*>(watched);
        auto* box = list ? list->lineEdit() : qobject_cast<QLineEdit*>(watched);
        // What an input method gives comes as typed characters: where typing is refused, so is it.
        if (box && event->type() == QEvent::InputMethod && row_ != DlgCtSQL::Title && row_ != DlgCtSQL::GroupRule) {
            if (isLocked(box)) return true;
            if (row_ == DlgCtSQL::Field) return !typingAllowedInField(box);
            if (row_ == DlgCtSQL::Display || row_ == DlgCtSQL::Total)
                for (const QChar c : static_cast<QInputMethodEvent*>(event)->commitString()) flagKey(box, c.toUpper());
            return true;
        }
        if (box && (row_ == DlgCtSQL::Aggregate || row_ == DlgCtSQL::Sort) && event->type() == QEvent::KeyPress) {
            if (isLocked(box)) return true;
            // The aggregate and sort lists take no typing; Backspace or Delete empties them.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
                box->clear();
                return true;
            }
            return editsText(key);
        }
        // A cell's text box keeps its cell: the arrow and page keys that it does not use move no row.
        if (box && row_ != DlgCtSQL::Field && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) return true;
        }
        if (!box || isLocked(box)) return false;
        if (event->type() == QEvent::MouseButtonDblClick && (row_ == DlgCtSQL::Display || row_ == DlgCtSQL::Total)) {
            box->setText(row_ == DlgCtSQL::Display ? nextShown(box->text()) : box->text() == S("合计") ? QString() : S("合计"));
            return true;
        }
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const int k = key->key();
        const bool erase = k == Qt::Key_Backspace || k == Qt::Key_Delete;
        const bool typed = editsText(key);
        if (row_ == DlgCtSQL::Title || row_ == DlgCtSQL::GroupRule) return false;  // free typing
        if (row_ == DlgCtSQL::Field) {
            const bool expression = box->text().startsWith(QStringLiteral("Exp:"));
            const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
            if (erase && (!expression || at < (k == Qt::Key_Backspace ? 5 : 4))) {
                box->clear();
                w_->clearOutputColumn(column_);
                return true;
            }
            return typed && !typingAllowedInField(box);
        }
        if (erase) {
            box->clear();
            return true;
        }
        if (!typed) return false;
        flagKey(box, key->text().isEmpty() ? QChar() : key->text().at(0).toUpper());
        return true;
    }

private:
    // The field list is typed into only behind "Exp:": the expression.
    static bool typingAllowedInField(const QLineEdit* box)
    {
        const int at = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        return box->text().startsWith(QStringLiteral("Exp:")) && at >= 4;
    }
    // A letter typed into the shown or the total flag sets it; any other character does nothing.
    void flagKey(QLineEdit* box, QChar c) const
    {
        if (row_ == DlgCtSQL::Display) {
            if (c == u'N') box->setText(S("数字"));
            else if (c == u'C') box->setText(S("文本"));
            else if (c == u' ') box->setText(QStringLiteral("No"));
        } else if (c == u'Y') {
            box->setText(S("合计"));
        } else if (c == u'N') {
            box->clear();
        }
    }

private:
    // The double click's step of the shown flag: only "数字" and a blank text are read trimmed.
    static QString nextShown(const QString& text)
    {
        if (text == S("文本") || text.compare(u"Yes", Qt::CaseInsensitive) == 0) return S("数字");
        if (text.trimmed() == S("数字")) return QStringLiteral("No");
        if (text.trimmed().isEmpty() || text.compare(u"No", Qt::CaseInsensitive) == 0) return S("文本");
        return text;
    }

    DlgCtSQL* w_;
    int row_, column_;
};

// A grid tabbed or clicked into opens the editor of its current cell at once, as entering the cell
// does (a click on another cell then opens that one's).
class EditOnEntry : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* grid = qobject_cast<QTableWidget*>(watched);
        if (!grid || event->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A click opens it before the click is handled (a later one would wait for the double-click
        // interval); the click then lands on the editor, or moves to another cell and its editor.
        if (reason == Qt::MouseFocusReason) {
            if (grid->currentIndex().isValid()) grid->edit(grid->currentIndex());
            return false;
        }
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
        QMetaObject::invokeMethod(grid, [grid] {
            if (grid->hasFocus() && grid->currentIndex().isValid()) grid->edit(grid->currentIndex());
        }, Qt::QueuedConnection);
        return false;
    }
};

// Runs an action whenever its widget takes the focus.
class OnFocusIn : public QObject {
public:
    OnFocusIn(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) action_();
        return false;
    }

private:
    std::function<void()> action_;
};

// The query table's list is chosen from, never typed into: it discards every typed character.
class NoTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const QString text = static_cast<QKeyEvent*>(event)->text();
        return !text.isEmpty() && text.at(0).isPrint();
    }
};

class WizardDelegate : public QStyledItemDelegate {
public:
    WizardDelegate(DlgCtSQL* wizard, int grid) : QStyledItemDelegate(wizard), w_(wizard), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        bool locked = false;
        QWidget* editor = makeEditor(parent, option, index, locked);
        if (!editor) return editor;
        // A locked editor shows the cell's value and takes no change.
        if (locked) {
            if (auto* combo = qobject_cast<QComboBox*>(editor)) LockList(combo, true);
            else if (auto* box = qobject_cast<QLineEdit*>(editor)) box->setReadOnly(true);
        }
        if (grid_ >= 2) {
            auto* keys = new OutputKeys(w_, editor, index.row(), index.column());
            if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->lineEdit()) combo->lineEdit()->installEventFilter(keys);
            editor->installEventFilter(keys);
            return editor;
        }
        auto* keys = new ConditionKeys(w_, const_cast<WizardDelegate*>(this), editor, w_->conditions_[grid_], index.row(), index.column());
        keys->watch(editor);
        for (QWidget* child : editor->findChildren<QWidget*>()) keys->watch(child);
        return editor;
    }

    // Tab in a condition cell's editor is its own key: it moves on past the marker column (the
    // delegate's own handling would stop there). No cell's editor takes Enter or Esc: they press the
    // dialog's default and cancel buttons, 确定 taking the editor's value with it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
                (k == Qt::Key_Escape ? w_->cancelButton() : w_->okButton())->click();
                return true;
            }
        }
        // Another window taking the focus is no leaving of a condition cell: its list stays open.
        if (grid_ < 2 && event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        if (grid_ < 2 && event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            // Tab moves on by the editor's own keys.
            if (qobject_cast<QWidget*>(object) && (k == Qt::Key_Tab || k == Qt::Key_Backtab)) return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index, bool& locked) const
    {
        const int row = index.row(), column = index.column();
        if (grid_ < 2) {
            if (row > w_->conditionCount(grid_)) return nullptr;  // below the new row
            if (column < CondField || column > CondLogic) return nullptr;
            const QString field = cellText(w_->conditions_[grid_], row, CondField).trimmed();
            if (column == CondValue && field.isEmpty()) return nullptr;
            locked = column != CondField && field.isEmpty();  // the field comes first
        } else {
            // A column's other cells wait for its field; a total needs a number, an expression or a
            // count; a criterion needs an aggregate.
            const QString field = cellText(w_->output_, DlgCtSQL::Field, column).trimmed();
            const WizardField* f = w_->fieldOf(field);
            if (row != DlgCtSQL::Field && field.isEmpty()) locked = true;
            else if (row == DlgCtSQL::Total)
                locked = !field.startsWith(QStringLiteral("Exp:")) && cellText(w_->output_, DlgCtSQL::Aggregate, column) != S("计数") &&
                         !(f && f->type >= 2 && f->type <= 6);
            else if (row == DlgCtSQL::GroupRule)
                locked = cellText(w_->output_, DlgCtSQL::Aggregate, column).trimmed().isEmpty();
        }
        if (grid_ == 2 && (row == DlgCtSQL::Title || row == DlgCtSQL::GroupRule || row == DlgCtSQL::Display || row == DlgCtSQL::Total)) {
            auto* box = new QLineEdit(parent);
            box->setObjectName(QStringLiteral("cellEditor"));
            box->setAlignment(Qt::AlignCenter);
            return box;
        }
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cellEditor"));
        combo->setFrame(false);
        if (grid_ < 2) {
            switch (column) {
            case CondField:
                combo->setToolTip(S("选择条件字段"));
                combo->addItem(S("(无)"));
                for (const WizardField& f : w_->fields_) combo->addItem(f.name);
                break;
            case CondSymbol:
                combo->setToolTip(S("指定比较关系"));
                combo->addItems(comparisons());
                break;
            case CondLogic:
                combo->setToolTip(S("选择条件连接方式"));
                combo->addItems({QStringLiteral("AND"), QStringLiteral("OR")});
                break;
            case CondValue: {
                const QString kind = w_->valueKind(grid_, row);
                const bool like = cellText(w_->conditions_[grid_], row, CondSymbol).toUpper().contains(QStringLiteral("LIKE"));
                const QString wildcards = S("可以使用通配符：'*'任意多字符，'?'任意一个字符）");
                if (!kind.isEmpty()) {
                    delete combo;
                    auto* panel = new ConditionValueEditor(kind, w_->valueChoices(grid_, row), parent);
                    panel->sharePeriodMenu(w_->periodMenu_);
                    // The value boxes filter keys by the field's type code (a period's by its own).
                    const WizardField* f = w_->fieldOf(cellText(w_->conditions_[grid_], row, CondField).trimmed());
                    for (int i = 0; i < 2; ++i) {
                        if (!panel->box(i) || kind.startsWith(S("期间"))) continue;
                        panel->box(i)->setToolTip(like ? wildcards : S("指定条件值"));
                        setFieldTag(panel->box(i), QString::number(f ? f->type : 0));
                    }
                    return panel;
                }
                combo->setEditable(true);
                w_->listFailed_ = false;
                combo->addItems(w_->valueChoices(grid_, row));
                if (w_->listFailed_) {  // reported: no editor over the cell
                    delete combo;
                    return nullptr;
                }
                // The permission words and the makers are chosen, never typed; a master table's
                // list takes typing.
                const QString field = cellText(w_->conditions_[grid_], row, CondField).trimmed();
                if (field == S("制单人_") || kPermissionFields.contains(field)) combo->setProperty(kFixedList, true);
                else combo->setToolTip(like ? wildcards : S("指定条件值,注意：<全部>代表所有"));
                break;
            }
            default: break;
            }
            // A stored field, comparison or joining word outside the list cannot be shown by it:
            // the entry is reported and opens no editor, and the cell keeps its text.
            if (const QString text = index.data().toString(); column != CondValue && !text.isEmpty() && combo->findText(text) < 0) {
                ui::MsgBox(S("\n“%1”不在列表中。").arg(text), ui::Buttons::Ok, ui::Icon::Information, kTitle);
                delete combo;
                return nullptr;
            }
            if (column == CondField || column == CondSymbol) {
                // Choosing a field resets the comparison to "=" and the value to "<全部>" at once,
                // choosing a comparison the value; the entry itself is written as the list is left
                // ("(无)" then empties the row's field, comparison and value).
                connect(combo, &QComboBox::activated, w_, [w = w_, g = grid_, combo, row, column] {
                    if (isLocked(combo)) return;
                    if (column == CondField) setCell(w->conditions_[g], row, CondSymbol, QStringLiteral("="));
                    setCell(w->conditions_[g], row, CondValue, S("<全部>"));
                });
            }
            return combo;
        }
        switch (row) {
        case DlgCtSQL::Field:
            combo->setEditable(true);  // an expression is typed behind "Exp:"
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItem(S("(无)"), 0);
            combo->addItem(QStringLiteral("Exp:"), 0);
            for (const WizardField& f : w_->fields_) combo->addItem(f.name, f.type);
            // Choosing an entry titles and shows the column at once.
            connect(combo, &QComboBox::activated, w_, [w = w_, combo, column](int at) {
                w->fieldClickedInOutput(column, combo->itemText(at), combo->itemData(at).toInt());
            });
            break;
        case DlgCtSQL::Aggregate:
            combo->setEditable(true);  // it shows a stored word outside its list as it stands
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems({S("(无)"), "GROUP", S("计数"), S("求和"), S("最小值"), S("最大值"), S("平均数")});
            // Choosing "(无)" empties the criterion at once; an aggregate emptied by a key leaves it.
            connect(combo, &QComboBox::activated, w_, [w = w_, combo, column](int at) {
                if (at == 0 && !isLocked(combo)) setCell(w->output_, DlgCtSQL::GroupRule, column, {});
            });
            break;
        case DlgCtSQL::Sort:
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->addItems({S("(无)"), S("升序"), S("降序")});
            break;
        default: break;
        }
        return combo;
    }

    // The condition grids centre the marker and the comparison; their other columns stand left.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (grid_ < 2 && (index.column() == Marker || index.column() == CondSymbol)) option->displayAlignment = Qt::AlignCenter;
    }

    // An output cell's editor lies over its cell as wide as the cell; the text boxes take the cell's
    // height, the lists keep their own.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (grid_ == 2 && qobject_cast<QComboBox*>(editor)) editor->resize(option.rect.width(), editor->sizeHint().height());
        // A value panel whose dates and times need more room than its cell gives reaches over the
        // grid past the cell (back from the grid's right edge where it would pass it), so that
        // every value shows whole; the cell keeps its width.
        if (auto* panel = qobject_cast<ConditionValueEditor*>(editor); panel && panel->neededWidth() > editor->width()) {
            QRect r = editor->geometry();
            r.setWidth(panel->neededWidth());
            r.moveLeft(std::max(0, std::min(r.left(), editor->parentWidget()->width() - r.width())));
            editor->setGeometry(r);
        }
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (auto* panel = qobject_cast<ConditionValueEditor*>(editor)) {
            // A text the pickers cannot read leaves them as far as they were filled.
            if (const QString fault = panel->setValue(text); !fault.isEmpty())
                ui::MsgBox(S("调入条件值列表失败！\n") + fault, ui::Buttons::Ok, ui::Icon::Information, kTitle);
            return;
        }
        if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setText(text);
            return;
        }
        auto* combo = static_cast<QComboBox*>(editor);
        const int at = combo->findText(text);
        if (at >= 0) combo->setCurrentIndex(at);
        else if (grid_ < 2 && text.isEmpty() && !combo->isEditable()) combo->setCurrentIndex(-1);  // a blank cell shows blank
        else if (combo->isEditable()) {
            // An output list whose cell holds none of its entries stands on none: Down reaches "(无)" first.
            if (grid_ == 2) combo->setCurrentIndex(-1);
            combo->setEditText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text;
        if (auto* panel = qobject_cast<ConditionValueEditor*>(editor)) text = panel->value();
        else if (auto* box = qobject_cast<QLineEdit*>(editor)) text = box->text();
        else text = static_cast<QComboBox*>(editor)->currentText();
        if (isLocked(editor)) return;
        const bool none = text == S("(无)");
        if (none) text.clear();
        const QString before = index.data().toString();
        model->setData(index, text);
        // "(无)" clears the whole column, whatever the field cell held before.
        if (grid_ == 2 && index.row() == DlgCtSQL::Field && (none || before != text)) w_->fieldChosenInOutput(index.column());
        // "(无)" in a condition's field empties its comparison and value too, however its click left them.
        if (before == text && !(none && grid_ < 2 && index.column() == CondField)) return;
        if (grid_ < 2 && (index.column() == CondField || index.column() == CondSymbol)) w_->conditionFieldChanged(grid_, index.row(), index.column());
    }

private:
    DlgCtSQL* w_;
    int grid_;
};

DlgCtSQL::DlgCtSQL(QueryWizardArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgCtSQL"));
    // A fixed dialog without minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(kTitle);
    build();
    load();
    // The wizard stands in the middle of the screen, at the size its mode gave it.
    CentreOnScreen(*this);
}

DlgCtSQL::~DlgCtSQL() { args_.Mode.clear(); }

namespace {

// Places are kept in twips, 15 to a pixel.
int px(int twips) { return TwipsToPixels(twips); }
void place(QWidget* w, int left, int top, int width, int height) { w->setGeometry(px(left), px(top), px(width), px(height)); }
QLabel* label(QWidget* parent, const char* text, int left, int top)
{
    auto* l = new QLabel(S(text), parent);
    l->move(px(left), px(top));
    l->adjustSize();
    return l;
}
// A picture button: the style's picture, its meaning in the tool tip. Like every button it takes
// the focus when clicked, so that an open cell editor writes back first and Enter then presses it
// again (the program's windows press a focused button on Enter).
QToolButton* pictureButton(QWidget* parent, QStyle::StandardPixmap picture)
{
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setAutoRaise(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The upper band's container, the places of the condition grids and their buttons.
constexpr int kBandLeft = 75, kBandTop = 15, kBandWidth = 9270, kBandHeight = 2850;
constexpr int kGridLeft = 60, kGridWidth = 8160, kButtonLeft = 8355, kButtonWidth = 735, kButtonHeight = 285;
constexpr int kBasicTop = 510, kBasicHeight = 1245, kGeneralTop = 1785, kGeneralHeight = 945;
constexpr int kDeleteTops[2] = {645, 1965}, kInsertTops[2] = {1050, 2370};
constexpr int kFormWidth = 9435, kFormHeight = 5670;

// A condition grid's columns are as wide as their headings with the blanks behind them ("   ",
// "条件项" and 8, "比较关系", "条件值" and 45, "逻辑" and 2), a blank half a Chinese character wide
// as the grids were laid out, and the cell's margins. The comparison column takes its widest word
// whole, which this platform's Latin letters make wider than its heading; the value column gives
// up what would make the grid scroll sideways.
void sizeConditionColumns(QTableWidget* g)
{
    const QFontMetrics font = g->fontMetrics();
    const int blank = font.horizontalAdvance(QChar(0x4E2D)) / 2, margins = 6;
    const struct {
        const char* heading;
        int blanks;
    } format[CondColumns] = {{"", 3}, {"条件项", 8}, {"比较关系", 0}, {"条件值", 45}, {"逻辑", 2}};
    int widths[CondColumns];
    for (int c = 0; c < CondColumns; ++c)
        widths[c] = font.horizontalAdvance(S(format[c].heading)) + format[c].blanks * blank + margins;
    for (const QString& word : comparisons()) widths[CondSymbol] = std::max(widths[CondSymbol], font.horizontalAdvance(word) + margins);
    const int room = g->width() - 2 * g->frameWidth() - g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g);
    int others = 0;
    for (int c = 0; c < CondColumns; ++c) others += c == CondValue ? 0 : widths[c];
    widths[CondValue] = std::min(widths[CondValue], room - others);
    g->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < CondColumns; ++c) g->setColumnWidth(c, widths[c]);
}

} // namespace

void DlgCtSQL::build()
{
    band_ = new QWidget(this);
    place(band_, kBandLeft, kBandTop, kBandWidth, kBandHeight);
    label(band_, "标题：", 90, 120);
    title_ = new QLineEdit(band_);
    place(title_, 630, 75, 2415, 300);
    import_ = pictureButton(band_, QStyle::SP_DialogOpenButton);
    import_->setToolTip(S("导入报表设置"));
    place(import_, 3090, 75, 315, 300);
    tableLabel_ = label(band_, "查询表：", 3570, 135);
    table_ = new QComboBox(band_);
    place(table_, 4275, 90, 1530, 300);
    // Where this platform's font draws the caption wider than its place, it ends just before the list.
    if (tableLabel_->geometry().right() >= table_->x()) tableLabel_->move(table_->x() - 1 - tableLabel_->width(), tableLabel_->y());
    table_->installEventFilter(new NoTyping(table_));
    save_ = new QPushButton(S("保存"), band_);
    save_->setToolTip(S("保存报表设置"));
    place(save_, 6420, 60, 780, 345);
    ok_ = new QPushButton(S("确定"), band_);
    ok_->setToolTip(S("完成报表设置并退出"));
    ok_->setDefault(true);
    place(ok_, 7380, 60, 780, 345);
    cancel_ = new QPushButton(S("取消"), band_);
    cancel_->setToolTip(S("取消报表设置并退出"));
    place(cancel_, 8325, 60, 780, 345);

    const char* tips[2] = {"基本条件区域", "一般条件区域"};
    const char* names[2] = {"基本条件", "条件"};
    for (int i = 0; i < 2; ++i) {
        QTableWidget* g = conditions_[i] = new QTableWidget(0, CondColumns, band_);
        g->setObjectName(QStringLiteral("FlexGrid1_%1").arg(i));
        place(g, kGridLeft, i == 0 ? kBasicTop : kGeneralTop, kGridWidth, i == 0 ? kBasicHeight : kGeneralHeight);
        g->setToolTip(S(tips[i]));
        g->setHorizontalHeaderLabels({QString(), S("条件项"), S("比较关系"), S("条件值"), S("逻辑")});
        // The headings stand as their columns: the field, the value and the joining word left.
        for (int c : {int(CondField), int(CondValue), int(CondLogic)})
            g->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        g->verticalHeader()->hide();
        sizeConditionColumns(g);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
        g->setItemDelegate(new WizardDelegate(this, i));
        g->installEventFilter(new EditOnEntry(g));
        g->verticalHeader()->setDefaultSectionSize(22);
        connect(g, &QTableWidget::currentCellChanged, this, [this, i] { drawMarker(i); });
        // A scroll hands the focus to the bar between the bands: the open editor, of whichever grid,
        // writes its value back and closes, and none follows the scrolled cell. A grid set up afresh,
        // its rows changed by a button or moved by 显示 and 隐藏 (its signals held) scrolls without
        // taking the focus.
        for (QScrollBar* bar : {g->verticalScrollBar(), g->horizontalScrollBar()})
            connect(bar, &QScrollBar::valueChanged, this, [this, g] {
                if (g->signalsBlocked()) return;
                separator_->setFocus();
                commitEditors();
            });
        delete_[i] = new QPushButton(S("删除"), band_);
        delete_[i]->setToolTip(S(names[i]) + S(" - 删除本行条件"));
        place(delete_[i], kButtonLeft, kDeleteTops[i], kButtonWidth, kButtonHeight);
        insert_[i] = new QPushButton(S("插入"), band_);
        insert_[i]->setToolTip(S(names[i]) + S(" - 插入一行条件"));
        place(insert_[i], kButtonLeft, kInsertTops[i], kButtonWidth, kButtonHeight);
        connect(insert_[i], &QPushButton::clicked, this, [this, i] { insertCondition(i); });
        connect(delete_[i], &QPushButton::clicked, this, [this, i] { deleteCondition(i); });
    }
    showBasic_ = new QPushButton(S("显示"), band_);
    showBasic_->setToolTip(S("显示‘基本条件’框"));
    place(showBasic_, kButtonLeft, 1545, kButtonWidth, kButtonHeight);
    showBasic_->hide();
    connect(showBasic_, &QPushButton::clicked, this, [this] { toggleBasic(); });

    // The thin bar between the bands, behind the upper one.
    separator_ = new QPushButton(this);
    separator_->setObjectName(QStringLiteral("Command1"));
    separator_->setFlat(true);
    separator_->setFocusPolicy(Qt::ClickFocus);
    place(separator_, 180, 2685, 7665, 105);
    separator_->stackUnder(band_);

    outputLabel_ = label(this, "定义查询输出表结构：", 75, 2970);
    const char* moveTips[4] = {"调整字段排在第一个", "调整字段排在前一个", "调整字段排在下一个", "调整字段排在最后"};
    const QStyle::StandardPixmap movePictures[4] = {QStyle::SP_MediaSkipBackward, QStyle::SP_ArrowLeft, QStyle::SP_ArrowRight,
                                                    QStyle::SP_MediaSkipForward};
    const int moveLefts[4] = {1935, 2370, 2835, 3270};
    for (int i = 0; i < 4; ++i) {
        move_[i] = pictureButton(this, movePictures[i]);
        move_[i]->setToolTip(S(moveTips[i]));
        place(move_[i], moveLefts[i], 2925, 345, 260);
        connect(move_[i], &QToolButton::clicked, this, [this, i] { moveColumn(i); });
    }
    settingsLabel_ = label(this, "其它设置：", 4290, 2955);
    settings_ = pictureButton(this, QStyle::SP_FileDialogDetailedView);
    place(settings_, 5190, 2895, 390, 300);
    connect(settings_, &QToolButton::clicked, this, [this] { editSettings(); });

    output_ = new QTableWidget(OutputRows, OutputColumns, this);
    output_->setObjectName(QStringLiteral("FlexGrid2"));
    place(output_, 75, 3225, 9285, 2325);
    output_->setVerticalHeaderLabels({S("标题"), S("字段"), S("汇总"), S("排序"), S("显示"), S("合计"), S("准则")});
    // Bands of &HFDDFDB on 标题, 汇总, 显示 and 准则 (the even rows counted from 0), white between.
    output_->setAlternatingRowColors(true);
    output_->setStyleSheet(QStringLiteral("QTableWidget#FlexGrid2 { background-color: #DBDFFD; alternate-background-color: #FFFFFF; }"));
    auto* centred = new QTableWidgetItem;
    centred->setTextAlignment(Qt::AlignCenter);
    output_->setItemPrototype(centred);
    // The current column's number reads ←n→, from the moment a cell is entered or the grid is
    // entered on its current cell.
    connect(output_, &QTableWidget::currentCellChanged, this, [this](int, int column) { markOutputColumn(column); });
    output_->installEventFilter(new OnFocusIn(output_, [this] { markOutputColumn(output_->currentColumn()); }));
    output_->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    output_->setSelectionMode(QAbstractItemView::SingleSelection);
    output_->setItemDelegate(new WizardDelegate(this, 2));
    output_->installEventFilter(new EditOnEntry(output_));
    // A scroll hands the focus to the transfer box behind the grid: the open editor, of whichever
    // grid, writes its value back and closes before the cells move. The grid being set up (its
    // signals held) scrolls back to its first column without taking the focus from where the user is.
    transfer_ = new QLineEdit(S("转移焦点"), this);
    transfer_->setObjectName(QStringLiteral("TxtTemp"));
    transfer_->setFocusPolicy(Qt::ClickFocus);
    place(transfer_, 5880, 4305, 840, 270);
    transfer_->stackUnder(output_);
    for (QScrollBar* bar : {output_->verticalScrollBar(), output_->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (output_->signalsBlocked()) return;
            transfer_->setFocus();
            commitEditors();
        });
    // A stored title height or column width shows as stored, however small.
    output_->verticalHeader()->setMinimumSectionSize(1);
    output_->horizontalHeader()->setMinimumSectionSize(1);
    // Rows of 240 twips, so the seven rows of a column show at once in the grid's place.
    output_->verticalHeader()->setDefaultSectionSize(kRowPixels);
    output_->horizontalHeader()->setDefaultSectionSize(kColumnPixels);
    // The row of column numbers is 200 twips high.
    output_->horizontalHeader()->setFixedHeight(px(200));
    band_->raise();

    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(save_, &QPushButton::clicked, this, [this] { saveDefinition(saveId_); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        args_.Result = S("CANCEL");
        reject();
    });
    connect(import_, &QToolButton::clicked, this, [this] { importDefinition(); });
    connect(table_, &QComboBox::activated, this, [this] { tableChosen(); });
    setFixedSize(px(kFormWidth), px(kFormHeight));
}

void DlgCtSQL::load()
{
    AisUse use(false);
    if (!use.ok()) {
        ui::MsgBox(S("打开帐套数据库失败！\n") + use.error(), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        args_.Result = S("ERROR");
        return;
    }
    reportId_ = args_.ReportId.trimmed().toInt();
    slotId_ = args_.SlotId.trimmed().toInt();
    saveId_ = args_.SaveId.trimmed().toInt();
    args_.Result = S("CANCEL");
    minRows_ = args_.Mode.trimmed().toUpper() == u"CONDITION" ? 6 : 3;
    table_->clear();
    for (const ReportTable& t : ReportTables()) table_->addItem(ReportTableName(QString::fromUtf8(t.key)));
    if (!loadDefinition(reportId_)) {
        args_.Result = S("ERROR");
        return;
    }
    if (conditionMode()) {
        for (QWidget* w : std::initializer_list<QWidget*>{import_, tableLabel_, table_, outputLabel_, settingsLabel_, settings_, output_,
                                                          move_[0], move_[1], move_[2], move_[3], save_, conditions_[0], insert_[0],
                                                          delete_[0]})
            w->hide();
        showBasic_->show();
        // The general grid takes both grids' place, the lower band is cut off.
        place(conditions_[1], kGridLeft, kBasicTop, kGridWidth, kBasicHeight + kGeneralHeight - 50);
        delete_[1]->move(delete_[1]->x(), delete_[0]->y());
        insert_[1]->move(insert_[1]->x(), insert_[0]->y());
        band_->resize(band_->width(), px(kBandHeight - 70));
        setFixedSize(px(kFormWidth), px(kBandTop + kBandHeight + 450));
        return;
    }
    if (!HasRight(QStringLiteral("SJBB"), G().OperatorRights)) {
        ui::MsgBox(S("您无“设计报表”权限！"), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        args_.Result = S("ERROR");
    }
}

bool DlgCtSQL::loadDefinition(int id)
{
    try {
        AisUse use(false);
        if (!use.ok()) throw DbError(use.error());
        ReportDefinition d = ReadReportDefinition(use.connection(), id);
        if (d.columns.size() > OutputColumns) {
            ui::MsgBox(S("报表的输出字段超过 %1 个，查询导向不能编辑。").arg(OutputColumns), ui::Buttons::Ok, ui::Icon::Information, kTitle);
            return false;
        }
        if (d.tableKey.isEmpty()) d.tableKey = args_.TableKey;
        showDefinition(d);
        updateCaption(id);
        return true;
    } catch (const DbError& e) {
        ui::MsgBox(S("读取报表定义失败！\n") + e.description(), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
}

void DlgCtSQL::showDefinition(const ReportDefinition& d)
{
    tableName_ = ReportTableName(d.tableKey);
    table_->setCurrentIndex(table_->findText(tableName_));
    printSettings_ = d.printSettings;
    reportSettings_ = d.reportSettings;
    title_->setText(d.title.isEmpty() ? tableName_ + S("明细表") : d.title);
    // A key outside the wizard's list of tables (a list's own report) is kept as it is stored.
    loadFieldList(d.tableKey.trimmed());
    for (int i = 0; i < 2; ++i) {
        resetConditions(i);
        const QVector<DefinitionCondition>& rows = i == 0 ? d.basic : d.general;
        counted_[i] = int(rows.size());
        conditions_[i]->setRowCount(std::max<int>(minRows_ + 1, int(rows.size()) + 1));
        for (int r = 0; r < rows.size(); ++r) {
            setCell(conditions_[i], r, CondField, rows[r].field);
            setCell(conditions_[i], r, CondSymbol, rows[r].symbol);
            setCell(conditions_[i], r, CondValue, rows[r].value);
            setCell(conditions_[i], r, CondLogic, rows[r].logic);
        }
    }
    resetOutput();
    if (d.titleHeight > 0) {
        output_->setRowHeight(Title, d.titleHeight / 15);
        titleHeight_ = {output_->rowHeight(Title), d.titleHeight};
    }
    for (int k = 0; k < d.columns.size(); ++k) {
        const DefinitionColumn& c = d.columns[k];
        const QString cells[OutputRows] = {c.title, c.field, c.aggregate, c.sort, c.display, c.total, c.groupRule};
        for (int r = 0; r < OutputRows; ++r) setCell(output_, r, k, cells[r]);
        if (c.width > 0) {
            output_->setColumnWidth(k, c.width / 15);
            widths_[k] = {output_->columnWidth(k), c.width};
        }
    }
}

void DlgCtSQL::updateCaption(int id)
{
    setWindowTitle(title_->text() + S(" - ") + (conditionMode() ? S("条件设置") : S("报表设置")) + S(" | 报表ID：") + QString::number(id));
}

void DlgCtSQL::loadFieldList(const QString& tableKey)
{
    tableKey_ = tableKey;
    fields_.clear();
    try {
        AisUse use(false);
        if (!use.ok()) throw DbError(use.error());
        // Every field in use, whatever module it belongs to.
        const Recordset rs = use.connection().query(
            QStringLiteral("SELECT HZ_XX, Field_Name, Field_Type, Expression FROM MMFieldInfo WHERE Table_Name = ? "
                           "AND NoUsed = ? ORDER BY FSerial"),
            {tableKey_, false});
        for (int r = 0; r < rs.rowCount(); ++r)
            fields_.append({variantText(rs.at(r, 0)), variantText(rs.at(r, 1)), variantText(rs.at(r, 3)), int(variantInteger(rs.at(r, 2)))});
    } catch (const DbError& e) {
        ui::MsgBox(S("程序在打开MMFieldInfo表时出错。\n") + e.description(), ui::Buttons::Ok, ui::Icon::Information, kTitle);
    }
}

void DlgCtSQL::tableChosen()
{
    if (table_->currentText() == tableName_) return;
    if (!ui::AskYesNo(S("改变查询表将清除当前所有查询定义。是否改变？"), kTitle)) {
        table_->setCurrentIndex(table_->findText(tableName_));
        return;
    }
    tableName_ = table_->currentText();
    resetConditions(0);
    resetConditions(1);
    resetOutput();
    loadFieldList(ReportTableKey(tableName_));
}

void DlgCtSQL::resetConditions(int grid)
{
    QTableWidget* g = conditions_[grid];
    const QSignalBlocker quiet(g);
    g->clearContents();
    counted_[grid] = 0;
    g->setRowCount(minRows_ + 1);
    sizeConditionColumns(g);
    // The grid stands on the marker column of its first row, where no editor opens.
    g->setCurrentCell(0, Marker);
    drawMarker(grid);
    // The general grid's header shows in condition-entry mode, where it stands alone.
    if (grid == 1) g->horizontalHeader()->setVisible(conditionMode());
}

void DlgCtSQL::resetOutput()
{
    output_->clearContents();
    for (int k = 0; k < OutputColumns; ++k) output_->setColumnWidth(k, kColumnPixels);
    // A column left as set up is stored 1300 twips wide; the title row keeps its height.
    widths_ = QVector<StoredSize>(OutputColumns, StoredSize{kColumnPixels, 1300});
    // The grid stands on the first column's 准则 row, every column plainly numbered: the mark and
    // an editor come only when the user enters a cell.
    const QSignalBlocker quiet(output_);
    const auto triggers = output_->editTriggers();
    output_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int k = 0; k < OutputColumns; ++k) output_->setHorizontalHeaderItem(k, new QTableWidgetItem(QString::number(k + 1)));
    output_->setCurrentCell(GroupRule, 0);
    output_->setEditTriggers(triggers);
}

int DlgCtSQL::conditionCount(int grid) const { return counted_[grid]; }

void DlgCtSQL::ensureConditionRows(int grid)
{
    // Rows are only added here: an inserted row moves the rows below it down, the blank ones too.
    QTableWidget* g = conditions_[grid];
    g->setRowCount(std::max({g->rowCount(), minRows_ + 1, conditionCount(grid) + 1}));
}

void DlgCtSQL::conditionFieldChanged(int grid, int row, int column)
{
    // A field resets the comparison and the value (a comparison resets the value only when it is
    // chosen from its list); a field chosen on the new row makes it a condition joined by AND;
    // "(无)" empties the row's field, comparison and value.
    QTableWidget* g = conditions_[grid];
    const bool none = cellText(g, row, CondField).isEmpty();
    if (column == CondField) {
        setCell(g, row, CondSymbol, none ? QString() : QStringLiteral("="));
        setCell(g, row, CondValue, none ? QString() : S("<全部>"));
    }
    // A row emptied by "(无)" stays a condition, to be filled in or deleted before the save.
    if (!none && row == counted_[grid]) {
        ++counted_[grid];
        setCell(g, row, CondLogic, QStringLiteral("AND"));
    }
    ensureConditionRows(grid);
}

void DlgCtSQL::commitEditor(QTableWidget* g)
{
    for (QWidget* editor : g->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor"), Qt::FindDirectChildrenOnly)) {
        if (!editor->isVisible()) continue;
        Q_EMIT g->itemDelegate()->commitData(editor);
        Q_EMIT g->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DlgCtSQL::commitEditors()
{
    for (QTableWidget* g : {conditions_[0], conditions_[1], output_}) commitEditor(g);
}

void DlgCtSQL::drawMarker(int grid)
{
    QTableWidget* g = conditions_[grid];
    for (int r = 0; r < g->rowCount(); ++r) setCell(g, r, Marker, r == g->currentRow() ? QStringLiteral(">") : QString());
}

void DlgCtSQL::changeRowsQuietly(int grid, const std::function<int()>& change)
{
    // The rows change and a row becomes current without opening an editor: the focus stays on the
    // button.
    QTableWidget* g = conditions_[grid];
    const QSignalBlocker quiet(g);
    const QAbstractItemView::EditTriggers triggers = g->editTriggers();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int column = std::max(int(Marker), g->currentColumn());  // the current column stays
    const int row = change();
    ensureConditionRows(grid);
    // The grid is laid out for its new rows at once, while its signals are held: a grid scrolled to
    // its end and shortened scrolls back here, not later, where it would take the focus.
    g->doItemsLayout();
    g->setCurrentCell(std::min(row, g->rowCount() - 1), column);
    g->setEditTriggers(triggers);
    drawMarker(grid);
}

void DlgCtSQL::insertCondition(int grid)
{
    QTableWidget* g = conditions_[grid];
    commitEditor(g);  // an open editor writes back into its own cell first
    // The inserted blank row counts as a condition (wherever it goes), to be filled or deleted
    // before the definition is stored.
    changeRowsQuietly(grid, [&] {
        const int row = std::max(0, g->currentRow());
        g->insertRow(row);
        ++counted_[grid];
        return row;
    });
}

void DlgCtSQL::deleteCondition(int grid)
{
    QTableWidget* g = conditions_[grid];
    commitEditor(g);
    const int row = g->currentRow();
    if (row < 0 || row >= conditionCount(grid)) return;
    if (!ui::AskYesNo(S("删除条件吗？"), kTitle)) return;
    changeRowsQuietly(grid, [&] {
        g->removeRow(row);
        // Fewer conditions than the least a grid shows: that many rows and the new row again.
        if (--counted_[grid] < minRows_) g->setRowCount(minRows_ + 1);
        return row;
    });
}

void DlgCtSQL::toggleBasic()
{
    const bool show = conditions_[0]->isHidden();
    const QSignalBlocker quiet(conditions_[1]);
    for (QWidget* w : std::initializer_list<QWidget*>{conditions_[0], insert_[0], delete_[0]}) w->setVisible(show);
    // Shown, the basic box puts the general grid and its buttons back in their places; hidden, the
    // general grid takes both grids' place and its buttons the basic ones'.
    if (show) place(conditions_[1], kGridLeft, kGeneralTop, kGridWidth, kGeneralHeight);
    else place(conditions_[1], kGridLeft, kBasicTop, kGridWidth, kBasicHeight + kGeneralHeight);
    delete_[1]->move(delete_[1]->x(), px(kDeleteTops[show ? 1 : 0]));
    insert_[1]->move(insert_[1]->x(), px(kInsertTops[show ? 1 : 0]));
    // The basic grid's header serves both grids while it shows.
    conditions_[1]->horizontalHeader()->setVisible(!show);
    showBasic_->setText(show ? S("隐藏") : S("显示"));
    showBasic_->setToolTip(show ? S("隐藏‘基本条件’框") : S("显示‘基本条件’框"));
}

void DlgCtSQL::moveColumn(int how)
{
    const int from = output_->currentColumn(), row = std::max(0, output_->currentRow());
    if (from < 0) return;
    output_->setCurrentItem(nullptr);  // an open editor writes back into its own cell first
    const int last = OutputColumns - 1;
    const int to = how == 0 ? 0 : how == 1 ? std::max(0, from - 1) : how == 2 ? std::min(last, from + 1) : last;
    // With no place to move to, nothing moves and the column stays current and marked.
    if (to != from) {
        QStringList moved;
        for (int r = 0; r < OutputRows; ++r) moved << cellText(output_, r, from);
        const int width = output_->columnWidth(from);
        const StoredSize stored = widths_[from];
        const int step = to > from ? 1 : -1;
        for (int k = from; k != to; k += step) {
            for (int r = 0; r < OutputRows; ++r) setCell(output_, r, k, cellText(output_, r, k + step));
            output_->setColumnWidth(k, output_->columnWidth(k + step));
            widths_[k] = widths_[k + step];
        }
        for (int r = 0; r < OutputRows; ++r) setCell(output_, r, to, moved[r]);
        output_->setColumnWidth(to, width);
        widths_[to] = stored;
    }
    // The grid is not the control in use: its new current cell opens no editor, and scrolls nothing
    // by itself.
    const auto triggers = output_->editTriggers();
    output_->setEditTriggers(triggers & ~QAbstractItemView::CurrentChanged);
    output_->setAutoScroll(false);
    output_->setCurrentCell(row, to);
    output_->setAutoScroll(true);
    output_->setEditTriggers(triggers);
    const QModelIndex shown = output_->model()->index(0, to);
    if (!output_->viewport()->rect().intersects(output_->visualRect(shown)))
        output_->horizontalScrollBar()->setValue(output_->horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                                                     ? to
                                                     : output_->horizontalHeader()->sectionPosition(to));

}

void DlgCtSQL::markOutputColumn(int column)
{
    for (int k = 0; k < OutputColumns; ++k) {
        const QString heading = k == column ? QStringLiteral("←%1→").arg(k + 1) : QString::number(k + 1);
        if (!output_->horizontalHeaderItem(k) || output_->horizontalHeaderItem(k)->text() != heading)
            output_->setHorizontalHeaderItem(k, new QTableWidgetItem(heading));
    }
}

const WizardField* DlgCtSQL::fieldOf(const QString& name) const
{
    for (const WizardField& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

void DlgCtSQL::fieldChosenInOutput(int column)
{
    // A field cell left empty ("(无)" included) clears the whole column.
    if (cellText(output_, Field, column).trimmed().isEmpty()) clearOutputColumn(column);
}

void DlgCtSQL::clearOutputColumn(int column)
{
    for (int r = 0; r < OutputRows; ++r) setCell(output_, r, column, {});
}

void DlgCtSQL::fieldClickedInOutput(int column, const QString& text, int type)
{
    // An entry chosen from the list ("Exp:" too) proposes itself as the title and shows its column,
    // totalled when it is money.
    if (text.trimmed().isEmpty() || text.trimmed() == S("(无)")) return;
    setCell(output_, Title, column, text);
    setCell(output_, Display, column, QStringLiteral("Yes"));
    setCell(output_, Total, column, type == FieldType::Currency ? S("合计") : QString());
}

namespace {

// The list query of a field name's pick-list; "" when the name has none ("单字" and "小类" are
// made by the wizard, with bound values).
QString pickQuery(const QString& field)
{
    struct Pick {
        QStringList names;
        const char* sql;
    };
    static const QVector<Pick> picks{
        {{S("仓库"), S("仓库名"), S("到仓库名"), S("出仓库名")}, "SELECT FName FROM MMStorage ORDER BY FStorageNo"},
        {{S("仓码"), S("仓库号"), S("到仓码"), S("出仓码")}, "SELECT FStorageNo FROM MMStorage ORDER BY FStorageNo"},
        {{S("商品码")}, "SELECT FIncode FROM MMGoods ORDER BY FIncode"},
        {{S("品名")}, "SELECT FName FROM MMGoods ORDER BY FName"},
        {{S("服务项码")}, "SELECT FIncode FROM MMServices ORDER BY FIncode"},
        {{S("服务名称")}, "SELECT FName FROM MMServices ORDER BY FName"},
        {{S("商品编码")}, "SELECT FIncode FROM ICGoods_Stock ORDER BY FIncode"},
        {{S("商品名称")}, "SELECT FName FROM ICGoods_Stock ORDER BY FName"},
        {{S("供商码")}, "SELECT FNo FROM MMCust ORDER BY FNo"},
        {{S("供应商")}, "SELECT FName FROM MMCust ORDER BY FName"},
        {{S("商品属性码")}, "SELECT FGoodsPropertyNo FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"},
        {{S("商品属性")}, "SELECT FGoodsProperty FROM MMGoodsProperty ORDER BY FGoodsPropertyNo"},
        {{S("客户码")}, "SELECT FNo FROM MMClient ORDER BY FNo"},
        {{S("客户")}, "SELECT FName FROM MMClient ORDER BY FName"},
        {{S("部门码")}, "SELECT FNo FROM MMDept ORDER BY FNo"},
        {{S("部门")}, "SELECT FName FROM MMDept ORDER BY FName"},
        {{S("业务员"), S("采购人")}, "SELECT FName FROM MMEmployee ORDER BY FName"},
        {{S("大类")}, "SELECT FClass1 FROM MMClass1"},
        {{S("收入类型")}, "SELECT FName FROM MMIngatherType"},
        {{S("支出类型")}, "SELECT FName FROM MMPayoutType"},
        {{S("卡号")}, "SELECT FCardNo FROM MMCard ORDER BY FCardNo"},
        {{S("收款员"), S("操作员"), S("加单操作员"), S("开台操作员"), S("制单人")}, "SELECT FName FROM GY_System"},
        {{S("制单人_")}, "SELECT FUserName FROM DBUser"},  // the administrators' names
        {{S("技师")}, "SELECT FName FROM GY_JS"},
        {{S("服务生")}, "SELECT FName FROM GY_FWS"},
        {{S("单字")}, "SELECT FGroup FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"},
        {{S("小类")}, "SELECT FClass2 FROM MMClass2 ORDER BY FClass1, FClass2"},
    };
    for (const Pick& p : picks)
        if (p.names.contains(field)) return QString::fromUtf8(p.sql);
    return {};
}

} // namespace

QStringList DlgCtSQL::pickList(int grid, int row) const
{
    const QString field = cellText(conditions_[grid], row, CondField).trimmed();
    QString sql = pickQuery(field);
    QVariantList binds;
    if (field == S("单字")) {
        binds << ReportTableBillType(tableName_);
    } else if (field == S("小类")) {
        // The sub-classes of the class the same grid restricts ("<全部>" restricts none), the
        // comparison taken from the list of comparisons and the value bound. A comparison outside
        // the list, an empty one included, stands as none: the database refuses the statement.
        const QTableWidget* g = conditions_[grid];
        for (int r = 0; r < conditionCount(grid); ++r) {
            if (cellText(g, r, CondField) != S("大类")) continue;
            const QString symbol = cellText(g, r, CondSymbol).trimmed(), value = cellText(g, r, CondValue).trimmed();
            if (value != S("<全部>")) {
                const bool listed = comparisons().contains(symbol);
                QString bound = value;
                if (listed && symbol.contains(QStringLiteral("LIKE"))) bound.replace(u'*', u'%').replace(u'?', u'_');
                sql = QStringLiteral("SELECT FClass2 FROM MMClass2 WHERE FClass1 %1 ? ORDER BY FClass1, FClass2").arg(listed ? symbol : QString());
                binds << bound;
            }
            break;
        }
    }
    if (sql.isEmpty()) return {};
    QStringList values;
    try {
        AisUse use(false);
        if (!use.ok()) throw DbError(use.error());
        const Recordset rs = use.connection().query(sql, binds);
        for (int r = 0; r < rs.rowCount(); ++r) values << variantText(rs.at(r, 0));
    } catch (const DbError& e) {
        listFailed_ = true;
        const QString context = field == S("制单人_") ? S("打开系统数据库错误。") : S("调入条件值列表失败！");
        ui::MsgBox(context + S("\n") + e.description(), ui::Buttons::Ok, ui::Icon::Information, kTitle);
    }
    return values;
}

QString DlgCtSQL::valueKind(int grid, int row) const
{
    const QString field = cellText(conditions_[grid], row, CondField).trimmed();
    const bool range = cellText(conditions_[grid], row, CondSymbol) == S("范围");
    const auto word = [range](const char* kind) { return S(kind) + (range ? S("范围") : QString()); };
    if (field == S("期间")) return word("期间");
    if (kPermissionFields.contains(field) || !pickQuery(field).isEmpty())
        return {};
    const WizardField* f = fieldOf(field);
    const int type = f ? f->type : 0;
    if (isNumberKind(type)) return word("数字");
    if (type == FieldType::Date) return word("日期");
    if (type == FieldType::DBTime) return word("时间");
    if (type == 141) return word("日期时间");
    if (type == FieldType::Boolean) return S("是否");
    if (FieldType::isText(type)) return word("文本");
    return QString::number(type);
}

QStringList DlgCtSQL::valueChoices(int grid, int row) const
{
    const QString field = cellText(conditions_[grid], row, CondField).trimmed();
    if (field == S("期间")) return {S("<全部>"), S("当前期间"), S("<指定>")};
    if (field == S("制单人_")) {
        // Read once it lists two or more names; a list of 当前操作员 alone is read again.
        if (users_.size() < 2) users_ = QStringList{S("当前操作员")} + pickList(grid, row);
        return users_;
    }
    if (kPermissionFields.contains(field)) return {S("<全部>"), S("允许"), S("禁止")};
    if (!pickQuery(field).isEmpty()) return pickList(grid, row);
    const WizardField* f = fieldOf(field);
    const int type = f ? f->type : 0;
    if (isNumberKind(type))
        return field == S("年度") ? QStringList{S("<全部>"), S("<空值>"), S("当前年度"), S("<指定>")} : QStringList{S("<全部>"), S("<空值>"), S("<指定>")};
    if (type == FieldType::Date || type == 141) return {S("<全部>"), S("<空值>"), S("今天"), S("昨天"), S("<指定>")};
    if (type == FieldType::Boolean) return {S("<全部>"), S("是"), S("否")};
    return {S("<全部>"), S("<空值>"), S("<指定>")};
}

ReportDefinition DlgCtSQL::definition() const
{
    ReportDefinition d;
    d.title = title_->text();
    d.titleHeight = titleHeight_.twipsFor(output_->rowHeight(Title));
    d.tableKey = tableKey_;
    d.printSettings = printSettings_;
    d.reportSettings = reportSettings_;
    for (int i = 0; i < 2; ++i) {
        QVector<DefinitionCondition>& rows = i == 0 ? d.basic : d.general;
        const int count = conditionCount(i);
        for (int r = 0; r < count; ++r)  // the last condition of a grid joins nothing
            rows.append({cellText(conditions_[i], r, CondField), cellText(conditions_[i], r, CondSymbol),
                         cellText(conditions_[i], r, CondValue), r + 1 < count ? cellText(conditions_[i], r, CondLogic) : QString()});
    }
    int last = -1;
    for (int k = 0; k < OutputColumns; ++k)
        for (int r = 0; r < OutputRows; ++r)
            if (!cellText(output_, r, k).trimmed().isEmpty()) last = k;
    for (int k = 0; k <= last; ++k)
        d.columns.append({cellText(output_, Title, k), cellText(output_, Field, k), cellText(output_, Aggregate, k), cellText(output_, Sort, k),
                          cellText(output_, Display, k), cellText(output_, Total, k), widths_[k].twipsFor(output_->columnWidth(k)),
                          cellText(output_, GroupRule, k)});
    return d;
}

bool DlgCtSQL::saveDefinition(int id)
{
    // An open cell editor hands its text to its grid first.
    commitEditors();
    const ReportDefinition d = definition();
    const QString fault = CheckReportDefinition(d);
    if (!fault.isEmpty()) {
        ui::MsgBox(fault, ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
    try {
        AisUse use(false);
        if (!use.ok()) throw DbError(use.error());
        // Expressions and group criteria are stored as typed: the report translates them when it
        // runs, and refuses there what it cannot read. Every text must fit its column, alike on
        // both engines.
        if (const auto refused = RefuseUnstorableDefinitionText(use.connection(), d)) {
            // A text too long for its column fails the write as the database would; a text that no
            // engine stores alike (a NUL, a lone surrogate) is refused naming its cell.
            if (refused->tooLong) throw DbError(refused->message);
            ui::MsgBox(refused->message, ui::Buttons::Ok, ui::Icon::Information, kTitle);
            if (refused->column >= 0) {
                output_->setCurrentCell(refused->part, refused->column);
                output_->setFocus();
            }
            return false;
        }
        WriteReportDefinition(use.connection(), id, d);
    } catch (const DbError& e) {
        ui::MsgBox(S("程序在打开OUTINI表时发生错误。"), ui::Buttons::Ok, ui::Icon::Information, kTitle);
        return false;
    }
    if (IsNavigationReportId(id) && NavigationForm()) {
        NavigationForm()->LoadOUTINI_MainFace();
        NavigationForm()->DefRefresh();
    }
    if (IsReportCentreId(id)) {
        LoadReportSchemes();
        if (MainForm()) MainForm()->DefRefresh();
        if (NavigationForm()) NavigationForm()->DefRefresh();
    }
    return true;
}

void DlgCtSQL::confirm()
{
    ok_->setFocus();
    if (!saveDefinition(slotId_)) return;
    args_.Result = S("OK");
    accept();
}

void DlgCtSQL::importDefinition()
{
    // The box stands with its corner at a third of the screen's width and height.
    const auto answer = ui::InputBox(S("\r\n 请在下面的输入框中输入要导入的报表ID。\r\n\n（注意：报表ID为有效数字）"), S("指定导入报表ID"), {},
                                     false, QPointF(1.0 / 3, 1.0 / 3));
    if (!answer || answer->trimmed().isEmpty()) return;
    try {
        AisUse use(false);
        if (!use.ok()) throw DbError(use.error());
        QString message;
        int id = 0;
        const auto d = ImportReportDefinition(use.connection(), *answer, message, &id);
        if (!d) {
            ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            return;
        }
        use.release();
        if (!loadDefinition(id)) ui::MsgBox(S("调入导入的报表失败！"), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
    } catch (const DbError& e) {
        ui::MsgBox(S("调入导入的报表失败！\n") + e.description(), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
    }
}

void DlgCtSQL::editSettings()
{
    RecordDialogArgs& r = RecordDialogArgsRecord();
    r.clearValues();
    r.Mode = RecordDialogMode::Edit;
    r.Kind = S("报表定义-设置");
    r.setValue(0, GetParamLine(reportSettings_, QStringLiteral("FORMAT-CURRENCY"), QStringLiteral("T")) == u"T" ? QStringLiteral("TRUE")
                                                                                                          : QStringLiteral("FALSE"));
    r.Top = QString::number(y() * 15 + 2000);
    r.Left = QString::number(x() * 15 + 3000);
    OpenRecordDialog(r, this);
    if (r.Kind == u"CANCEL" || r.Kind == u"ERROR") return;
    reportSettings_ = SetParamLine(reportSettings_, QStringLiteral("FORMAT-CURRENCY"),
                                   r.value(0).toUpper() == u"TRUE" ? QStringLiteral("T") : QStringLiteral("F"));
}

QString OpenQueryWizard(QueryWizardArgs& args, QWidget* parent)
{
    DlgCtSQL wizard(args, parent);
    ui::OpenFormModal(wizard, args.Result);
    return args.Result;
}

} // namespace salon::reports

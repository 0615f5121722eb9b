/*
 * Edits a single record of any master-data kind in one modal dialog, taking layout, lists and
 * checks from a catalogue entry. The constructor builds slot 0 and the buttons; load() then finds
 * the entry, makes the remaining text boxes and lays combo, check and password boxes over some of
 * them. The text boxes are the store of the values: widgets on top write into their slot, and
 * okClicked() validates the slots and copies them to the caller's RecordDialogArgs. Kind in those
 * args goes in as the kind word and comes back as OK, CANCEL or ERROR.
 */
#include "dlgset_dlg.h"

#include "lookups.h"
#include "mdtables.h"

#include "aisconnection.h"
#include "enterkeys.h"
#include "entryfields.h"
#include "dlggoods.h"
#include "passwords.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <cmath>
#include <stdexcept>

namespace salon {

using namespace masterdata;

namespace {

// Holds the replaceable goods picker. Being a function-local static it is built on first use, so
// SetGoodsPicker() works whatever the order of static initialisation; while it is empty,
// lookupButton() opens the goods list itself.
GoodsPicker& goodsPicker()
{
    static GoodsPicker picker;
    return picker;
}

// A failure while the dialog loads, reported with the dialog's caption.
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Dynamic property that carries a widget's Enter target, a code read by controlOf(). A widget
// without it reads as -1, which matches no control, so the focus stays put.
const char* PropEnter = "salonEnterLink";

// The leading number of a text (0 when it does not begin with one).
double leadingNumber(const QString& text)
{
    // Takes an optional sign and the digits at the start and ignores the rest: "12.5cm" gives
    // 12.5, "abc" and "" give 0. Exponents are not read, so "1e3" gives 1.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

// A number written with exactly `decimals` decimals, a leading zero, no separators.
QString formatNumber(Decimal value, int decimals) { return value.roundedHalfUp(std::clamp(decimals, 0, 4)).toString(std::clamp(decimals, 0, 4)); }

QString cell(const Recordset& rs, int row, const QString& column) { return variantText(rs.at(row, column)); }

// Text that is no whole number reads as 0, so the value is then written without decimals;
// formatNumber() limits larger settings to 4.
int decimalsSetting(const char* column) { return GetAisSetting(QString::fromLatin1(column)).toInt(); }


} // namespace

void SetGoodsPicker(GoodsPicker picker) { goodsPicker() = std::move(picker); }

void RegisterRecordDialog()
{
    SetRecordDialogOpener([](RecordDialogArgs& args, QWidget* parent) { RunRecordDialog(args, parent); });
}

// args.Kind is input and output at once: the kind word is overwritten by the result, so a caller
// that reuses the record must set Kind again. The dialog keeps a reference to args, which
// therefore has to outlive it; the inner block destroys the dialog before the result is read.
QString RunRecordDialog(RecordDialogArgs& args, QWidget* parent)
{
    {
        dlgSet_Dlg dialog(args, parent);
        ui::OpenFormModal(dialog, args.Kind);
    }
    // Whatever way the window ended, the caller sees one of three words; a kind word still
    // standing here means nothing was confirmed.
    if (args.Kind != u"OK" && args.Kind != u"CANCEL" && args.Kind != u"ERROR") args.Kind = QStringLiteral("CANCEL");
    return args.Kind;
}

// Layout sizes are in twips, 15 to a pixel, rounded to the nearest pixel: the base form of 5000 x
// 2220 becomes 333 x 148. Reading a position back through twipsOf() gives the rounded value, not
// the one that was set.
int dlgSet_Dlg::px(double twips) { return int(std::lround(twips / 15.0)); }
double dlgSet_Dlg::twipsOf(int pixels) { return pixels * 15.0; }
void dlgSet_Dlg::moveTw(QWidget* w, double left, double top) { w->move(px(left), px(top)); }
double dlgSet_Dlg::leftTw(const QWidget* w) const { return twipsOf(w->x()); }
double dlgSet_Dlg::topTw(const QWidget* w) const { return twipsOf(w->y()); }
double dlgSet_Dlg::widthTw(const QWidget* w) const { return twipsOf(w->width()); }
double dlgSet_Dlg::heightTw(const QWidget* w) const { return twipsOf(w->height()); }
void dlgSet_Dlg::resizeFormTw(double width, double height) { setFixedSize(px(width), px(height)); }
void dlgSet_Dlg::setEnter(QWidget* w, int code) { w->setProperty(PropEnter, code); }
int dlgSet_Dlg::enterOf(const QWidget* w) const { return w->property(PropEnter).isValid() ? w->property(PropEnter).toInt() : -1; }
QPushButton* dlgSet_Dlg::cmd(int i) const { return i >= 0 && i < 3 ? cmd_[i] : nullptr; }

// Makes the hidden label of slot i and grows the array as needed. nextLabel_ stays above the
// highest index used, so addLabel() can append captions without replacing a slot's label; a second
// call for the same i would drop the pointer to the first label while the widget stays on the
// dialog.
QLabel* dlgSet_Dlg::newLabel(int i)
{
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("LblField_%1").arg(i));
    l->hide();
    if (labels_.size() <= i) labels_.resize(i + 1);
    labels_[i] = l;
    nextLabel_ = std::max(nextLabel_, i + 1);
    return l;
}

// Makes the hidden box of slot i at the place of slot 0; load() moves the others to their rows.
// Enter leads to slot i + 1 by default, which load() changes for the last slot and applySlot()
// wherever the catalogue names another target.
QLineEdit* dlgSet_Dlg::newBox(int i)
{
    auto* b = new QLineEdit(this);
    b->setObjectName(QStringLiteral("txtField_%1").arg(i));
    b->setGeometry(px(1290), px(195), px(825), px(315));
    b->hide();
    InstallEntryField(b, {}, TagText, 0);
    if (boxes_.size() <= i) boxes_.resize(i + 1);
    boxes_[i] = b;
    setEnter(b, i + 1);
    b->installEventFilter(this);  // runs before the key filter: the package's forbidden characters
    OnEnterOrLeave(b, [this, i] { enterSteps(i); });
    return b;
}

// Adds a free caption that belongs to no slot, with its position in twips. fontSize is in points,
// while the dialog's own font is set in pixels; 0 or less keeps the dialog's size.
QLabel* dlgSet_Dlg::addLabel(const QString& text, double left, double top, double fontSize, bool bold)
{
    QLabel* l = newLabel(nextLabel_);
    l->setText(text);
    QFont f = l->font();
    if (fontSize > 0) f.setPointSizeF(fontSize);
    f.setBold(bold);
    l->setFont(f);
    l->adjustSize();
    moveTw(l, left, top);
    l->show();
    return l;
}

// Builds the parts common to every kind and then calls load(). Load failures do not leave the
// constructor: they are shown in a message and put "ERROR" in args.Kind, so the object exists even
// when spec_ is null, and the handlers that can still be reached have to allow for that.
dlgSet_Dlg::dlgSet_Dlg(RecordDialogArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("dlgSet_Dlg"));
    setWindowTitle(QStringLiteral("基础资料设置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    mode_ = args_.Mode;
    kind_ = args_.Kind;
    QFont font = this->font();
    font.setPixelSize(12);  // the twips of the layouts are laid out for this size
    setFont(font);

    // The design controls: element 0 of every array.
    QLabel* l0 = newLabel(0);
    l0->setText(QStringLiteral("编号编号："));
    moveTw(l0, 300, 285);
    newBox(0);
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("FrameButton"));
    const char* captions[] = {"确定", "取消", "查询[F3]"};
    for (int i = 0; i < 3; ++i) {
        // The first two buttons live in the button frame and move with it; the lookup button is a
        // direct child of the dialog, so it can be placed beside a slot. It starts hidden, and F3
        // and lookupButton() do nothing while it stays so.
        cmd_[i] = new QPushButton(QString::fromUtf8(captions[i]), i < 2 ? frame_ : static_cast<QWidget*>(this));
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        // Without this QDialog would let Enter in a text box press a button, whereas here Enter
        // walks from slot to slot. The price is that Enter on the OK button needs the event filter
        // installed below.
        cmd_[i]->setAutoDefault(false);
    }
    cmd_[0]->setGeometry(0, 0, px(1275), px(360));
    cmd_[1]->setGeometry(px(30), px(765), px(1275), px(360));
    cmd_[2]->setGeometry(0, 0, px(885), px(285));
    cmd_[2]->hide();
    frame_->resize(px(1400), px(1200));
    connect(cmd_[0], &QPushButton::clicked, this, &dlgSet_Dlg::okClicked);
    connect(cmd_[1], &QPushButton::clicked, this, &dlgSet_Dlg::reject);
    connect(cmd_[2], &QPushButton::clicked, this, &dlgSet_Dlg::lookupButton);
    cmd_[0]->installEventFilter(this);

    labH_ = new QLabel(QStringLiteral("可引用字段："), this);
    labH_->setObjectName(QStringLiteral("LabH"));
    labH_->hide();
    cboH_ = new QComboBox(this);
    cboH_->setObjectName(QStringLiteral("CboH"));
    cboH_->addItems(FormulaVariables());
    cboH_->setCurrentIndex(-1);
    QPalette blue = cboH_->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    blue.setColor(QPalette::ButtonText, Qt::blue);
    cboH_->setPalette(blue);
    cboH_->hide();
    // Appends the picked variable in brackets to the end of the formula slot, not at the cursor:
    // "[A]*" and a pick of B give "[A]*[B]". A negative formulaSlot_ means that no slot has the
    // list yet.
    connect(cboH_, &QComboBox::activated, this, [this](int index) {
        if (formulaSlot_ < 0 || index < 0) return;
        QLineEdit* b = box(formulaSlot_);
        b->setText(b->text() + u'[' + cboH_->itemText(index) + u']');
    });

    try {
        // Held as a member, so the connection use lasts as long as the dialog: later lookups and
        // list refills query as well, not just the load.
        use_ = std::make_unique<AisUse>(false);
        // While this is set, refillSubClasses() passes a database error on to the handlers below
        // instead of showing its own message.
        loading_ = true;
        load();
    } catch (const LoadError& e) {
        ui::MsgBox(QStringLiteral("\r\n") + QString::fromStdString(e.what()), ui::Buttons::Ok, ui::Icon::Critical,
                   windowTitle());
        args_.Kind = QStringLiteral("ERROR");
    } catch (const DbError& e) {
        ui::MsgBox(QStringLiteral("\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
        args_.Kind = QStringLiteral("ERROR");
    }
    loading_ = false;
}

// Proposes the next code for a new record by adding one to the digits at the end of slot 0's
// value; what stands before them is kept. "A099" becomes "A100" and "K9" becomes "K10", while an
// empty code or one without final digits, such as "B12X", stays as it is. It changes args_, so it
// must run before load() copies the values into the boxes.
void dlgSet_Dlg::raiseAddCode()
{
    QString code = args_.value(0);
    if (code.isEmpty()) return;
    int start = int(code.size());
    while (start > 0 && code.at(start - 1).isDigit() && code.at(start - 1).unicode() < 128) --start;
    const QString run = code.mid(start);
    if (run.isEmpty()) return;
    // The run may be longer than a 64-bit number: add one digit by digit.
    QString next = run;
    int i = int(next.size()) - 1;
    for (; i >= 0; --i) {
        // A 9 turns to 0 and carries to the left; the first other digit takes the carry and ends
        // the loop. With "099" the two nines become 0 and the 0 becomes 1, so the width is kept.
        if (next[i] == u'9') {
            next[i] = u'0';
        } else {
            next[i] = QChar(next[i].unicode() + 1);
            break;
        }
    }
    // The carry ran off the front because all digits were 9, so the number grows by one digit.
    if (i < 0) next.prepend(u'1');
    args_.setValue(0, code.left(start) + next);
}

// Builds the dialog from the catalogue in a fixed order: mode, base size, entry, position, boxes,
// then the kind's own widgets. Later steps measure what earlier ones placed, so moving a step
// changes the layout. A LoadError or DbError thrown on the way ends the load and is reported by
// the constructor.
void dlgSet_Dlg::load()
{
    // Mode and buttons.
    if (mode_ == RecordDialogMode::Add) {
        cmd_[0]->setText(QStringLiteral("增加"));
        raiseAddCode();
    } else if (mode_ == RecordDialogMode::Edit) {
        cmd_[0]->setText(QStringLiteral("确定"));
        cmd_[1]->setText(QStringLiteral("取消"));
    } else if (mode_ == RecordDialogMode::Browse) {
        cmd_[0]->hide();
        cmd_[1]->setText(QStringLiteral("关闭"));
    }

    // Base geometry.
    resizeFormTw(5000, 2220);
    moveTw(frame_, 3400, 150);
    // The width of one character in twips, the unit of the catalogue's widths. It is taken from
    // slot 0 before applySlot() resizes it: the design width of 825 twips gives 103.125.
    charUnit_ = widthTw(box(0)) / 8;

    // The kind catalogue.
    spec_ = FindKind(kind_);
    if (!spec_) throw LoadError(QStringLiteral("未知的资料种类：%1").arg(kind_).toStdString());
    setWindowTitle(CaptionOf(*spec_));
    fieldCount_ = spec_->fieldCount;
    rowsPerColumn_ = spec_->rowsPerColumn;
    rowGap_ = spec_->rowGap;
    columnOffset_ = spec_->columnOffset;
    if (spec_->formSize && spec_->sizeAtOnce) resizeFormTw(spec_->formSize->width(), spec_->formSize->height());
    if (spec_->framePos) moveTw(frame_, spec_->framePos->x(), spec_->framePos->y());
    if (spec_->cancelBeside >= 0)
        moveTw(cmd_[1], leftTw(cmd_[0]) + widthTw(cmd_[0]) + spec_->cancelBeside, topTw(cmd_[0]));

    // Caption and placement (by the base size, or the size the catalogue gave at once).
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + mode_);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect(0, 0, 1024, 768);
    // The args hold positions as text, either the centring word or twips: "1500" puts the edge at
    // pixel 100. Centring uses the height the dialog has now, so the base form of 148 pixels on a
    // screen of 768 lands at 310.
    const int top = args_.Top == RecordDialogCentred ? (screen.height() - height()) / 2 : px(leadingNumber(args_.Top));
    const int left = args_.Left == RecordDialogCentred ? (screen.width() - width()) / 2 : px(leadingNumber(args_.Left));
    move(left, top);
    // The size of the kind's field layout, which does not move the dialog again.
    if (spec_->formSize && !spec_->sizeAtOnce) resizeFormTw(spec_->formSize->width(), spec_->formSize->height());

    // The slots.
    box(0)->setText(args_.value(0));
    // Slot 0 is the anchor of the grid. Its place is read back after rounding to pixels, so the
    // rows below line up with it exactly.
    const double boxTop = topTw(box(0)), boxLeft = leftTw(box(0)), boxHeight = heightTw(box(0));
    const double labelTop = topTw(label(0)), labelLeft = leftTw(label(0));
    for (int i = 1; i < fieldCount_; ++i) {
        QLabel* l = newLabel(i);
        QLineEdit* b = newBox(i);
        l->show();
        b->show();
        b->setText(args_.value(i));
        // Slots fill the first column and then a second one, columnOffset_ further right. With 8
        // rows per column slot 10 lands in row 2 of the second column. There is no third column:
        // further slots simply continue downwards in the second. With a box height of 315 and a
        // gap of 60, row 2 starts at 195 + 2 * 375 = 945 twips.
        const int r = i < rowsPerColumn_ ? i : i - rowsPerColumn_;
        const int c = i < rowsPerColumn_ ? 0 : columnOffset_;
        moveTw(l, labelLeft + c, labelTop + r * (boxHeight + rowGap_));
        moveTw(b, boxLeft + c, boxTop + r * (boxHeight + rowGap_));
        b->setReadOnly(mode_ == RecordDialogMode::Browse);
    }
    // Tab order follows the slots, then OK and cancel.
    for (int i = 1; i < fieldCount_; ++i) setTabOrder(box(i - 1), box(i));
    if (fieldCount_ > 0) {
        // Enter in the last slot goes to the OK button instead of a box that does not exist. It is
        // set before applyKind(), because a widget laid over this slot takes over its target.
        setEnter(box(fieldCount_ - 1), CodeOk);
        setTabOrder(box(fieldCount_ - 1), cmd_[0]);
        setTabOrder(cmd_[0], cmd_[1]);
    }

    applyKind();

    // Fits the frame to its buttons after the catalogue or finish() has moved them. Hidden
    // children do not count, so in browse mode only the close button is measured.
    frame_->resize(frame_->childrenRect().united(QRect(0, 0, 1, 1)).bottomRight().x() + 1,
                   frame_->childrenRect().bottom() + 1);
    for (QLineEdit* b : boxes_) ResetChanged(b);
    // The code passed in counts as already looked up. Without this, Enter on the code of an
    // existing line would replace its price, quantity and commissions with the stock item's
    // values.
    lookedUpCode_ = spec_->goodsLine ? box(0)->text().trimmed() : QString();
}

bool dlgSet_Dlg::isGoodsKind() const { return spec_ && spec_->goodsClasses; }

// Slots are finished before the widgets over them, since those take position, width, Enter target
// and starting value from the box beneath. The catalogue's finish step comes last and sees the
// complete dialog.
void dlgSet_Dlg::applyKind()
{
    for (const SlotSpec& s : spec_->slots) applySlot(s);
    for (int k = 0; k < spec_->overs.size(); ++k) {
        const OverSpec& o = spec_->overs[k];
        QWidget* w = nullptr;
        // A widget may cover another box than the one it writes to: `at` gives the place, `slot`
        // the value.
        QLineEdit* under = box(o.at >= 0 ? o.at : o.slot);
        switch (o.widget) {
        case Widget::Cbo:
        case Widget::Cbo2: {
            auto* list = new SlotCombo(this);
            list->setObjectName(QStringLiteral("%1_%2").arg(o.widget == Widget::Cbo ? u"CboField" : u"CboField2").arg(o.index));
            // Cbo lists are editable just so they can show a value that is not among the entries;
            // the read-only line edit and eventFilter() keep the user from typing. Cbo2 lists can
            // show nothing but their entries.
            list->setEditable(o.widget == Widget::Cbo);
            if (list->isEditable()) list->lineEdit()->setReadOnly(true);
            list->locked = o.locked;
            (o.widget == Widget::Cbo ? cbo_ : cbo2_)[o.index] = list;
            list->installEventFilter(this);
            // Keys may arrive at the line edit inside the list, so it is watched too;
            // eventFilter() maps it back to its list.
            if (list->lineEdit()) list->lineEdit()->installEventFilter(this);
            if (o.darkBlue) {
                QPalette p = list->palette();
                p.setColor(QPalette::Text, QColor(0, 0, 192));
                p.setColor(QPalette::ButtonText, QColor(0, 0, 192));
                list->setPalette(p);
            }
            // Still reachable with the mouse, but left out of the Tab order.
            if (!o.tabStop) list->setFocusPolicy(Qt::ClickFocus);
            w = list;
            break;
        }
        case Widget::Chk: {
            auto* c = new QCheckBox(this);
            c->setObjectName(QStringLiteral("chkField_%1").arg(o.index));
            chk_[o.index] = c;
            c->installEventFilter(this);
            w = c;
            break;
        }
        case Widget::Password: {
            auto* p = new QLineEdit(this);
            p->setObjectName(QStringLiteral("txtPassword_%1").arg(o.index));
            p->setEchoMode(QLineEdit::Password);
            passwords_[o.index] = p;
            p->installEventFilter(this);
            // textEdited reports typing by the user and not clear() or setText(), so emptying the
            // box in applyOver() does not count as a new password.
            connect(p, &QLineEdit::textEdited, this, [this] { passwordEdited_ = true; });
            w = p;
            break;
        }
        }
        // Registers the widget under its index in spec_->overs. applyOver() reads the index back
        // and binds it into the signal handlers, and eventFilter() uses it to find the OverSpec,
        // so this has to come before both.
        overOf_[w] = k;
        w->setProperty("salonSlot", o.slot);
        const double width = o.width > 0 ? o.width * charUnit_ : widthTw(under);
        w->setGeometry(under->x(), under->y(), px(width), o.widget == Widget::Chk ? under->height() : std::max(under->height(), w->sizeHint().height()));
        setEnter(w, o.enter >= 0 ? o.enter : enterOf(under));
        setTabOrder(under, w);
        w->show();
        applyOver(o);
        if (auto* list = qobject_cast<QComboBox*>(w)) fitEntries(list, o.source.items);
    }
    if (spec_->finish) spec_->finish(*this);
}

// A list with fixed entries is at least wide enough to show the widest of them whole beside its
// button, in the font the dialog is shown in.
void dlgSet_Dlg::fitEntries(QComboBox* list, const QStringList& entries)
{
    int widest = 0;
    for (const QString& e : entries) widest = std::max(widest, list->fontMetrics().horizontalAdvance(e));
    if (widest == 0) return;
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    const int field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list).width();
    // The part of the list that is not text (frame and button) is its width less the edit field's.
    // A list 100 wide with a field of 78 needs 22 for that; a widest entry of 90 then needs 90 + 4
    // + 22 = 116. Lists are widened here but not narrowed.
    const int need = widest + 4 + list->width() - field;  // 2 px of margin each side of the text
    if (list->width() < need) list->resize(need, list->height());
}

// Applies one catalogue line to its label and box. An empty label text hides both, yet the slot
// keeps its value and is still returned by okClicked(). The fill must precede the widgets laid on
// top, which choose their entry by the slot's text.
void dlgSet_Dlg::applySlot(const SlotSpec& s)
{
    QLabel* l = label(s.slot);
    QLineEdit* b = box(s.slot);
    if (!l || !b) return;
    if (s.label.isEmpty()) {
        l->hide();
        b->hide();
    } else {
        l->setText(s.label);
        l->adjustSize();
        l->show();
        b->setVisible(!s.hidden);
    }
    switch (s.fill) {
    case Fill::AsPassed: break;
    // Whatever else was passed, including "yes" in small letters, becomes empty, so the slot holds
    // exactly "Yes" or nothing.
    case Fill::YesOnly:
        if (b->text() != u"Yes") b->clear();
        break;
    case Fill::EmptyTo:
        if (b->text().isEmpty()) b->setText(s.fillText);
        break;
    case Fill::Always: b->setText(s.fillText); break;
    }
    setFieldTag(b, s.tag);
    setMaxBytes(b, s.maxBytes);
    // Widths count characters: 10 gives 1031.25 twips, that is 69 pixels. A width of 0 keeps the
    // default box.
    if (s.width > 0) b->resize(px(s.width * charUnit_), b->height());
    // A short field (a code, a card number, a date) shows whole: its box is at least as wide as its
    // longest value, with the frame's margins. A number without a limit (an order number) shows as
    // many digits as its width counts characters.
    const bool openNumber = s.maxBytes == 0 && s.tag == TagDigits;
    if ((s.maxBytes > 0 && s.maxBytes <= 12) || openNumber) {
        const int digits = openNumber ? int(s.width) : s.maxBytes;
        const int whole = b->fontMetrics().horizontalAdvance(QString(digits, u'0')) + 12;
        if (b->width() < whole) b->resize(whole, b->height());
    }
    if (s.heightFactor > 1) b->resize(b->width(), b->height() * s.heightFactor);
    b->setAlignment(s.right ? Qt::AlignRight : s.centre ? Qt::AlignHCenter : Qt::AlignLeft);
    const bool browse = mode_ == RecordDialogMode::Browse;
    // Replaces the read-only state that load() gave the box. Frame follows the mode, except for
    // slot 0; FlagY looks at args_.Flag alone; FlagYOrBrowse takes either reason.
    switch (s.lock) {
    case Lock::Frame: b->setReadOnly(browse && s.slot > 0); break;
    case Lock::Always: b->setReadOnly(true); break;
    case Lock::FlagY: b->setReadOnly(args_.Flag == u"Y"); break;
    case Lock::FlagYOrBrowse: b->setReadOnly(browse || args_.Flag == u"Y"); break;
    }
    if (s.grey) {
        QPalette p = b->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Button));
        b->setPalette(p);
    }
    // A negative value keeps the target already set, the next slot or OK.
    if (s.enter >= 0) setEnter(b, s.enter);
}

QWidget* dlgSet_Dlg::overWidget(const OverSpec& o) const
{
    switch (o.widget) {
    case Widget::Cbo: return cbo_.value(o.index);
    case Widget::Cbo2: return cbo2_.value(o.index);
    case Widget::Chk: return chk_.value(o.index);
    case Widget::Password: return passwords_.value(o.index);
    }
    return nullptr;
}

// Fills a list from fixed items followed by either the reader or the SQL query; when a reader is
// given the query is not run. Database errors pass to the caller, so during the load they end it.
void dlgSet_Dlg::fillList(QComboBox* list, const OverSpec& o)
{
    list->clear();
    list->addItems(o.source.items);
    if (o.source.reader) {
        for (const CodedName& row : o.source.reader(AisConnection()))
            list->addItem(o.source.codeColumn.isEmpty() ? row.name : row.code + u'|' + row.name);
        return;
    }
    if (o.source.sql.isEmpty()) return;
    const Recordset rs = AisConnection().query(o.source.sql);
    for (int r = 0; r < rs.rowCount(); ++r) {
        // Where the catalogue demands it, one null in the text or code column stops the whole load
        // instead of giving an entry without text or code.
        if (o.source.nullFails && (rs.at(r, o.source.textColumn).isNull() ||
                                   (!o.source.codeColumn.isEmpty() && rs.at(r, o.source.codeColumn).isNull())))
            throw LoadError("无效使用 Null");
        const QString text = cell(rs, r, o.source.textColumn);
        QString entry = text;
        if (!o.source.codeColumn.isEmpty()) {
            QString code = cell(rs, r, o.source.codeColumn);
            // Pads or cuts the code to exactly three characters, so the bars line up and
            // Pick::TypeCode can take the first three: "7" becomes "7  |..." and is read back as
            // "7".
            if (o.source.padCode) code = code.leftJustified(3, u' ', true);
            entry = code + u'|' + text;
        }
        list->addItem(entry, o.source.dataColumn.isEmpty() ? QVariant() : QVariant(cell(rs, r, o.source.dataColumn)));
    }
}

// Gives a widget its starting state from the slot and then connects it. Connecting last keeps the
// set-up from being taken for a user's choice; where the slot should follow, the handler is called
// explicitly.
void dlgSet_Dlg::applyOver(const OverSpec& o)
{
    QWidget* w = overWidget(o);
    QLineEdit* under = box(o.slot);
    const int k = overOf_.value(w);
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        const QString on = o.pick == Pick::TrueFalse ? QStringLiteral("TRUE") : QStringLiteral("YES");
        // The comparison ignores case, and a ticked box then writes its own spelling back: "yes"
        // becomes "Yes". An unticked box leaves the passed text alone until the user toggles it.
        c->setChecked(under->text().toUpper() == on);
        if (c->isChecked()) onCheck(k, true);
        connect(c, &QCheckBox::toggled, this, [this, k](bool on) { onCheck(k, on); });
        return;
    }
    if (auto* p = passwords_.value(o.index); p && o.widget == Widget::Password) {
        // A stored password is a one-way hash: the box starts empty, and the slot keeps the stored
        // form unless a new password is typed.
        p->clear();
        return;
    }
    auto* list = static_cast<SlotCombo*>(w);
    // Filling and preselecting would otherwise fire the list's signals for each intermediate
    // state.
    const QSignalBlocker block(list);
    const QString slotText = under->text();
    fillList(list, o);
    int index = -1;
    const QString code = box(o.matchSlot >= 0 ? o.matchSlot : o.slot)->text();
    // The loop does not stop at a hit, so among equal entries the last one is selected. MatchCode
    // compares the part before the bar, and a blank code matches nothing.
    for (int i = 0; i < list->count(); ++i) {
        switch (o.select) {
        case Select::ShowText: break;
        case Select::MatchText:
            if (list->itemText(i) == slotText) index = i;
            break;
        case Select::MatchCode:
            if (list->itemText(i).section(u'|', 0, 0).trimmed() == code.trimmed() && !code.trimmed().isEmpty()) index = i;
            break;
        case Select::Data2:
            if (list->itemData(i).toString().trimmed() == u"2") index = i;
            break;
        }
    }
    list->setCurrentIndex(index);
    // With no match the list shows the passed text for ShowText and is blank otherwise. The slot
    // keeps its passed value either way, since no signal gets through here.
    if (list->isEditable() && index < 0) list->setEditText(o.select == Select::ShowText ? slotText : QString());
    const bool empty = list->currentText().isEmpty();
    // The default entry is for records without a value. If MatchText found no entry for a
    // non-empty text, the default is not chosen, because that would overwrite the stored value on
    // OK.
    if (empty && !o.emptyPick.isEmpty() && (o.select != Select::MatchText || slotText.isEmpty() || slotText == o.emptyPick)) {
        index = list->findText(o.emptyPick);
        list->setCurrentIndex(index);
    }
    if (list->isEditable())
        connect(list, &QComboBox::editTextChanged, this, [this, k] { onListChanged(k, false); });
    else
        connect(list, &QComboBox::currentIndexChanged, this, [this, k] { onListChanged(k, false); });
    // A user's pick reaches the handler through the change signal and again as activated; only the
    // second carries picked = true. Picking the current entry once more gives just the second.
    connect(list, &QComboBox::activated, this, [this, k] { onListChanged(k, true); });
    if (index >= 0) {
        list->blockSignals(false);
        // Treats the preselected entry like a pick, so the slot takes the form the list writes and
        // a class list refills its subclasses.
        onListChanged(k, true);
        list->blockSignals(true);
    }
}

// Translates the list's text into slot values as the catalogue's pick rule says. `picked`
// separates a real choice from a mere text change, and matters for the goods class alone.
void dlgSet_Dlg::onListChanged(int overIndex, bool picked)
{
    const OverSpec& o = spec_->overs[overIndex];
    auto* list = static_cast<SlotCombo*>(overWidget(o));
    QLineEdit* slot = box(o.slot);
    const QString text = list->currentText();
    switch (o.pick) {
    case Pick::Text: slot->setText(text); break;
    case Pick::StateWord: slot->setText(text == u"启用" ? text : QString()); break;
    case Pick::TypeCode: slot->setText(list->currentIndex() >= 0 ? text.left(3).trimmed() : QString()); break;
    case Pick::CodeAndName:
        // One entry feeds two slots: "012|Hair" puts 012 in this slot and Hair in the one before
        // it. Text after a second bar stays part of the name.
        slot->setText(text.section(u'|', 0, 0).trimmed());
        if (o.slot > 0) box(o.slot - 1)->setText(text.section(u'|', 1).trimmed());
        break;
    case Pick::Level:
        if (text.contains(u'|')) {
            // Here the slot takes the name and matchSlot the code: "2|Gold" gives Gold and 2. An
            // entry without a bar goes to the slot whole and leaves matchSlot as it was.
            slot->setText(text.section(u'|', 1).trimmed());
            if (o.matchSlot >= 0) box(o.matchSlot)->setText(text.section(u'|', 0, 0).trimmed());
        } else {
            slot->setText(text);
        }
        break;
    case Pick::CardState:
        cardStateChecks(list);
        // Read again from the list rather than from `text`, because the check may just have put
        // the old state back.
        slot->setText(list->currentText());
        break;
    case Pick::Class:
        slot->setText(text);
        if (picked) refillSubClasses();
        break;
    case Pick::ItemData:
        slot->setText(list->currentIndex() >= 0 ? list->currentData().toString().trimmed() : QString());
        break;
    case Pick::TrueFalse:
    case Pick::YesEmpty:
    case Pick::Password: break;
    }
}

void dlgSet_Dlg::onCheck(int overIndex, bool ticked)
{
    const OverSpec& o = spec_->overs[overIndex];
    const bool trueFalse = o.pick == Pick::TrueFalse;
    box(o.slot)->setText(ticked ? (trueFalse ? QStringLiteral("True") : QStringLiteral("Yes"))
                                : (trueFalse ? QStringLiteral("False") : QString()));
}

// Reloads the subclass list for the chosen class and writes both back to slots 3 and 4. The
// current subclass survives if the new class has it too; otherwise list and slot become empty. It
// returns early when the subclass list is not built yet, as can happen while the widgets are being
// created.
void dlgSet_Dlg::refillSubClasses()
{
    SlotCombo* classes = cbo(0);
    SlotCombo* subs = cbo(1);
    if (!classes || !subs) return;
    const QString keep = box(4)->text();
    {
        // Blocks the subclass list while it is emptied and refilled, so its own handler does not
        // write passing states into the slot; slot 4 is set once at the end.
        const QSignalBlocker block(subs);
        subs->clear();
        try {
            subs->addItems(GoodsSubclasses(AisConnection(), classes->currentText()));
        } catch (const DbError& e) {
            if (loading_) throw;  // the load's own error ends it
            ui::MsgBox(QStringLiteral("读取小类失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                       windowTitle());
        }
        const int at = keep.isEmpty() ? -1 : subs->findText(keep);
        subs->setCurrentIndex(at);
        if (at < 0) subs->setEditText(QString());
    }
    box(3)->setText(classes->currentText());
    box(4)->setText(subs->currentText());
}

// Refuses card state changes, judged against the text in slot 0: 待售 may not change at all, 使用 may
// not become 待售, 收回 may not become 停用, and 停用 may only become 使用. A refused choice is reported and
// the list is set back; other changes pass silently.
void dlgSet_Dlg::cardStateChecks(SlotCombo* list)
{
    if (settingBack_) return;
    const QString before = box(0)->text();
    const QString chosen = list->currentText();
    QString message, back;
    if (before == u"待售" && chosen != u"待售") {
        message = QStringLiteral("待售卡不能修改状态！");
        back = before;
    } else if (before == u"使用" && chosen == u"待售") {
        message = QStringLiteral("使用卡不能修改为待售卡！");
        back = before;
    } else if (before == u"收回" && chosen == u"停用") {
        message = QStringLiteral("收回卡不能修改为停用！");
        back = before;
    } else if (before == u"停用" && chosen != u"停用" && chosen != u"使用") {
        message = QStringLiteral("停用卡不能修改为") + chosen + QStringLiteral("！");
        back = before;
    }
    if (message.isEmpty()) return;
    ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("提醒"));
    settingBack_ = true;
    // Setting the list back must not run the handler again. The edit text is set as well, for a
    // state that is not among the entries and so gives index -1.
    const QSignalBlocker block(list);
    list->setCurrentIndex(list->findText(back));
    list->setEditText(back);
    settingBack_ = false;
}

// Decodes an Enter target: the hundreds choose the kind of control and the rest its index, so 3 is
// text box 3, 101 is list 1 and 300 is check box 0. An index that does not exist gives null.
QWidget* dlgSet_Dlg::controlOf(int code) const
{
    if (code < 100) return boxes_.value(code);
    if (code < 200) return cbo_.value(code - 100);
    if (code < 300) return cmd(code - 200);
    if (code < 400) return chk_.value(code - 300);
    if (code < 500) return cbo2_.value(code - 400);
    return passwords_.value(code - 500);
}

// Shows the variable list under the given slot and makes that slot the one the picks are appended
// to. There is one list for the dialog, so a later call moves it to another slot.
void dlgSet_Dlg::showFormulaList(int slot)
{
    QLineEdit* b = box(slot);
    QLabel* l = label(slot);
    formulaSlot_ = slot;
    labH_->adjustSize();
    moveTw(labH_, leftTw(l), topTw(b) + heightTw(b) + 100);
    labH_->show();
    cboH_->resize(px(16 * charUnit_), cboH_->sizeHint().height());
    fitEntries(cboH_, FormulaVariables());
    moveTw(cboH_, leftTw(b), topTw(labH_) - 50);
    // Clear of its caption when the caption is longer than the slot's own.
    cboH_->move(std::max(cboH_->x(), labH_->x() + labH_->width() + px(60)), cboH_->y());
    cboH_->show();
}

// Moves the focus to the control behind a code and does nothing when it is absent, hidden or
// disabled. It tests isHidden() instead of isVisible() because the latter is also false for every
// child while the dialog itself is not shown.
void dlgSet_Dlg::FocusControlCode(int code)
{
    if (code >= CodeNone) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return;
    }
    QWidget* w = controlOf(code);
    if (!w || w->isHidden() || !w->isEnabled()) return;
    // A button in the frame is not hidden itself when the frame is, so the parent is checked too.
    if (w->parentWidget() && w->parentWidget() != this && w->parentWidget()->isHidden()) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* b = qobject_cast<QLineEdit*>(w); b && code < 100) b->setSelection(0, int(b->text().trimmed().size()));
}

void dlgSet_Dlg::FocusSlot(int i)
{
    QLineEdit* b = box(i);
    // Slot 0 is accepted even when fieldCount_ is 0, as after a load that failed before the
    // catalogue entry was found.
    if (!b || b->isHidden() || !b->isEnabled() || i >= std::max(fieldCount_, 1)) return;
    b->setFocus(Qt::OtherFocusReason);
    b->setSelection(0, int(b->text().trimmed().size()));
}

// Finishes a slot when the user is done with it, then moves to its Enter target. In a goods line
// slot 0 looks up the item, 5 is the price, 6 the quantity and 7 their product, and 8 and 9 are
// money amounts. A price of 12.5 and a quantity of 3 give 37.50 with two amount decimals.
void dlgSet_Dlg::enterSteps(int i)
{
    QLineEdit* b = box(i);
    b->setText(b->text().trimmed());
    if (spec_ && spec_->goodsLine) {
        const auto amount = [this] {
            const Decimal value = Decimal::leadingNumber(box(6)->text()) * Decimal::leadingNumber(box(5)->text());
            box(7)->setText(formatNumber(value, decimalsSetting("FDecimalJE")));
        };
        try {
            if (i == 0) {
                b->setText(b->text().remove(u'\r').remove(u'\n'));
                LookUpGoodsCode(b->text());
            } else if (i == 5) {
                b->setText(formatNumber(Decimal::leadingNumber(b->text()), decimalsSetting("FDecimalSnprc")));
                amount();
            } else if (i == 6) {
                b->setText(formatNumber(Decimal::leadingNumber(b->text()), decimalsSetting("FDecimalQty")));
                amount();
            } else if (i == 8 || i == 9) {
                b->setText(formatNumber(Decimal::leadingNumber(b->text()), decimalsSetting("FDecimalJE")));
            }
        } catch (const DecimalRangeError&) {
            // A number beyond every amount, or a price and quantity whose amount is: the box keeps
            // what was typed and the focus.
            ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
            // Returning here skips the move to the next control, so the user stays on the number
            // that has to be corrected.
            FocusSlot(i);
            return;
        }
    }
    FocusControlCode(enterOf(b));
    ResetChanged(b);
}

// Fills the ten slots of a goods line from the stock table. A blank code clears the line and
// counts as success; an unknown code clears it and returns false; a database error returns false
// and leaves the boxes as they are.
bool dlgSet_Dlg::LookUpGoodsCode(const QString& code)
{
    const QString wanted = code.trimmed();
    const auto clearAll = [this] {
        for (int i = 0; i < 10; ++i) box(i)->clear();
    };
    bool result = true;
    if (wanted.isEmpty()) {
        clearAll();
        lookedUpCode_.clear();
    } else {
        try {
            Connection& c = AisConnection();
            Recordset rs = c.query(QStringLiteral("SELECT * FROM Goods_Stock WHERE FIncode = ?"), {wanted});
            // The item code takes precedence, and the barcode is tried only when no code matches.
            // Either way slot 0 ends up with the item's own code.
            if (rs.isEmpty()) rs = c.query(QStringLiteral("SELECT * FROM Goods_Stock WHERE FBarCode = ?"), {wanted});
            if (rs.isEmpty()) {
                ui::MsgBox(QStringLiteral("此商品编码不存在！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
                clearAll();
                lookedUpCode_.clear();
                result = false;
            } else {
                const QString found = rs.text(QStringLiteral("FIncode"));
                // The same item again (Enter in the code of a line being edited): the line keeps its
                // own clock length, price, quantity, amount and commissions.
                const bool same = !lookedUpCode_.isEmpty() && found.compare(lookedUpCode_, Qt::CaseInsensitive) == 0 &&
                                  !box(1)->text().isEmpty();
                box(0)->setText(found);
                box(1)->setText(rs.text(QStringLiteral("FName")));
                box(2)->setText(rs.text(QStringLiteral("FUnit")));
                box(4)->setText(rs.text(QStringLiteral("FGoodsProperty")));
                if (!same) {
                    const auto number = [&](const char* column) {
                        return rs.decimal(QString::fromLatin1(column)).toString();
                    };
                    box(3)->setText(number("FBellMinutes"));
                    box(5)->setText(number("FSnprc"));
                    // A newly chosen item starts with quantity 1, which is why the amount in slot
                    // 7 is simply the price.
                    box(6)->setText(QStringLiteral("1"));
                    box(7)->setText(number("FSnprc"));
                    box(8)->setText(number("FJSMoney"));
                    box(9)->setText(number("FFWSMoney"));
                }
                lookedUpCode_ = found;
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("查找商品"));
            result = false;
        }
    }
    for (QLineEdit* b : boxes_) ResetChanged(b);
    return result;
}

void dlgSet_Dlg::lookupButton()
{
    if (!spec_ || !spec_->goodsLine || cmd_[2]->isHidden()) return;
    std::optional<QString> code;
    if (goodsPicker()) {
        code = goodsPicker()(box(0)->text().trimmed());
    } else {
        // Also after a failed load the list hands back the code of its current row, which is looked up.
        code = OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), box(0)->text().trimmed(), QString(), this)
                   .Code;
    }
    repaint();
    // No code means the choice was cancelled, and the line stays untouched; that differs from an
    // empty code, which clears it.
    if (!code) return;
    // After a hit the price is next, since the slots before it have just been filled; otherwise
    // the user returns to the code.
    if (LookUpGoodsCode(*code)) FocusSlot(5);
    else FocusSlot(0);
}

// Trims the slots and checks them in order: required fields, number size, price times quantity,
// ranges, and last the kind's own check. The first failure shows its message and ends the run.
// Some checks also set refusedSlot_; the others leave it, so okClicked() then focuses slot 0.
bool dlgSet_Dlg::ValidateRecordFields()
{
    for (int i = 0; i < fieldCount_; ++i) box(i)->setText(box(i)->text().trimmed());
    if (!spec_) return false;
    const auto refuse = [](const QString& message) {
        ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        return false;
    };
    for (const auto& [slot, message] : spec_->required)
        if (box(slot)->text().isEmpty()) return refuse(message);
    // A number beyond every amount is refused at its box, whatever the kind.
    const auto outOfRange = [&](int slot) {
        refuse(DecimalRangeError::message());
        refusedSlot_ = slot;
        return false;
    };
    for (int i = 0; i < fieldCount_; ++i)
        if (!HoldsNumberWithinAmounts(box(i))) return outOfRange(i);
    if (spec_->goodsLine) {
        // The product is computed only for the exception it throws when it is too large; both
        // factors may be acceptable on their own.
        try {
            (void)(NumberFieldValue(box(5)->text()) * NumberFieldValue(box(6)->text()));
        } catch (const DecimalRangeError&) {
            return outOfRange(6);
        }
    }
    for (const RangeCheck& r : spec_->ranges) {
        const QString text = box(r.slot)->text();
        if (text.isEmpty()) continue;
        bool ok = false;
        // Either bound may be missing, and a value equal to a bound passes. Empty slots were
        // skipped above, so a range does not make a field required.
        const double value = text.toDouble(&ok);
        // Only a number is held to the range: "." or "-" as typed goes back unchecked.
        if (ok && ((r.min && value < *r.min) || (r.max && value > *r.max))) return refuse(r.message);
    }
    if (spec_->check) {
        const auto [message, slot] = spec_->check(*this);
        if (!message.isEmpty()) {
            refuse(message);
            refusedSlot_ = slot;
            return false;
        }
    }
    return true;
}

// The single way to confirm, reached from the button, F2, Enter on the button and accept().
// Nothing is written to args_ until validation has passed, so a refused record leaves the caller's
// values alone.
void dlgSet_Dlg::okClicked()
{
    // In browse mode the button is hidden, so the keyboard cannot save there either.
    if (cmd_[0]->isHidden() || !cmd_[0]->isEnabled()) return;
    refusedSlot_ = 0;
    if (!ValidateRecordFields()) {
        FocusSlot(refusedSlot_);
        return;
    }
    if (spec_ && spec_->loginPassword) {
        // The login password leaves as its stored form: a new one hashed, a blank one the marker.
        QLineEdit* slot = box(fieldCount_ - 1);
        QLineEdit* typed = passwords_.value(0);
        if (passwordEdited_ && typed) slot->setText(HashPassword(typed->text()));
        else if (slot->text().isEmpty()) slot->setText(HashPassword(QString()));
    }
    for (int i = 0; i < fieldCount_; ++i) args_.setValue(i, box(i)->text());
    args_.Kind = QStringLiteral("OK");
    // Calls the base class directly: this class's accept() leads back here and would recurse
    // without end.
    QDialog::accept();
}

void dlgSet_Dlg::accept() { okClicked(); }

void dlgSet_Dlg::reject()
{
    args_.Kind = QStringLiteral("CANCEL");
    QDialog::reject();
}

// Every way of closing passes through here. A Kind that still holds the kind word becomes CANCEL,
// while OK, CANCEL and a load ERROR are kept.
void dlgSet_Dlg::done(int r)
{
    if (args_.Kind != u"OK" && args_.Kind != u"CANCEL" && args_.Kind != u"ERROR") args_.Kind = QStringLiteral("CANCEL");
    QDialog::done(r);
}

bool dlgSet_Dlg::event(QEvent* e)
{
    // Becoming the active window puts the focus on the first slot; coming back from a window
    // opened over the dialog (a message box, the goods picker) keeps it where the dialog put it.
    if (e->type() == QEvent::WindowDeactivate) {
        // Remembers whether the focus went to another modal window of the program, so that
        // WindowActivate can tell a return from a message box from a fresh activation.
        const QWidget* modal = QApplication::activeModalWidget();
        underOwnWindow_ = modal && modal != this;
    }
    if (e->type() == QEvent::WindowActivate) {
        if (!underOwnWindow_) FocusSlot(0);
        underOwnWindow_ = false;
    }
    // Accepting ShortcutOverride makes Qt deliver the key as an ordinary key press instead of a
    // shortcut. The action runs on KeyPress alone, otherwise one stroke would trigger it twice. F1
    // is swallowed without effect.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F3) {
            if (e->type() == QEvent::KeyPress) {
                if (key == Qt::Key_F2 && !cmd_[0]->isHidden() && cmd_[0]->isEnabled()) okClicked();
                if (key == Qt::Key_F3 && !cmd_[2]->isHidden() && cmd_[2]->isEnabled()) lookupButton();
            }
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

// Handles keys for the OK button, the text boxes and the widgets laid over them; returning true
// takes the key away from the control. The tests go from general to specific, so the function keys
// work wherever a watched control has the focus.
bool dlgSet_Dlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    // The function keys belong to the form, whatever has the focus.
    if (key == Qt::Key_F1 || key == Qt::Key_F2 || key == Qt::Key_F3) {
        if (key == Qt::Key_F2 && !cmd_[0]->isHidden() && cmd_[0]->isEnabled()) okClicked();
        if (key == Qt::Key_F3 && !cmd_[2]->isHidden() && cmd_[2]->isEnabled()) lookupButton();
        return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == cmd_[0]) {
        if (enter) {
            okClicked();
            return true;
        }
        return false;
    }
    if (auto* b = qobject_cast<QLineEdit*>(watched); b && boxes_.contains(b)) {
        // Keys that produce no text, such as the arrows, pass through, so the kind's forbidden
        // characters block typing but not moving about.
        if (!spec_ || spec_->forbidden.isEmpty() || ke->text().isEmpty()) return false;
        return spec_->forbidden.contains(ke->text());
    }
    // The control a key came to (the line edit of a list counts as its list).
    QObject* control = watched;
    if (!overOf_.contains(control) && watched->parent() && overOf_.contains(watched->parent())) control = watched->parent();
    if (!overOf_.contains(control)) return QDialog::eventFilter(watched, event);
    const OverSpec& o = spec_->overs[overOf_.value(control)];
    auto* w = static_cast<QWidget*>(control);
    if (o.widget == Widget::Chk || o.widget == Widget::Password) {
        if (enter) {
            FocusControlCode(enterOf(w));
            return true;
        }
        return false;
    }
    // Tab and Shift+Tab move on and Esc cancels, from a list as from any control.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape) return false;
    auto* list = static_cast<SlotCombo*>(w);
    // Down moves on like Enter and does not open or step the list; stepping is done with Left and
    // Right.
    if (enter || key == Qt::Key_Down) {
        FocusControlCode(enterOf(w));
        return true;
    }
    const bool step = key == Qt::Key_Left || key == Qt::Key_Right;
    if (step && !list->locked) {
        // A list that shows its passed value as text steps from the entry of that text.
        int from = list->currentIndex();
        if (from < 0 && list->isEditable()) from = list->findText(list->currentText());
        const int next = std::clamp(from + (key == Qt::Key_Left ? -1 : 1), 0, list->count() - 1);
        if (list->count() > 0 && next != from) {
            list->setCurrentIndex(next);
            // setCurrentIndex() does not emit activated, so it is sent by hand; a step with the
            // arrow key then counts as a pick and, for a goods class, refills the subclasses.
            Q_EMIT list->activated(next);
        }
        return true;
    }
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (o.widget == Widget::Cbo2) return false;
        // Only the class and subclass lists of goods kinds can be emptied with these keys.
        // Clearing the class is not a pick and triggers no refill, so the subclass list is emptied
        // here as well. In other Cbo lists the key is swallowed.
        if (isGoodsKind() && (o.index == 0 || o.index == 1) && !list->locked) {
            list->setCurrentIndex(-1);
            list->setEditText(QString());
            if (o.index == 0 && cbo(1)) {
                cbo(1)->clear();
                cbo(1)->setEditText(QString());
            }
        }
        return true;
    }
    return true;  // typing is not taken
}

} // namespace salon

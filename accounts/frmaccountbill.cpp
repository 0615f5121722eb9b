/*
 * Builds and runs what two bill forms have in common: a partner row, a note box, toolbar handling
 * and function keys. A derived form calls beginBody, adds its own boxes, then calls endBody. Text
 * typed or chosen in the name box raises partnerNameChanged_; leaving the box or pressing a moving
 * key runs checkPartnerName, which has FindCust bring number and name into line and clears the
 * flag. Toolbar keys handled here save, print or locate, and the others go on to BillForm.
 */
#include "frmaccountbill.h"

#include "aisconnection.h"
#include "entryfields.h"
#include "globals.h"
#include "lookups.h"
#include "masterlistargs.h"
#include "settings.h"
#include "uiseam.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon::accounts {
namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

FrmAccountBill::FrmAccountBill(BillFormArgs& args, QWidget* parent) : BillForm(args, parent) {}

// With two decimals "12.345" becomes "12.35", while "0.004" rounds to zero and comes back empty.
// Callers can therefore test for an empty text to recognise a zero amount.
QString FrmAccountBill::amountText(const QString& text)
{
    // The amount as its format shows it (a half away from zero); one that shows as 0 is emptied.
    const int places = std::clamp(int(GetAisSetting(S("FDecimalJE")).toInt()), 0, 4);
    const Decimal shown = Decimal::leadingNumber(text).roundedHalfUp(places);
    if (shown.isZero()) return {};
    return shown.toString(places);
}

// Must run before endBody and before anything uses bodyLayout(), because the layout is created
// here. The partner row takes row 0 of the returned grid, and the grid's parent widget is the
// frame.
QGridLayout* FrmAccountBill::beginBody(const QString& name, int width, int height, int nameNext, int nameBack)
{
    setObjectName(name);
    setFixedSize(width, height);
    bodyLayout_ = new QVBoxLayout(body());
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(body());
    frame->setObjectName(S("Frame_0"));
    auto* grid = new QGridLayout(frame);
    addPartnerRow(frame, grid, 0, nameNext, nameBack);
    // Up from the period box ends the walk; the period button, outside the walk, goes to the serial
    // number.
    setCodes(field(1), 501, -1);
    if (QToolButton* period = findChild<QToolButton*>(S("CmdPeriod"))) setCodes(period, 0, 0);
    bodyLayout_->addWidget(frame);
    return grid;
}

// The stretch comes last and takes the spare height, so a frame added to the body layout after
// this call would land below the gap.
void FrmAccountBill::endBody(const QString& frameName, const char* caption, int next, int prev)
{
    auto* noteFrame = new QGroupBox(body());
    noteFrame->setObjectName(frameName);
    auto* row = new QHBoxLayout(noteFrame);
    row->addWidget(new QLabel(S(caption), noteFrame));
    row->addWidget(addField(7, S("FNote"), noteFrame, next, prev));
    bodyLayout_->addWidget(noteFrame);
    bodyLayout_->addStretch();
}

void FrmAccountBill::addPartnerRow(QWidget* parent, QGridLayout* grid, int row, int nameNext, int nameBack)
{
    partnerNoLabel_ = new QLabel(parent);
    partnerNoLabel_->setObjectName(S("lblDW_no"));
    grid->addWidget(partnerNoLabel_, row, 0);
    // No data column is given here because it depends on the bill kind; a derived form can set it
    // later with setDataField.
    grid->addWidget(addField(5, QString(), parent, 9, 4), row, 1);
    partnerNameLabel_ = new QLabel(S("客户名称："), parent);
    partnerNameLabel_->setObjectName(S("lblDW_name"));
    grid->addWidget(partnerNameLabel_, row, 2);
    partnerName_ = new QComboBox(parent);
    partnerName_->setObjectName(S("DBCombo_0"));
    partnerName_->setEditable(true);
    partnerName_->setInsertPolicy(QComboBox::NoInsert);
    partnerName_->setMinimumWidth(150);
    setCodes(partnerName_, nameNext, nameBack);
    grid->addWidget(partnerName_, row, 3);
    partnerButton_ = new QPushButton(S("…"), parent);
    partnerButton_->setObjectName(S("Cmd_2"));
    partnerButton_->setToolTip(S("打开客户设置"));
    partnerButton_->setFixedWidth(24);
    // In a dialog an auto-default button can be pressed by Enter, which this form uses to move
    // between boxes.
    partnerButton_->setAutoDefault(false);
    setCodes(partnerButton_, 6, 600);
    grid->addWidget(partnerButton_, row, 4);
    connect(partnerButton_, &QPushButton::clicked, this, [this] { partnerButton(); });
    // textEdited fires for typing only, not for setEditText, so names written by the program do
    // not count as changes and start no look-up.
    connect(partnerName_->lineEdit(), &QLineEdit::textEdited, this, [this] { partnerNameChanged_ = true; });
    // Choosing a list entry is checked at once instead of on leaving the box. A locked box, as on
    // a browsed bill, ignores the choice.
    connect(partnerName_, &QComboBox::activated, this, [this] {
        if (isLocked(partnerName_)) return;
        partnerNameChanged_ = true;
        checkPartnerName();
    });
    partnerName_->lineEdit()->installEventFilter(this);
}

// The flag is dropped before the look-up, so the focus lost to FindCust's message box does not
// start a second check. A refusal raises it again: after an unknown name the box is already empty
// and the next check passes, while after a database error the text is still there and is queried
// again.
bool FrmAccountBill::checkPartnerName()
{
    if (!partnerNameChanged_) return true;
    partnerNameChanged_ = false;
    beforePartnerLookUp();
    const bool ok = FindCust(S("FName"), partnerName_->currentText().trimmed());
    if (!ok) partnerNameChanged_ = true;
    return ok;
}

bool FrmAccountBill::eventFilter(QObject* watched, QEvent* event)
{
    if (partnerName_ && (watched == partnerName_ || watched == partnerName_->lineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            auto* e = static_cast<QKeyEvent*>(event);
            const bool move = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Up
                || e->key() == Qt::Key_Down || e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6;
            // Returning true swallows the key, so the focus stays in the box when the name is
            // refused. An unchanged name passes without a query.
            if (move && e->modifiers() == Qt::NoModifier && !checkPartnerName()) return true;
        } else if (event->type() == QEvent::FocusOut && partnerNameChanged_) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a popup such as the drop-down list is not
            // leaving the box, so the name is not checked then.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The check waits until the focus change is finished, since a message box or
                // setFocus inside it would interfere with the move under way. If a moving key has
                // already checked the name, the flag is down and nothing happens here.
                QTimer::singleShot(0, this, [this] {
                    if (!checkPartnerName()) partnerName_->setFocus();
                });
            }
        }
    }
    return BillForm::eventFilter(watched, event);
}

// Matches the trimmed value exactly and takes the first row found. An empty value is valid and
// clears both boxes; an unknown one clears both and returns false; a database error returns false
// but leaves the boxes as they are.
bool FrmAccountBill::FindCust(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    QString message;
    bool ok = true;
    if (v.isEmpty()) {
        field(5)->clear();
        partnerName_->setEditText({});
    } else {
        try {
            // The column is one of two names of ours, the table the kind's own.
            const Recordset r = AisConnection().query(S("SELECT FNo, FName FROM ") + partnerTable() + S(" WHERE ")
                                                          + (column.toUpper() == u"FNAME" ? S("FName") : S("FNo")) + S(" = ?"),
                                                      {v});
            if (!r.isEmpty()) {
                if (field(5)->text() != r.text(S("FNo"))) field(5)->setText(r.text(S("FNo")));
                if (partnerName_->currentText() != r.text(S("FName"))) partnerName_->setEditText(r.text(S("FName")));
            } else {
                message = S("没有此") + (partnerTable().toUpper() == u"MMCUST" ? S("供应商") : S("客户")) + S("！");
                field(5)->clear();
                partnerName_->setEditText({});
                ok = false;
            }
        } catch (const DbError& e) {
            message = e.description();
            ok = false;
        }
    }
    // Number and name now agree, so both change flags go down; otherwise leaving the other box
    // would repeat the look-up. This is done before the message box, which takes the focus away.
    setChanged(field(5), false);
    partnerNameChanged_ = false;
    if (!message.isEmpty()) ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical, S("规则检测"));
    return ok;
}

void FrmAccountBill::SetModeCaption()
{
    // The button found under the key 保存 has two roles: it reads 保存 while a bill is being added and
    // 开单 otherwise, matching the two branches in toolbarKey. The period button is off while
    // adding, since a new bill belongs to the current period.
    const bool adding = editState() == billform::EditState::Add;
    args_.Mode = adding ? billform::BillFormMode::New : billform::BillFormMode::Browse;
    setWindowTitle(kind().label + (adding ? S(" - 开单") : S(" - 浏览")));
    if (QAction* save = toolbarAction(S("保存"))) {
        save->setText(adding ? S("保存") : S("开单"));
        save->setToolTip(adding ? S("保存") + kind().billName : kind().billName + S("开单"));
    }
    if (QToolButton* period = findChild<QToolButton*>(S("CmdPeriod"))) period->setEnabled(!adding);
}

void FrmAccountBill::resetLists() { partnerName_->setEditText({}); }

void FrmAccountBill::ResetChanged()
{
    BillForm::ResetChanged();
    partnerNameChanged_ = false;
}

QString FrmAccountBill::closedYearText() const { return S("本帐套为往年数据，不能进行") + closedYearWork() + S("操作。"); }

void FrmAccountBill::functionKey(int key)
{
    if (key == Qt::Key_F3) {
        saveAndNew();
        SetModeCaption();
    } else if (key == Qt::Key_F4) {
        // F4 follows the button's state, so a disabled picker button cannot be bypassed from the
        // keyboard.
        if (partnerButton_->isEnabled()) partnerButton();
    }
}

QString FrmAccountBill::helpText() const
{
    return S("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\rF6       向上");
}

ToolbarButton FrmAccountBill::toolbarButton(const QString& key) const
{
    static const QHash<QString, QString> tips{{S("上一张"), S("指向上一张单据")}, {S("下一张"), S("指向下一张单据")},
                                              {S("定位"), S("快速定位单据")},     {S("保存"), S("保存单据")},
                                              {S("打印"), S("打印单据")},         {S("往来帐"), S("调阅往来帐")},
                                              {S("类型"), S("类型设置")},         {S("关闭"), S("关闭")}};
    ToolbarButton button = BillForm::toolbarButton(key);
    // A key without an entry in the table, such as 钱箱, keeps the tip from BillForm.
    button.tip = tips.value(key, button.tip);
    // The drop-down entries of 定位 and 打印.
    if (key == u"定位") button.menu = {{S("首张单"), S("首张单")}, {S("末张单"), S("末张单")}, {S("指定单号"), S("定位")}};
    if (key == u"打印") button.menu = {{S("单据打印"), S("打印")}, {S("页面设置"), S("页面")}};
    if (key == u"钱箱") button.caption = S("钱箱");
    if (key == u"打印") button.caption = S(" 打印 ");
    return button;
}

void FrmAccountBill::loadLists()
{
    partnerName_->clear();
    try {
        Connection& c = AisConnection();
        partnerName_->addItems(partnerTable().toUpper() == u"MMCUST" ? SupplierNames(c) : ClientNames(c));
    } catch (const DbError&) {
        // The list stays empty; the look-up by name still answers.
    }
    // Adding entries to an empty combo box selects the first one, which would show a partner
    // nobody chose.
    partnerName_->setEditText({});
}

void FrmAccountBill::toolbarKey(const QString& key)
{
    if (key == u"保存") {
        // While browsing, 保存 only starts a new bill. While adding, it saves, prints if the setting
        // asks for it, and then starts the next bill; printing has to come first because the new
        // bill empties the form. A failed save leaves the entries in place.
        if (editState() == billform::EditState::Browse) {
            newBillFromBrowse();
        } else if (SaveBill()) {
            if (GetAisSetting(S("FSalesPrintFlag")).toString() == u"保存后打印") PrintBill();
            newBillFromBrowse();
        }
    } else if (key == u"打印" && editState() == billform::EditState::Add) {
        // An unsaved bill is saved before it is printed, and a refused save prints nothing.
        // Printing a browsed bill is left to BillForm.
        if (SaveBill()) {
            PrintBill();
            newBillFromBrowse();
        }
    } else if (key == u"定位") {
        locate();
    } else {
        BillForm::toolbarKey(key);
    }
}

// The argument record is shared by all pickers. Result is cleared so that an OK left by an earlier
// pick is not taken for this one, and the caller reads the chosen row from the same record before
// another picker is opened.
bool FrmAccountBill::pick(const QString& kind, const QString& pick1, const QString& mode)
{
    MasterListArgs& a = MasterListArgsRecord();
    a.Kind = kind;
    a.Mode = mode;
    a.Pick1 = pick1;
    a.Result.clear();
    OpenMasterList(a, this);
    return a.Result.contains(S("OK"));
}

std::optional<QString> FrmAccountBill::askNumber(const QString& prompt)
{
    const auto answer = ui::InputBox(prompt, S("查找指定") + kind().billName, {}, false, QPointF(1.0 / 3, 0.5));
    // Cancelling and confirming a blank box are treated alike.
    if (!answer || answer->trimmed().isEmpty()) return std::nullopt;
    return answer->trimmed();
}

} // namespace salon::accounts

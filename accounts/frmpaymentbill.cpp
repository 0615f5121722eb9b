/*
 * Drives one form for two kinds of bill, other income and expenses, and hands the entered values
 * to the posting as one IncomeExpenseBill. kindOf sets info_ from the bill name, and the captions,
 * lists, pickers and checks branch on it, so it has to run before them. The numbered text boxes
 * are what gets saved: the type and handler lists copy their text into boxes 10 and 9, while
 * FindDept puts the department's number into box 12. On saving, checkBody settles a pending
 * department and refuses incomplete input, and postBill then reads the boxes.
 */
#include "frmpaymentbill.h"

#include "aisconnection.h"
#include "entryfields.h"
#include "globals.h"
#include "lookups.h"
#include "masterlistargs.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace salon::accounts {
namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

FrmPaymentBill::FrmPaymentBill(BillFormArgs& args, QWidget* parent) : FrmAccountBill(args, parent)
{
    QGridLayout* g = beginBody(S("FrmPaymentBill"), 640, 400, 502, 5);
    QWidget* frame = g->parentWidget();
    // The first code given to a box or list is where Enter leads, the second where the back move
    // leads. From the type list (502) the walk goes on to the department (503), the amount (6),
    // the cash part (11) and the note (7), so a control put in between needs the codes of both
    // neighbours changed.
    setCodes(field(5), 600, 0);
    setCodes(partnerButton_, 502, 600);
    partnerButton_->setToolTip(S("v"));
    // The word box stands in the walk between the (hidden) word list and the bill number.
    setCodes(field(2), 3, 501);
    setCodes(wordList(), 2, 1);
    setCodes(field(3), 4, 2);  // back from the number to the word box

    typeLabel_ = new QLabel(frame);
    typeLabel_->setObjectName(S("LblType"));
    g->addWidget(typeLabel_, 1, 0);
    type_ = addCombo(2, 10, frame, 503, 600);
    // Editable, but without insertion: a type typed by hand goes onto the bill as text and does
    // not become an entry of the list.
    type_->setEditable(true);
    type_->setInsertPolicy(QComboBox::NoInsert);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(type_, 1);
    g->addLayout(typeRow, 1, 1);
    g->addWidget(new QLabel(S("部    门："), frame), 1, 2);
    dept_ = addCombo(3, 12, frame, 6, 502);
    dept_->setEditable(true);
    dept_->setInsertPolicy(QComboBox::NoInsert);
    g->addWidget(dept_, 1, 3);
    typeButton_ = new QPushButton(S("..."), frame);
    typeButton_->setObjectName(S("Cmd_4"));
    typeButton_->setFixedWidth(24);
    typeButton_->setAutoDefault(false);
    setCodes(typeButton_, 0, 0);
    typeRow->addWidget(typeButton_);
    connect(typeButton_, &QPushButton::clicked, this, &FrmPaymentBill::typeButton);

    amountLabel_ = new QLabel(frame);
    amountLabel_->setObjectName(S("lblJE"));
    g->addWidget(amountLabel_, 2, 0);
    g->addWidget(addField(6, S("FAmount"), frame, 11, 503), 2, 1);
    g->addWidget(new QLabel(S("现金结算："), frame), 2, 2);
    g->addWidget(addField(11, S("FGathering"), frame, 7, 6), 2, 3);
    QFont big = field(6)->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    for (int i : {6, 11}) {
        field(i)->setFont(big);
        field(i)->setAlignment(Qt::AlignRight);
    }
    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel(S("挂帐"), frame));
    onAccount_ = new QLineEdit(frame);
    onAccount_->setObjectName(S("Text1"));
    onAccount_->setReadOnly(true);
    onAccount_->setFocusPolicy(Qt::NoFocus);
    onAccount_->setStyleSheet(S("color: red;"));
    account->addWidget(onAccount_);
    g->addLayout(account, 3, 3);
    endBody(S("Frame2"), "备    注：", 9, 11);

    addMakerBox(8, S("F制单人"), 9, 7);
    footer()->addWidget(new QLabel(S("经办人"), this), 0, 4);
    handler_ = addCombo(4, 9, this, 701, 8);
    // 保存并新增 goes back to the handler's list.
    setCodes(button(1), 703, 504);
    footer()->addWidget(handler_, 0, 5);
    footer()->addWidget(addField(9, S("F经办人"), this, 504, 8), 0, 6);
    setTabless(field(9));
    // The department list shows names while the bill stores a number, and the type is saved from
    // its box rather than from its list, so both values are kept in hidden boxes for postBill.
    addField(10, S("FType"), hiddenFrame(), 0, 0);
    addField(12, S("FDeptNo"), hiddenFrame(), 0, 0);
    setTabless(field(10));
    addCombo(0, -1, hiddenFrame(), 0, -1);

    // currentTextChanged comes for typed text, for a choice and for text set by code, so box 10
    // follows the type list however it changes. It does not come when the text stays the same, so
    // code that needs a certain value in box 10 sets the box as well.
    connect(type_, &QComboBox::currentTextChanged, this, [this](const QString& t) { field(10)->setText(t); });
    connect(handler_, &QComboBox::currentTextChanged, this, [this](const QString& t) { field(9)->setText(t); });
    // activated comes only from the user's choice, so filling or resetting the list by code starts
    // no query.
    connect(dept_, &QComboBox::activated, this, [this] { FindDept(S("FName"), dept_->currentText()); });
    // Editing also finishes when the list merely loses the focus. The comparison with deptName,
    // the text FindDept last left in the list, keeps an unchanged department from being queried
    // again.
    connect(dept_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!isLocked(dept_) && dept_->currentText().trimmed() != field(12)->property("deptName").toString())
            FindDept(S("FName"), dept_->currentText());
    });
}

// Besides describing the kind, this const method sets the mutable info_ on which the other
// overrides rely. An unknown name gives no kind and leaves info_ null, which partnerTable and
// browseWord allow for, while loadExtra, loadLists and checkBody need it set.
std::optional<BillKind> FrmPaymentBill::kindOf(const QString& billName) const
{
    info_ = CashBillKindOf(billName);
    if (!info_) return std::nullopt;
    return AccountBillKind(billName, *info_, info_->word);
}

QStringList FrmPaymentBill::toolbarKeys() const
{
    return {S("上一张"), S("下一张"), S("定位"), S("|"), S("保存"), S("打印"), S("类型"), S("|"), S("关闭")};
}

void FrmPaymentBill::loadExtra()
{
    BillForm::loadExtra();
    // Both bill tables name the partner column FClientNo, so the supplier of an expense is found
    // under it too.
    setDataField(field(5), S("FClientNo"));
    // Enter goes from the date to the serial number, and from there to the partner.
    setCodes(field(4), 0, 3);
    setCodes(field(0), 5, 4);
    if (info_->income) {
        partnerNoLabel_->setText(S("客户编号："));
        partnerNameLabel_->setText(S("客户名称："));
        amountLabel_->setText(S("收入金额："));
        typeLabel_->setText(S("收入类型："));
        typeButton_->setToolTip(S("收入类型设置"));
    } else {
        partnerNoLabel_->setText(S("服务商码："));
        partnerNameLabel_->setText(S("服务商名："));
        amountLabel_->setText(S("支出金额："));
        typeLabel_->setText(S("支出类型："));
        typeButton_->setToolTip(S("支出类型设置"));
    }
}

void FrmPaymentBill::fillList(QComboBox* list, QStringList (*read)(Connection&))
{
    list->clear();
    try {
        list->addItems(read(AisConnection()));
    } catch (const DbError&) {
        // A list that cannot be read stays empty without a message: the form opens all the same.
    }
    // Qt selects the first entry when an empty list is filled. Without this step a new bill would
    // start with the first type or department on show, and the signals would keep that type in box
    // 10.
    list->setCurrentIndex(-1);
}

void FrmPaymentBill::loadLists()
{
    FrmAccountBill::loadLists();
    fillList(type_, info_->income ? IncomeTypeNames : PayoutTypeNames);
    fillList(dept_, DepartmentNames);
    fillList(handler_, EmployeeNames);
}

void FrmPaymentBill::newBillBody()
{
    field(9)->hide();
    handler_->show();
    // Box 9 is not cleared with the others, since its text is what picks the handler again below.
    for (int i : {5, 6, 7, 10, 11, 12}) field(i)->clear();
    type_->setEditText({});
    dept_->setEditText({});
    partnerName()->setEditText({});
    onAccount_->clear();
    // A new bill keeps the handler of the bill before.
    if (!field(9)->text().isEmpty()) handler_->setCurrentIndex(handler_->findText(field(9)->text()));
}

// Browsing shows the stored handler as plain text, so a name that is not in the employee list can
// still be read. newBillBody swaps the two controls back.
void FrmPaymentBill::browseBody()
{
    field(9)->show();
    handler_->hide();
}

void FrmPaymentBill::resetLists()
{
    FrmAccountBill::resetLists();
    for (QComboBox* list : {type_, dept_, handler_}) list->setCurrentIndex(-1);
    type_->setEditText({});
    dept_->setEditText({});
    onAccount_->clear();
}

void FrmPaymentBill::lockLists(bool locked)
{
    for (QComboBox* list : {type_, dept_, handler_, partnerName()}) LockList(list, locked);
}

void FrmPaymentBill::showBody(const Recordset& row)
{
    field(5)->setText(row.text(S("FClientNo")));
    field(6)->setText(row.decimal(S("FAmount")).toString());
    field(7)->setText(row.text(S("FNote")));
    field(9)->setText(row.text(S("F经办人")));
    field(10)->setText(row.text(S("FType")));
    type_->setEditText(row.text(S("FType")));
    field(11)->setText(row.decimal(S("FGathering")).toString());
    field(12)->setText(row.text(S("FDeptNo")));
    // onAccount works from boxes 6 and 11, so it has to follow the filling of both.
    onAccount();
    FindCust(S("FNO"), field(5)->text());
    // The bill holds only the department's number, and FindDept fetches the name for the list. A
    // number without a row in MMDept brings the message and empties box 12.
    FindDept(S("FNO"), field(12)->text());
}

// Looks a department up by name or by number and sets the list and box 12 together. An empty value
// is no error: it clears both and returns true.
bool FrmPaymentBill::FindDept(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    QString message;
    bool ok = true;
    if (v.isEmpty()) {
        field(12)->clear();
        dept_->setEditText({});
    } else {
        try {
            // The column argument only chooses between two fixed names, anything but FName meaning
            // the number, and the value is bound, so neither text becomes part of the SQL.
            const Recordset r = AisConnection().query(
                S("SELECT FNo, FName FROM MMDept WHERE ") + (column.toUpper() == u"FNAME" ? S("FName") : S("FNo")) + S(" = ?"), {v});
            if (!r.isEmpty()) {
                field(12)->setText(r.text(S("FNo")));
                dept_->setEditText(r.text(S("FName")));
            } else {
                message = S("没有此部门！");
                field(12)->clear();
                dept_->setEditText({});
                ok = false;
            }
        } catch (const DbError& e) {
            message = e.description();
            ok = false;
        }
    }
    // Recorded before the message appears: the message box takes the focus, which finishes the
    // editing of the list, and its handler would otherwise see a differing text and look it up
    // again.
    field(12)->setProperty("deptName", dept_->currentText().trimmed());
    if (!message.isEmpty()) ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical, S("规则检测"));
    return ok;
}

bool FrmPaymentBill::eventFilter(QObject* watched, QEvent* event)
{
    // The form's move keys check a department typed and not yet looked up; a refusal keeps the focus.
    if (dept_ && (watched == dept_ || watched == dept_->lineEdit()) && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const bool move = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Up
            || e->key() == Qt::Key_Down || e->key() == Qt::Key_F5 || e->key() == Qt::Key_F6;
        // FindDept stands last because it queries and may show a message; it runs only for a plain
        // move key in an unlocked list whose text has changed. Returning true swallows the key, so
        // the base class never makes the move.
        if (move && e->modifiers() == Qt::NoModifier && !isLocked(dept_)
            && dept_->currentText().trimmed() != field(12)->property("deptName").toString()
            && !FindDept(S("FName"), dept_->currentText()))
            return true;
    }
    return FrmAccountBill::eventFilter(watched, event);
}

void FrmPaymentBill::onAccount()
{
    const Decimal cash = Decimal::leadingNumber(field(11)->text());
    // The rest is the amount less the cash part taken without its sign. Amount 500 and cash 300
    // give 300 - 500 = -200, shown as 200; cash of 500 or more leaves the box empty.
    const Decimal d = (cash < Decimal() ? -cash : cash) - Decimal::leadingNumber(field(6)->text());
    onAccount_->setText(d < Decimal() ? amountText((-d).toString()) : QString());
}

std::optional<bool> FrmPaymentBill::validateBox(int index, QLineEdit* box)
{
    try {
        switch (index) {
        case 5:
            return FindCust(S("FNO"), box->text());
        case 6:
            box->setText(amountText(box->text()));
            // A new amount counts as fully settled in cash until told otherwise, so it overwrites
            // a cash part typed earlier. Typing 500 sets the cash to 500 with nothing on account;
            // a cash part of 300 entered afterwards leaves 200.
            field(11)->setText(box->text());
            onAccount();
            return true;
        case 11:
            onAccount();
            box->setText(amountText(box->text()));
            return true;
        default:
            return std::nullopt;
        }
    } catch (const DecimalRangeError& e) {
        // A number outside the decimal range is thrown by the conversions above; the box is
        // emptied so that the bad text cannot reach postBill.
        ui::MsgBox(QString::fromUtf8(e.what()), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
        box->clear();
        return false;
    }
}

bool FrmPaymentBill::checkBody()
{
    // A department typed but not yet looked up is looked up now.
    if (field(12)->text().isEmpty() && !dept_->currentText().trimmed().isEmpty() && !FindDept(S("FName"), dept_->currentText()))
        return false;
    // The department is optional unless this setting demands it. The look-up above has to come
    // first, since it may only now have filled box 12.
    if (GetAisSetting(S("FInputDeptRule")).toString() == u"必须输入" && field(12)->text().isEmpty()) {
        ui::MsgBox(S("部门没有指定！"), ui::Buttons::Ok, ui::Icon::Critical);
        dept_->setFocus();
        return false;
    }
    // Only an empty box is caught here; an amount of zero is refused by PostIncomeExpenseBill.
    if (field(6)->text().isEmpty()) return refuseBox(S("金额不能为零！"), 6);
    if (field(8)->text().isEmpty()) return refuseBox(S("制单人不能为空！"), 8);
    if (field(9)->text().trimmed().isEmpty()) {
        ui::MsgBox(S("经办人不能为空！"), ui::Buttons::Ok, ui::Icon::Critical);
        // Box 9 is hidden while a bill is entered, so the focus goes to the list that feeds it.
        handler_->setFocus();
        return false;
    }
    // The client rule binds the income kind only; this check lets an expense through without a
    // supplier.
    if (info_->income && field(5)->text().isEmpty() && GetAisSetting(S("FInputClientRule")).toString() == u"必须输入") {
        ui::MsgBox(S("单据客户未指定！"), ui::Buttons::Ok, ui::Icon::Critical);
        partnerName()->setFocus();
        return false;
    }
    return true;
}

BillSaveResult FrmPaymentBill::postBill()
{
    IncomeExpenseBill b;
    b.income = info_->income;
    b.period = field(1)->text().toInt();
    b.date = field(4)->text();
    b.partnerNo = field(5)->text();
    b.type = field(10)->text();
    b.amount = Decimal::leadingNumber(field(6)->text());
    b.cash = Decimal::leadingNumber(field(11)->text());
    b.deptNo = field(12)->text();
    // The name goes only into the note of the ledger rows; the bill's own row stores the number.
    b.deptName = dept_->currentText();
    b.note = field(7)->text();
    b.maker = field(8)->text();
    b.handler = field(9)->text();
    // The first attempt stores the serial and number on show (a number typed or stepped).
    b.shown = std::pair(billform::LeadingBillNumber(field(0)->text()), billform::LeadingBillNumber(field(3)->text()));
    return PostIncomeExpenseBill(AisConnection(), b);
}

void FrmPaymentBill::partnerButton()
{
    if (!pick(info_->income ? S("MMClient") : S("MMCust"), field(5)->text())) return;
    // pick leaves the choice in the shared MasterListArgsRecord, so it is read at once, before
    // another list can be opened.
    FindCust(S("FNO"), MasterListArgsRecord().Pick1);
    FocusByCode(502);
}

void FrmPaymentBill::typeButton()
{
    // The full list of the types, where types are added, changed and deleted.
    const bool chosen = pick(info_->income ? S("MMIngatherType") : S("MMPayoutType"), field(10)->text(), QString());
    // Tested before chosen, because types may have been edited in the list even when it was closed
    // without a choice.
    if (MasterListArgsRecord().Result.contains(S("UPDATE"))) {
        // The list reloaded; the type on show stays.
        const QString shown = type_->currentText();
        // Refilling empties the list's text and, through the signal, box 10; putting the saved
        // text back restores both.
        fillList(type_, info_->income ? IncomeTypeNames : PayoutTypeNames);
        type_->setEditText(shown);
    }
    if (!chosen) return;
    type_->setEditText(MasterListArgsRecord().Pick1);
    FocusByCode(502);
}

void FrmPaymentBill::typePicker()
{
    // The type picker: a type chosen while entering is the bill's.
    if (pick(info_->income ? S("MMINGATHERTYPE") : S("MMPAYOUTTYPE"), field(10)->text())
        && editState() == billform::EditState::Add) {
        field(10)->setText(MasterListArgsRecord().Pick1);
        type_->setEditText(MasterListArgsRecord().Pick1);
        setChanged(field(10), false);
        FocusByCode(503);
    } else {
        FocusByCode(502);
    }
}

void FrmPaymentBill::toolbarKey(const QString& key)
{
    if (key == u"类型") {
        typePicker();
    } else {
        FrmAccountBill::toolbarKey(key);
    }
}

void FrmPaymentBill::locate()
{
    locateBill(kind().billName, S("查找指定") + kind().billName, info_->word);
}

void OpenPaymentBill(const QString& billName, const QString& mode, const QString& word, const QString& number,
                     const QString& period)
{
    billform::OpenBillFormOf<FrmPaymentBill>(billName, mode, word, number, period);
}

} // namespace salon::accounts

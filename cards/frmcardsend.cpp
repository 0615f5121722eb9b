/*
 * Builds the entry form for selling a member card, checks boxes as they are filled in and hands
 * the finished bill to PostCardSale. The numbered boxes are the shared state: methods pass values
 * to one another through field(n). Box 5 reads the card through ReadCard, which loads the amounts
 * in the Add state, and then proposes a member number; a choice in the type list runs
 * ReadCardType, which replaces those amounts; FindClient fills the member boxes. newMember_
 * records whether the member is still unknown and travels with the bill. checkBody tests the bill
 * for completeness, and postBill copies the boxes into a CardSaleBill.
 */
#include "frmcardsend.h"

#include "aisconnection.h"
#include "carddata.h"
#include "cardissue.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "entryfields.h"
#include "globals.h"
#include "recorddialogargs.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace salon::cards {
namespace {

// The boxes that describe the member. clearMember empties them and FindClient resets their changed
// marks, so a further member box has to be listed here to be covered by both.
const QList<int> kMemberBoxes{21, 6, 22, 17, 18, 19, 20};

// An entry carries the type number in its first three characters, so that typeNoOf can cut it off
// again: "7" and "Gold" give "7  |Gold", from which left(3) and the trimming return "7". Numbers
// of up to three characters survive the round trip.
QString typeEntry(const QString& no, const QString& name) { return no.left(3).leftJustified(3, u' ') + u'|' + name; }
QString typeNoOf(const QString& entry) { return entry.left(3).trimmed(); }

} // namespace

FrmCardSend::FrmCardSend(billform::BillFormArgs& args, QWidget* parent) : billform::BillForm(args, parent)
{
    setObjectName(QStringLiteral("FrmCardSend"));
    resize(597, 425);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* cardFrame = new QGroupBox(body());
    auto* g = new QGridLayout(cardFrame);
    g->setVerticalSpacing(3);
    auto label = [&](const char* text, int row, int col) { g->addWidget(new QLabel(QString::fromUtf8(text), cardFrame), row, col); };
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    // Left column: the card.
    label("会员卡号：", 0, 0);
    // The two numbers after the parent are the codes of the next and the previous stop: 5 leads to
    // 503, the type list, which leads on to 25. A list has 500 plus its index and a check 800 plus
    // its index. Inserting a box means changing the codes of its neighbours too.
    g->addWidget(addField(5, QStringLiteral("FCardNo"), cardFrame, 503, 4), 0, 1);
    field(5)->setFont(bold);
    label("卡片类型：", 1, 0);
    types_ = addCombo(3, 24, cardFrame, 25, 5);
    g->addWidget(types_, 1, 1);
    label("开始日期：", 2, 0);
    g->addWidget(addField(25, QStringLiteral("FBeginDate"), cardFrame, 26, 503), 2, 1);
    label("结束日期：", 3, 0);
    g->addWidget(addField(26, QStringLiteral("FEndDate"), cardFrame, 12, 25), 3, 1);
    label("介 绍 人：", 4, 0);
    g->addWidget(addField(12, QStringLiteral("FIntroducerNo"), cardFrame, 9, 26), 4, 1);
    field(12)->setFont(bold);
    label("卡片说明：", 5, 0);
    g->addWidget(addField(9, QStringLiteral("FNote"), cardFrame, 21, 12), 5, 1);
    // Right column: the member.
    label("会员编号：", 0, 2);
    auto* memberRow = new QHBoxLayout;
    memberRow->addWidget(addField(21, QString(), cardFrame, 6, 9));
    auto* pick = new QPushButton(QStringLiteral("会员[F3]"), cardFrame);
    pick->setObjectName(QStringLiteral("Cmd_2"));
    pick->setToolTip(QStringLiteral("浏览会员资料"));
    pick->setAutoDefault(false);
    setCodes(pick, 6, -1);
    connect(pick, &QPushButton::clicked, this, &FrmCardSend::pickMember);
    memberRow->addWidget(pick);
    g->addLayout(memberRow, 0, 3);
    label("会员姓名：", 1, 2);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(addField(6, QString(), cardFrame, 22, 21));
    newMark_ = new QLabel(QStringLiteral("[新会员]"), cardFrame);
    newMark_->setObjectName(QStringLiteral("LabClientAdd"));
    newMark_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    nameRow->addWidget(newMark_);
    g->addLayout(nameRow, 1, 3);
    label("出生日期：", 2, 2);
    g->addWidget(addField(22, QString(), cardFrame, 502, 6), 2, 3);
    label("性别：", 3, 2);
    sex_ = addCombo(2, 17, cardFrame, 18, 22);
    sex_->addItems({QStringLiteral("男"), QStringLiteral("女")});
    g->addWidget(sex_, 3, 3);
    label("电    话：", 4, 2);
    g->addWidget(addField(18, QString(), cardFrame, 19, 502), 4, 3);
    label("手    机：", 5, 2);
    g->addWidget(addField(19, QString(), cardFrame, 20, 18), 5, 3);
    label("概    况：", 6, 2);
    g->addWidget(addField(20, QString(), cardFrame, 8, 19), 6, 3);
    for (int i : {21, 6, 18, 19, 20}) setMaxBytes(field(i), 20);
    setFieldTag(field(22), QStringLiteral("7"));
    setMaxBytes(field(22), 20);
    layout->addWidget(cardFrame);

    // The function flags.
    auto* flags = new QGroupBox(body());
    auto* fl = new QHBoxLayout(flags);
    // The mirror numbers do not run parallel to the check indexes: 3 goes with 32, 4 with 31 and 5
    // with 30. postBill reads the mirrors while showBody and ReadCardType set the checks by index,
    // so a change here has to be followed there. Check 3 sits in the hidden frame and gets no
    // place in the layout, yet it is still set with the others and its mirror is still read for
    // the bill.
    const struct {
        int index, mirror;
        const char *caption, *column;
        int next, prev;
    } checks[] = {{0, 27, "储值：", "FAddFlag", 801, 23},          {1, 28, "积分：", "FSumMarkFlag", 802, 800},
                  {2, 29, "折扣：", "FRebateFlag", 803, 801},      {4, 31, "计次：", "FCountFlag", 805, 803},
                  {5, 30, "消费储值：", "FConsumeAddFlag", 22, 804}, {3, 32, "减值：", "FDecFlag", 804, 802}};
    for (const auto& c : checks) {
        addField(c.mirror, QString::fromUtf8(c.column), hiddenFrame());
        QCheckBox* box = addCheck(c.index, c.mirror, QString::fromUtf8(c.caption), c.index == 3 ? static_cast<QWidget*>(hiddenFrame()) : flags,
                                  c.next, c.prev);
        if (c.index != 3) fl->addWidget(box);
    }
    fl->addStretch();

    // The amounts.
    auto* money = new QGroupBox(body());
    auto* m = new QGridLayout(money);
    m->addWidget(new QLabel(QStringLiteral("储值金额："), money), 0, 0);
    m->addWidget(addField(8, QStringLiteral("FMoney"), money, 7, 20), 0, 1);
    m->addWidget(new QLabel(QStringLiteral("累计储值："), money), 0, 2);
    m->addWidget(addField(23, QStringLiteral("FSumAddMoney"), money, 7, 8), 0, 3);
    field(23)->setToolTip(QStringLiteral("指定已经累计储值金额（对于老顾客）"));
    m->addWidget(new QLabel(QStringLiteral("（已有会员转入本系统时已经累计储值金额）"), money), 0, 4);
    m->addWidget(new QLabel(QStringLiteral("销售价格："), money), 1, 0);
    m->addWidget(addField(7, QStringLiteral("FSnprc"), money, 11, 8), 1, 1);
    m->addWidget(new QLabel(QStringLiteral("现金结算："), money), 1, 2);
    m->addWidget(addField(11, QStringLiteral("FGathering"), money, 701, 7), 1, 3);
    // Made directly instead of with addField, so it has no box number and no column: its text is
    // derived from boxes 7 and 11 by showOnAccount and is not copied into the bill.
    onAccount_ = new QLineEdit(money);
    onAccount_->setObjectName(QStringLiteral("Text1"));
    onAccount_->setReadOnly(true);
    onAccount_->setFrame(false);
    onAccount_->setFocusPolicy(Qt::NoFocus);
    onAccount_->setStyleSheet(QStringLiteral("color: red;"));
    auto* account = new QHBoxLayout;
    account->addWidget(new QLabel(QStringLiteral("（挂帐："), money));
    account->addWidget(onAccount_);
    account->addWidget(new QLabel(QStringLiteral("元）"), money));
    m->addLayout(account, 1, 4);
    for (int i : {8, 23, 7, 11}) field(i)->setAlignment(Qt::AlignRight);
    layout->addWidget(money);
    layout->addWidget(flags);

    // Carried without being shown.
    addField(24, QStringLiteral("FCardTypeNo"), hiddenFrame());
    addField(15, QStringLiteral("FEndCardNo"), hiddenFrame(), 21, 5);
    addField(13, QString(), hiddenFrame(), 14, 9);
    addField(14, QString(), hiddenFrame(), 701, 13);
    addField(17, QString(), hiddenFrame());
    for (int i = 0; i < 4; ++i) {
        // ReadCard fills these by position: begin date, end date, note and type of the card it
        // read last.
        auto* shown = new QLineEdit(hiddenFrame());
        shown->setObjectName(QStringLiteral("txtCard_") + QString::number(i));
        cardShown_ << shown;
    }

    QLineEdit* count = addField(16, QStringLiteral("FCount"), this, 9, 7);
    count->setReadOnly(true);
    count->setFrame(false);
    setTabless(count);
    footer()->addWidget(new QLabel(QStringLiteral("合计张数："), this), 0, 0);
    footer()->addWidget(count, 0, 1);
    addMakerBox(10, QStringLiteral("FUserName"), 701, 11);

    // QComboBox emits activated only for a choice by the user, so loadLists and showBody can move
    // the type list without loading a type's amounts over the boxes. The sex list uses
    // currentTextChanged for box 17 instead, which also follows changes made by code.
    connect(types_, &QComboBox::activated, this, &FrmCardSend::typeChosen);
    connect(sex_, &QComboBox::currentTextChanged, this, [this](const QString& t) { field(17)->setText(t); });
    connect(sex_, &QComboBox::activated, this, &FrmCardSend::SetModeCaption);
}

std::optional<billform::BillKind> FrmCardSend::kindOf(const QString& billName) const
{
    if (billName != u"销售单") return std::nullopt;
    return billform::BillKind{QStringLiteral("销售单"), QStringLiteral("ICCardSend"), QStringLiteral("CardSend"), QStringLiteral("卡销售单"),
                    QStringLiteral("销"), QStringLiteral("会员卡销售单"), QStringLiteral("KXS"), QStringLiteral("会员卡销售")};
}

QString FrmCardSend::helpText() const
{
    return QStringLiteral("F1       帮助   \n\rF2       存盘\n\rF3       会员资料\n\rF5       向下\n\rF6       向上\n\r");
}

// The print key names the bill it prints.
billform::ToolbarButton FrmCardSend::toolbarButton(const QString& key) const
{
    if (key == u"打印") return {key, key, QStringLiteral("打印会员卡销售单"), {}};
    return billform::BillForm::toolbarButton(key);
}

void FrmCardSend::functionKey(int key)
{
    if (key == Qt::Key_F3) {
        QPushButton* pick = findChild<QPushButton*>(QStringLiteral("Cmd_2"));
        // F3 obeys the button's state, so it does nothing while browseBody has the button
        // disabled.
        if (pick->isEnabled() && pick->isVisibleTo(this)) pickMember();
        return;
    }
    billform::BillForm::functionKey(key);
}

void FrmCardSend::loadLists()
{
    types_->clear();
    Recordset rs = ReadCardTypes(AisConnection());
    for (int i = 0; i < rs.rowCount(); ++i) {
        rs.setPosition(i);
        types_->addItem(typeEntry(rs.text(QStringLiteral("FCardTypeNo")), rs.text(QStringLiteral("FCardType"))));
    }
    // A combo box selects its first entry when that is added to an empty list; without this step a
    // new form would show a type that nobody chose and that box 24 does not hold.
    types_->setCurrentIndex(-1);
}

void FrmCardSend::afterBinding()
{
    const int len = billform::CardNumberLength();
    for (int i : {5, 15}) {
        setFieldTag(field(i), DigitsOnlyTag);
        setMaxBytes(field(i), len);
    }
    for (int i : {25, 26}) setFieldTag(field(i), QStringLiteral("7"));
}

void FrmCardSend::setNewMember(bool on)
{
    // The flag, the marker and the introducer box change together here. The introducer is open for
    // a new member only, which matches WriteMemberRow: it writes FIntroducerNo when inserting and
    // leaves it alone when updating.
    newMember_ = on;
    newMark_->setVisible(on);
    field(12)->setEnabled(on);
}

void FrmCardSend::newBillBody()
{
    findChild<QPushButton*>(QStringLiteral("Cmd_2"))->setEnabled(true);
    // Box 25 is missing from this list because it gets today's date below. The lists and the
    // checks are reset separately, and the bill starts out with a new member until FindClient
    // finds an existing one.
    for (int i : {5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26}) field(i)->clear();
    sex_->setCurrentIndex(-1);
    onAccount_->clear();
    for (QLineEdit* b : std::as_const(cardShown_)) b->clear();
    types_->setCurrentIndex(-1);
    field(25)->setText(today());
    for (int i = 0; i < 6; ++i) setCheck(i, false);
    setNewMember(true);
}

void FrmCardSend::resetLists()
{
    // This does not empty box 24, since a change by code emits no activated signal. Box 17 does
    // become empty when the sex list had a selection, through currentTextChanged.
    types_->setCurrentIndex(-1);
    sex_->setCurrentIndex(-1);
}

void FrmCardSend::lockLists(bool locked)
{
    types_->setEnabled(!locked);
    sex_->setEnabled(!locked);
}

void FrmCardSend::browseBody() { findChild<QPushButton*>(QStringLiteral("Cmd_2"))->setEnabled(false); }

void FrmCardSend::showBody(const Recordset& row)
{
    // The order matters in three places: box 24 must be filled before the type list is searched
    // for it, boxes 7 and 11 before showOnAccount subtracts them, and box 5 before the card is
    // read for the member's name.
    const auto text = [&](const char* column) { return row.text(QString::fromLatin1(column)); };
    const auto money = [&](const char* column) { return row.decimal(QString::fromLatin1(column)).toString(); };
    field(5)->setText(text("FCardNo"));
    field(7)->setText(money("FSnprc"));
    field(8)->setText(money("FMoney"));
    field(9)->setText(text("FNote"));
    field(10)->setText(text("FUserName"));
    field(11)->setText(money("FGathering"));
    field(12)->setText(text("FIntroducerNo"));
    field(15)->setText(text("FEndCardNo"));
    field(16)->setText(text("FCount"));
    field(23)->setText(money("FSumAddMoney"));
    showSex(text("FSex"));
    field(18)->setText(text("FTel"));
    field(19)->setText(text("FMt"));
    field(20)->setText(text("FMember"));
    field(21)->setText(text("FClientNo"));
    field(22)->setText(text("FBirthday"));
    field(24)->setText(text("FCardTypeNo"));
    field(25)->setText(dateText(text("FBeginDate")).value_or(QString()));
    field(26)->setText(dateText(text("FEndDate")).value_or(QString()));
    // The columns stand in the order of the check indexes, so FDecFlag is at 3 and FCountFlag at
    // 4. ReadCardType keeps the same order in its own list.
    const char* flags[] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag", "FDecFlag", "FCountFlag", "FConsumeAddFlag"};
    for (int i = 0; i < 6; ++i) setCheck(i, row.boolean(QString::fromLatin1(flags[i])));
    types_->setCurrentIndex(-1);
    // A stored type that is no longer in the list leaves the list without a selection, while box
    // 24 keeps its number.
    for (int i = 0; i < types_->count(); ++i)
        if (typeNoOf(types_->itemText(i)) == field(24)->text()) {
            types_->setCurrentIndex(i);
            break;
        }
    showOnAccount();
    // The name of whoever holds the card now.
    field(6)->clear();
    // Browse is passed so that ReadCard leaves the amounts just shown from the bill alone. Only a
    // sold card yields a name: "%SEND%" is six characters long, so mid(6) is what follows it. For
    // any other answer box 6 stays empty.
    const QString read = ReadCard(field(5)->text(), billform::EditState::Browse);
    if (read.startsWith(QStringLiteral("%SEND%"))) field(6)->setText(read.mid(6));
    newMark_->hide();
}

QString FrmCardSend::ReadCard(const QString& cardNo, const QString& state)
{
    QString result;
    // Only the Add state lets this method touch the amounts, the password boxes and the on account
    // text. In other states it changes just the four card boxes, which lets showBody and the
    // introducer check use it on a bill that is already filled.
    const bool adding = state == billform::EditState::Add;
    auto empty = [&] {
        for (QLineEdit* b : std::as_const(cardShown_)) b->clear();
        if (adding) {
            for (int i : {7, 8, 11, 13, 14}) field(i)->clear();
            onAccount_->clear();
        }
    };
    if (cardNo.trimmed().isEmpty()) {
        empty();
        ResetChanged();
        return result;
    }
    Recordset row;
    CardLookup lookup = CardLookup::NotInitialised;
    try {
        lookup = LookUpCard(AisConnection(), cardNo.trimmed(), &row);
    } catch (const DbError& e) {
        // A card that cannot be read is never accepted.
        ShowError(QString(), e, QStringLiteral("规则检测"));
        lookup = CardLookup::NotInitialised;
    }
    // A failed read and a card that is not initialised end in the same answer, so callers need no
    // separate error path.
    if (lookup == CardLookup::NotInitialised) {
        result = QStringLiteral("%NOINIT%");
        empty();
    } else {
        cardShown_[0]->setText(row.text(QStringLiteral("FBeginDate")));
        cardShown_[1]->setText(row.text(QStringLiteral("FEndDate")));
        cardShown_[2]->setText(row.text(QStringLiteral("FNote")));
        cardShown_[3]->setText(row.text(QStringLiteral("FCardType")));
        if (adding) {
            field(8)->setText(row.decimal(QStringLiteral("FInitMoney")).toString());
            field(7)->setText(row.decimal(QStringLiteral("FSnprc")).toString());
            // Cash starts out equal to the price, so nothing is on account until box 11 is
            // changed.
            field(11)->setText(field(7)->text());
            field(13)->setText(row.text(QStringLiteral("FPassWord")));
            // Both boxes get the same text, so the comparison in checkBody holds unless one of
            // them is changed afterwards.
            field(14)->setText(field(13)->text());
            onAccount_->clear();
        }
        if (lookup == CardLookup::NotSold) {
            result = QStringLiteral("%INIT%");
        } else {
            result = QStringLiteral("%SEND%") + row.text(QStringLiteral("FClientName"));
            // A sold card cannot be sold again, so the values just loaded are taken back. Outside
            // the Add state the card's details stay in the four card boxes.
            if (adding) empty();
        }
    }
    ResetChanged();
    return result;
}

// Box 17 holds the sex as stored; the list shows it when it is one of its entries, else nothing.
void FrmCardSend::showSex(const QString& sex)
{
    sex_->setCurrentIndex(sex_->findText(sex));
    field(17)->setText(sex);
}

void FrmCardSend::clearMember()
{
    for (int i : kMemberBoxes) field(i)->clear();
    sex_->setCurrentIndex(-1);
}

bool FrmCardSend::FindClient(const QString& mode, const QString& column, const QString& value)
{
    const QString key = value.trimmed();
    const bool check = mode == u"CHECK";
    bool found = false;
    // An empty number counts as found: the member boxes are emptied and the caller's
    // setNewMember(!found) switches the new member marker off. "CHECK" skips this branch and goes
    // to the query even with an empty key.
    if (!check && key.isEmpty()) {
        clearMember();
        found = true;
    } else {
        Recordset rs;
        try {
            // The column is always one of the view's own names, never a text from outside.
            rs = AisConnection().query(QStringLiteral("SELECT * FROM Client WHERE ") + column + QStringLiteral(" = ?"), {key});
        } catch (const DbError& e) {
            // The answer is the same as for an unknown member, but the member boxes keep what they
            // held, whereas an empty result clears them.
            ShowError(QString(), e, QStringLiteral("规则检测"));
            return false;
        }
        if (check) return !rs.isEmpty();
        if (rs.isEmpty()) {
            clearMember();
        } else {
            found = true;
            // QLineEdit's setText moves the cursor to the end and drops the undo history, so a box
            // the user may just have typed in is rewritten only when its text differs.
            if (field(21)->text() != rs.text(QStringLiteral("FClientNo"))) field(21)->setText(rs.text(QStringLiteral("FClientNo")));
            if (field(6)->text() != rs.text(QStringLiteral("FClientName"))) field(6)->setText(rs.text(QStringLiteral("FClientName")));
            field(22)->setText(rs.text(QStringLiteral("FBirthday")));
            showSex(rs.text(QStringLiteral("FSex")));
            field(18)->setText(rs.text(QStringLiteral("FTel")));
            field(19)->setText(rs.text(QStringLiteral("FMt")));
            field(20)->setText(rs.text(QStringLiteral("FMember")));
        }
    }
    // Values filled in by code are not to count as typing, so the marks are reset once the boxes
    // have their final text. "CHECK" has returned before this and leaves boxes and marks alone.
    for (int i : kMemberBoxes) setChanged(field(i), false);
    return found;
}

bool FrmCardSend::ReadCardType(const QString& typeNo)
{
    const QString k = typeNo.trimmed();
    auto empty = [&] {
        for (int i : {7, 11, 8}) field(i)->clear();
        onAccount_->clear();
        for (int i = 0; i < 6; ++i) setCheck(i, false);
        setChanged(field(7), false);
        setChanged(field(8), false);
    };
    // No type is a valid state, reached when the list is cleared. It empties the amounts and
    // unticks the checks, and returns true without a message; a number that is not in the table
    // does the same but is reported and returns false.
    if (k.isEmpty()) {
        empty();
        return true;
    }
    Recordset rs;
    try {
        rs = ReadCardTypeRow(AisConnection(), k);
    } catch (const DbError& e) {
        ShowError(QString(), e, QStringLiteral("规则检测"));
        return false;
    }
    if (rs.isEmpty()) {
        empty();
        ui::MsgBox(QStringLiteral("没有此类型！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则检测"));
        return false;
    }
    // The type's amounts as stored; the entry format comes when a box is left.
    field(7)->setText(rs.decimal(QStringLiteral("FSnprc")).toString());
    // The price is also the proposed cash, as in ReadCard. Both methods write boxes 7, 8 and 11,
    // so whichever runs last, the card or the type, decides the amounts.
    field(11)->setText(field(7)->text());
    onAccount_->clear();
    field(8)->setText(rs.decimal(QStringLiteral("FInitMoney")).toString());
    const char* flags[] = {"FAddFlag", "FSumMarkFlag", "FRebateFlag", "FDecFlag", "FCountFlag", "FConsumeAddFlag"};
    for (int i = 0; i < 6; ++i) setCheck(i, rs.boolean(QString::fromLatin1(flags[i])));
    setChanged(field(7), false);
    setChanged(field(8), false);
    // The ticks come from the type's row; the property only decides which checks can be changed:
    // each of them for 会员卡, only 3 for 代币卡, only 4 for 计次卡. With another property the enabled
    // states stay as they were.
    const QString property = rs.text(QStringLiteral("FCardProperty")).trimmed();
    for (int i = 0; i < 6; ++i) {
        if (property == u"会员卡") check(i)->setEnabled(true);
        else if (property == u"代币卡") check(i)->setEnabled(i == 3);
        else if (property == u"计次卡") check(i)->setEnabled(i == 4);
    }
    return true;
}

void FrmCardSend::typeChosen()
{
    // Only a new bill takes its type from the list. No selection gives an empty number, on which
    // ReadCardType clears the amounts and flags.
    if (editState() == billform::EditState::Add) {
        field(24)->setText(types_->currentIndex() < 0 ? QString() : typeNoOf(types_->currentText()));
        ReadCardType(field(24)->text());
    }
    SetModeCaption();
}

void FrmCardSend::CountCardRange()
{
    // The length and the rule on the digit 4 must be the same as those postBill puts into the
    // bill, since the count shown in box 16 is sent along with them.
    const bool no4 = GetAisSetting(QStringLiteral("FCard4Flag")).toString() == u"不许有4";
    field(16)->setText(
        QString::number(CardRangeCount(field(5)->text(), field(15)->text(), billform::CardNumberLength(), SaleFilterItems(no4))));
}

QString FrmCardSend::amountText(const QString& text) const
{
    // A half rounds away from zero, as on the card value bills.
    const int places = GetAisSetting(QStringLiteral("FDecimalJE")).toInt();
    // With FDecimalJE at 2, "12.345" becomes "12.35" and "12" becomes "12.00".
    return Decimal::leadingNumber(text).roundedHalfUp(places).toString(places);
}

void FrmCardSend::showOnAccount()
{
    // A price of 100 with 80 in cash shows "20.00", and equal amounts show nothing. Cash above the
    // price gives a negative text: 100 less 120 shows "-20.00". Two places are used here whatever
    // FDecimalJE says.
    const Decimal rest = Decimal::leadingNumber(field(7)->text()) - Decimal::leadingNumber(field(11)->text());
    onAccount_->setText(rest.isZero() ? QString() : rest.roundedHalfUp(2).toString(2));
}

std::optional<bool> FrmCardSend::validateBox(int index, QLineEdit* box)
{
    const auto refuse = [](const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical); };
    // True accepts the box, false refuses it, and no value means that this form has no rule of its
    // own for that box.
    switch (index) {
    case 5: {
        box->setText(billform::PadCardNumber(box->text()));
        const QString read = ReadCard(box->text(), editState());
        bool ok = true;
        if (read.startsWith(QStringLiteral("%SEND%"))) {
            box->clear();
            refuse(QStringLiteral("此卡已经销售！"));
            ok = false;
        } else if (read.contains(QStringLiteral("%NOINIT%"))) {
            box->clear();
            refuse(QStringLiteral("此卡没有初始化！"));
            ok = false;
        }
        // These steps also run after a refusal. The box is empty by then, so the range end and the
        // member number become empty too, and nothing of the refused card remains in them.
        field(15)->setText(box->text());
        FindClient(QString(), QStringLiteral("FClientNo"), QString());
        // The card number is proposed as the member number unless a member already has it. Card
        // 00012 puts 00012 into box 21 when no such member exists; otherwise box 21 stays empty
        // and checkBody asks for a number. The call before this one must come first, because it
        // empties box 21.
        if (FindClient(QStringLiteral("CHECK"), QStringLiteral("FClientNo"), box->text().trimmed())) field(21)->clear();
        else field(21)->setText(box->text().trimmed());
        setNewMember(true);
        CountCardRange();
        return ok;
    }
    case 12: {
        box->setText(billform::PadCardNumber(box->text()));
        if (box->text().isEmpty()) return true;
        // The introducer is named by a card, which must already be sold. Browse keeps this second
        // card's amounts out of the sale being entered.
        const QString read = ReadCard(box->text(), billform::EditState::Browse);
        if (read == u"%INIT%" || read.contains(QStringLiteral("%NOINIT%"))) {
            refuse(read == u"%INIT%" ? QStringLiteral("此卡没有销售！") : QStringLiteral("此卡没有初始化！"));
            box->clear();
            return false;
        }
        return true;
    }
    case 21: {
        // The text is kept because FindClient empties box 21 when it finds nobody. Putting it back
        // lets the user go on entering a new member under that number.
        const QString typed = box->text().trimmed();
        const bool found = FindClient(QString(), QStringLiteral("FClientNo"), typed);
        if (!found) box->setText(typed);
        setNewMember(!found);
        return true;
    }
    case 8:
        box->setText(amountText(box->text()));
        return true;
    case 7:
        box->setText(amountText(box->text()));
        // A new price discards an earlier cash entry: cash follows the price in full and nothing
        // is left on account.
        field(11)->setText(box->text());
        onAccount_->clear();
        return true;
    case 11: {
        box->setText(amountText(box->text()));
        // The difference is taken after rounding and before a zero is blanked. With FDecimalJE at
        // 0 and a price of 100, "79.6" becomes 80, so "20.00" is on account and the box ends as
        // "80.00"; a cash of 0 leaves "100.00" on account and an empty box.
        showOnAccount();
        const Decimal cash = Decimal::leadingNumber(box->text());
        box->setText(cash.isZero() ? QString() : cash.toString(2));
        return true;
    }
    case 22:
    case 25:
    case 26:
        return billform::ValidateOptionalDate(box, index == 22 ? QStringLiteral("输入出生日期无效。") : QStringLiteral("输入单据日期无效。"));
    default:
        return std::nullopt;
    }
}

bool FrmCardSend::checkBody()
{
    const auto refuse = [this](const char* text, int focus) {
        ui::MsgBox(QString::fromUtf8(text), ui::Buttons::Ok, ui::Icon::Critical);
        FocusByCode(focus);
        return false;
    };
    if (field(5)->text().isEmpty()) return refuse("会员卡号不能为空！", 5);
    // The type number lives in hidden box 24, so the focus goes to 503, the list that sets it.
    if (field(24)->text().isEmpty()) return refuse("卡类型没有设置！", 503);
    if (field(13)->text() != field(14)->text()) return refuse("设置密码与确认密码不相同！", 13);
    if (field(21)->text().isEmpty()) return refuse("会员编号不能为空！", 21);
    return true;
}

void FrmCardSend::pickMember()
{
    // A record dialog that the member list opens stands below and right of this form, its first two
    // values empty.
    RecordDialogArgs& record = RecordDialogArgsRecord();
    record.Top = QString::number(y() * 15 + 1100);  // twips: 15 to a pixel
    record.Left = QString::number(x() * 15 + 800);
    for (int i = 0; i < 2 && i < record.Values.size(); ++i) record.Values[i].clear();
    MasterListArgs list;
    list.Kind = QStringLiteral("MMVIP");
    list.Mode = QStringLiteral("获取编码");
    // The boxes go in as the starting values, and Pick3 is read back after the list closes. Only
    // the number is taken from it; the other member boxes are filled by FindClient from the
    // database.
    list.Pick1 = field(5)->text();
    list.Pick2 = field(6)->text();
    list.Pick3 = field(21)->text();
    OpenMasterList(list, this);
    // An answer with ERROR leaves the member boxes and the new member state as they were.
    if (list.Result.contains(QStringLiteral("ERROR"))) return;
    setNewMember(!FindClient(QString(), QStringLiteral("FClientNo"), list.Pick3));
}

billform::BillSaveResult FrmCardSend::postBill()
{
    CardSaleBill b;
    b.period = field(1)->text().toInt();
    b.word = field(2)->text();
    b.date = field(4)->text();
    b.cardNo = field(5)->text();
    b.endCardNo = field(15)->text();
    b.cardTypeNo = field(24)->text();
    b.beginDate = field(25)->text();
    b.endDate = field(26)->text();
    b.note = field(9)->text();
    b.introducerNo = field(12)->text();
    b.memberNo = field(21)->text();
    b.memberName = field(6)->text();
    // A birthday that cannot be read as a date becomes an empty text, which WriteMemberRow stores
    // as NULL.
    b.birthday = dateText(field(22)->text()).value_or(QString());
    b.sex = field(17)->text();
    b.tel = field(18)->text();
    b.mobile = field(19)->text();
    b.description = field(20)->text();
    b.newMember = newMember_;
    b.price = Decimal::leadingNumber(field(7)->text());
    b.stored = Decimal::leadingNumber(field(8)->text());
    b.cumulative = Decimal::leadingNumber(field(23)->text());
    b.cash = Decimal::leadingNumber(field(11)->text());
    b.count = field(16)->text().toInt();
    b.maker = field(10)->text();
    b.shiftId = G().ShiftInfo.ShiftId;
    // The flags are read from the mirror boxes, where any number other than 0 means ticked. Note
    // the numbering of the last three: 32 is the decrease flag, 31 the count flag and 30 the
    // consume flag.
    b.addFlag = field(27)->text().toInt() != 0;
    b.sumMarkFlag = field(28)->text().toInt() != 0;
    b.rebateFlag = field(29)->text().toInt() != 0;
    b.decFlag = field(32)->text().toInt() != 0;
    b.countFlag = field(31)->text().toInt() != 0;
    b.consumeAddFlag = field(30)->text().toInt() != 0;
    b.cardLength = billform::CardNumberLength();
    b.no4 = GetAisSetting(QStringLiteral("FCard4Flag")).toString() == u"不许有4";
    return PostCardSale(AisConnection(), b);
}

bool FrmCardSend::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QComboBox*>(watched);
    if (event->type() == QEvent::KeyPress && (list == types_ || list == sex_)) {
        auto* e = static_cast<QKeyEvent*>(event);
        switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // Setting the index by code emits no activated signal, so typeChosen has to be called
            // by hand to update box 24 and the amounts. The sex list needs no such call, as box 17
            // follows currentTextChanged.
            list->setCurrentIndex(-1);
            if (list == types_) typeChosen();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int i = list->currentIndex() + (e->key() == Qt::Key_Left ? -1 : 1);
            // The selection stops at both ends instead of wrapping round, and from no selection
            // Right goes to the first entry. The key is consumed even when nothing moves.
            if (i >= 0 && i < list->count()) {
                list->setCurrentIndex(i);
                if (list == types_) typeChosen();
            }
            return true;
        }
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            break;
        default:
            // Enter, Up, Down and the function keys act for the form; every other key is swallowed.
            billform::BillForm::eventFilter(watched, event);
            return true;
        }
    }
    return billform::BillForm::eventFilter(watched, event);
}

bool OpenCardSale(const QString& mode, const QString& word, const QString& number, const QString& period)
{
    // The form takes the arguments by reference, so they are declared first and outlive it.
    billform::BillFormArgs args = billform::MakeBillFormArgs(QStringLiteral("销售单"), mode, word, number, period);
    FrmCardSend form(args);
    return billform::OpenBillForm(form, args);
}

} // namespace salon::cards

/*
 * Runs the bill that puts stored value on a member card or takes it off, from card entry to
 * posting. Leaving the card number box pads it and has ReadCard fill the card boxes, which feed
 * the rebate formula together with the paid amount. A change of date, card, credited or paid
 * amount goes through one shared step in validateBox that rounds the payment, copies it into the
 * cash part and runs rebate again, so a cash part typed earlier is overwritten. postBill hands
 * over the amounts as shown, with the word telling the direction, and showBody turns stored,
 * signed amounts back into that form.
 */
#include "frmcardadd.h"

#include "aisconnection.h"
#include "cardswipe.h"
#include "cardvalue.h"
#include "entryfields.h"
#include "focuscodes.h"
#include "globals.h"
#include "prompts.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace salon::cards {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The card boxes: index, the column of the view Card they hold.
const billform::CardBox kCardBoxes[] = {
    {0, "FBeginDate"},   {1, "FClientName"},  {2, "FEndDate"},       {3, "FClientNo"},   {4, "FCardType"},
    {5, "FAddFlag"},     {6, "FSumMarkFlag"}, {7, "FRebateFlag"},    {8, "FSumMark"},    {9, "FAddFlag"},
    {10, "FCountFlag"},  {11, "FConsumeAddFlag"}, {12, "FCardProperty"}, {13, "FTotalCount"},
    {14, "FTotalConsume"}, {15, "FCntRemain"}, {16, "FCardState"},   {17, "FSumAddMoney"},
};

// An amount as its box shows it: two places, a half rounded away from zero as on the other card bills.
Decimal amountOf(const QString& text) { return Decimal::leadingNumber(text).roundedHalfUp(2); }
// For example, 12.345 shows as 12.35 and 7 as 7.00.
QString amount(const QString& text) { return amountOf(text).toString(2); }

} // namespace

FrmCardAdd::FrmCardAdd(billform::BillFormArgs& args, QWidget* parent) : billform::BillForm(args, parent)
{
    setObjectName(QStringLiteral("FrmCardAdd"));
    // This has to run before the form adds its own labels: the search then meets just those the
    // base constructor made.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == u"单字：") l->setText(S("单据字："));
    resize(560, 380);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(body());
    auto* g = new QGridLayout(frame);
    // Gives the label back so that the two captions depending on the word can be kept and reworded
    // by wordLabels.
    auto label = [&](const QString& text, int row, int col) {
        auto* l = new QLabel(text, frame);
        g->addWidget(l, row, col);
        return l;
    };
    auto cardBox = [&](int index) { return addShownBox(card_, QStringLiteral("txtCard_"), index, frame); };
    label(S("会员卡号："), 0, 0);
    // The last two numbers are focus codes: where Enter goes, then where Up goes. From the card
    // number Enter leads to box 6 and Up to box 4, so the entry runs 5, 6, 11, 8, 9.
    g->addWidget(addField(5, QStringLiteral("FCardNo"), frame, 6, 4), 0, 1);
    label(S("会员姓名："), 0, 2);
    g->addWidget(cardBox(1), 0, 3);
    label(S("卡 类 型："), 1, 0);
    g->addWidget(cardBox(4), 1, 1);
    label(S("开户日期："), 1, 2);
    g->addWidget(cardBox(0), 1, 3);
    label(S("储值余额："), 2, 0);
    g->addWidget(addField(12, QStringLiteral("FMoney"), frame, 9, 7), 2, 1);
    label(S("累计储值："), 2, 2);
    g->addWidget(cardBox(17), 2, 3);
    creditedLabel_ = label(S("充值金额："), 3, 0);
    g->addWidget(addField(6, QStringLiteral("FAddMoney"), frame, 11, 5), 3, 1);
    label(S("折    扣："), 3, 2);
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(addField(13, QString(), frame, 200, 26));
    percentRow->addWidget(new QLabel(S("％"), frame));
    g->addLayout(percentRow, 3, 3);
    paidLabel_ = label(S("实收金额"), 4, 0);
    g->addWidget(addField(11, QStringLiteral("FGatheringMoney"), frame, 8, 6), 4, 1);
    label(S("现金结算："), 4, 2);
    g->addWidget(addField(8, QStringLiteral("FGathering"), frame, 9, 11), 4, 3);
    onAccount_ = addOnAccountBox(frame, g, 5, 3);
    label(S("备   注："), 6, 0);
    g->addWidget(addField(9, QStringLiteral("FNote"), frame, 701, 8), 6, 1, 1, 3);
    layout->addWidget(frame);
    for (int i : {12, 6, 13, 11, 8}) field(i)->setAlignment(Qt::AlignRight);
    // The balance comes from the card and the percent from rebate, so neither is typed nor stopped
    // at.
    for (int i : {12, 13}) {
        field(i)->setReadOnly(true);
        setTabless(field(i));
    }
    // Carried without being shown.
    addField(7, QStringLiteral("FMaxMoney"), hiddenFrame(), 12, 304);
    // Boxes 2 and 3 have no place on the grid, yet showBody writes them through card_, so they
    // must be in the hash before a bill is shown.
    carryCardBoxes(card_, kCardBoxes);
    addMakerBox(10, QStringLiteral("FUserName"), 701, 9);
}

std::optional<billform::BillKind> FrmCardAdd::kindOf(const QString& billName) const
{
    // One form serves three bill names over the same base kind; 充值单 is tied to the word 充 and 减值单
    // to 减.
    const billform::BillKind base{{}, S("ICCardAdd"), S("CardAdd"), S("卡充减单"), {}, {}, S("KCZ"), S("储值卡充值")};
    return billform::KindByName(billName, base,
                      {{"充值单", "充", "储值卡充值单"}, {"减值单", "减", "储值卡减值单"}, {"充减单", "", "储值卡充减单"}});
}

// The header's codes of the stored-value and points bills: Up from the number goes to the word.
void SetCardValueHeaderCodes(QWidget* wordList, QWidget* wordBox, QWidget* numberBox)
{
    // The word list and the word box get the same codes, so either one leads on to box 3 and back
    // to box 1.
    billform::SetFocusCodes(wordList, 3, 1);
    billform::SetFocusCodes(wordBox, 3, 1);
    billform::SetFocusCodes(numberBox, 4, 2);
}

void FrmCardAdd::afterBinding()
{
    SetCardValueHeaderCodes(wordList(), field(2), field(3));
    readCardsFromReader(5);
    setFieldTag(field(5), DigitsOnlyTag);
    // The limit counts bytes, and PadCardNumber later brings a shorter number into its full form
    // when the box is left.
    setMaxBytes(field(5), billform::CardNumberLength());
    if (GetAisSetting(S("FCardAddRebateRule")).toString() == u"自动计算") {
        // The credited amount follows the paid amount: Enter passes from the card to the payment.
        field(6)->setReadOnly(true);
        setTabless(field(6));
        // Box 6 would otherwise be the next stop, and nothing can be typed there under this rule.
        setCodes(field(5), 11, 4);
    }
}

void FrmCardAdd::wordLabels()
{
    // With 减 the captions read 减值金额： and 实退金额, with 充 they read 充值金额： and 实收金额.
    creditedLabel_->setText(field(2)->text() + S("值金额："));
    if (field(2)->text() == u"减") paidLabel_->setText(S("实退金额"));
    else if (field(2)->text() == u"充") paidLabel_->setText(S("实收金额"));
}

QString CardValueHelpText()
{
    return S("F1       帮助   \n\rF3       存盘\n\rF4       选择窗口\n\rF5       向下\n\rF6       向上\r\nF12      开钱箱");
}

void FrmCardAdd::functionKey(int key)
{
    // F3 saves and starts anew; F2 and F4 do nothing here.
    if (key == Qt::Key_F3) billform::BillForm::functionKey(Qt::Key_F2);
}

void FrmCardAdd::SetModeCaption()
{
    billform::BillForm::SetModeCaption();
    // The word decides the captions, so they are renewed along with the mode.
    wordLabels();
}

void FrmCardAdd::newBillBody()
{
    // The date in box 4 and the maker in box 10 are left as they stand; the percent starts at 100
    // below.
    for (int i : {5, 6, 7, 8, 9, 11, 12}) field(i)->clear();
    for (QLineEdit* b : std::as_const(card_)) b->clear();
    onAccount_->clear();
    field(13)->setText(S("100"));
    wordLabels();
}

// Fills the boxes from the stored row without reading the card, so no refusal or password question
// can come up while a bill is looked at. The word box must already hold the bill's word, since it
// gives the sign.
void FrmCardAdd::showBody(const Recordset& row)
{
    // Amounts are stored with the sign of the word and shown times it, as the numbers they are.
    const QString word = field(2)->text();
    if (word == u"充") sign_ = 1;
    else if (word == u"减") sign_ = -1;
    // A 减 bill stored with -50 shows -50 times -1, that is 50. The balance FMoney below is not
    // multiplied, as it belongs to the card and not to the bill.
    const auto money = [&](const char* column) { return (row.decimal(S(column)) * Decimal::fromInt(sign_)).toString(); };
    field(5)->setText(row.text(S("FCardNo")));
    field(6)->setText(money("FAddMoney"));
    field(11)->setText(money("FGatheringMoney"));
    field(8)->setText(money("FGathering"));
    field(12)->setText(row.decimal(S("FMoney")).toString());
    // A null limit leaves the box empty, which keeps it apart from a stored limit of 0.
    field(7)->setText(row.isNull(S("FMaxMoney")) ? QString() : row.decimal(S("FMaxMoney")).toString());
    field(9)->setText(row.text(S("FNote")));
    field(10)->setText(row.text(S("FUserName")));
    // The percent is not part of the row, so one left from earlier entry must not stand beside
    // this bill.
    field(13)->clear();
    // The card boxes show the bill's card as the view gives it; none keeps a value of a card read
    // before (the cumulative top-ups among them).
    for (QLineEdit* b : std::as_const(card_)) b->clear();
    card_[1]->setText(row.text(S("FClientName")));
    card_[4]->setText(row.text(S("FCardType")));
    card_[0]->setText(row.text(S("FBeginDate")));
    card_[2]->setText(row.text(S("FEndDate")));
    card_[3]->setText(row.text(S("FClientNo")));
    // Comes after boxes 8 and 11 are filled, because the rest on account is worked out from their
    // texts.
    cashPart();
    wordLabels();
}

// An index without a box reads as an empty text, so the formula variables need no check of their
// own.
QString FrmCardAdd::cardBox(int index) const { return card_.value(index) ? card_.value(index)->text() : QString(); }

bool FrmCardAdd::ReadCard(const QString& cardNo)
{
    // The old card's data goes first, so a refused or emptied number leaves none of it for the
    // rebate formula to read. An empty number counts as accepted.
    for (QLineEdit* b : std::as_const(card_)) b->clear();
    field(12)->clear();
    field(7)->clear();
    if (cardNo.trimmed().isEmpty()) {
        ResetChanged();
        return true;
    }
    // With no word chosen yet the card's type is not asked about, nor its password.
    const QString word = field(2)->text();
    Recordset row;
    bool ok = ReadValueCardRow(cardNo.trimmed(), CardValueKind::StoredValue, ui::Icon::Critical, row, !word.isEmpty());
    // Money paid back from a card asks for its password where the account set wants one.
    if (ok && word == u"减") ok = ConfirmCardPasswordWhereAsked(row.text(S("FPassWord")));
    if (ok) {
        fillCardBoxes(card_, kCardBoxes, row);
        field(12)->setText(row.decimal(S("FMoney")).toString());
        field(7)->setText(row.isNull(S("FMaxMoney")) ? QString() : row.decimal(S("FMaxMoney")).toString());
    }
    ResetChanged();
    return ok;
}

// Answers one variable of the rebate formula by overwriting both arguments: value gets the content
// and name gets its type, number or string. A name not listed here leaves both untouched.
void FrmCardAdd::formulaVariable(QString& name, QString& value) const
{
    // The text is cut down to its leading number, so the formula gets a number even from a box
    // holding other characters behind it.
    const auto number = [&](const QString& text) {
        value = Decimal::leadingNumber(text).toString();
        name = S("number");
    };
    // Flags go in as upper-case text, so a formula compares them with TRUE whatever the case in
    // the card's column.
    const auto flag = [&](int index) {
        value = cardBox(index).toUpper();
        name = S("string");
    };
    if (name == u"当前积分") number(cardBox(8));
    else if (name == u"消费次数") number(cardBox(13));
    else if (name == u"消费金额") number(cardBox(14));
    else if (name == u"卡充值标志") flag(5);
    else if (name == u"卡积分标志") flag(6);
    else if (name == u"卡折扣标志") flag(7);
    else if (name == u"卡减值标志") flag(9);
    else if (name == u"卡计次标志") flag(10);
    else if (name == u"卡消费储值标志") flag(11);
    else if (name == u"卡属性") value = cardBox(12).trimmed(), name = S("string");
    else if (name == u"卡类型") value = cardBox(4).trimmed(), name = S("string");
    else if (name == u"累计储值金额") number(cardBox(17));
    else if (name == u"本次实收金额") number(field(11)->text());
}

// The rebate after the paid amount changed; false when the formula failed (its message shown).
bool FrmCardAdd::rebate()
{
    const int decimals = GetAisSetting(S("FDecimalJE")).toInt();
    // Both amounts are taken from the boxes, so the paid amount has to be rounded and written back
    // before this call. The callback lets the formula read the card boxes by name.
    const Rebate r = ComputeRebate(GetAisSetting(S("FCardAddRebateRule")).toString(),
                                   GetAisSetting(S("FCardAddRebateExp")).toString(),
                                   Decimal::leadingNumber(GetAisSetting(S("FCardAddRebateLowSet")).toString()),
                                   Decimal::leadingNumber(field(11)->text()), Decimal::leadingNumber(field(6)->text()),
                                   decimals, [this](QString& n, QString& v) { formulaVariable(n, v); });
    if (!r.error.isEmpty()) {
        // No credit is worked out: the bill cannot be saved until the payment gives a percent up to 200.
        ui::MsgBox(r.error, ui::Buttons::Ok, ui::Icon::Critical);
        field(13)->clear();
        field(6)->clear();
        return false;
    }
    field(13)->setText(r.percent ? r.percent->toString() : QString());
    // Under the other rules the credited amount is the operator's own and stays as typed; there
    // the result shows in the percent box.
    if (GetAisSetting(S("FCardAddRebateRule")).toString() == u"自动计算") field(6)->setText(r.credited.toString(decimals));
    return true;
}

void FrmCardAdd::cashPart()
{
    onAccount_->setText(OnAccountText(Decimal::leadingNumber(field(8)->text()), Decimal::leadingNumber(field(11)->text())));
}

std::optional<bool> FrmCardAdd::validateBox(int index, QLineEdit* box)
{
    // The order counts: the payment is rounded first, then copied to the cash part, and rebate
    // reads the rounded text. A payment of 199.995 becomes 200.00 in boxes 11 and 8, with nothing
    // on account.
    const auto paidAgain = [this] {
        field(11)->setText(amount(field(11)->text()));
        field(8)->setText(field(11)->text());
        onAccount_->clear();
        return rebate();
    };
    switch (index) {
    case 4:  // after the date's own rule: the new date may give another rebate
        // The outcome of the rebate is not used here, since this case leaves the verdict on the
        // date to others by returning nullopt.
        paidAgain();
        return std::nullopt;
    case 5: {
        // Padded before the lookup, so the card is searched under the number the bill will carry.
        box->setText(billform::PadCardNumber(box->text()));
        const bool ok = ReadCard(box->text());
        if (!ok) box->clear();
        // Runs for a refused card too, so that the rebate no longer rests on the card held before.
        paidAgain();
        return ok;
    }
    case 6:
        box->setText(amount(box->text()));
        // A new credited amount is first taken as paid in full: typing 300 puts 300.00 into boxes
        // 6, 11 and 8. A lower payment is then typed in box 11, which gives the percent anew.
        field(11)->setText(box->text());
        paidAgain();
        // A failed formula does not refuse the box; rebate has emptied the credited amount, and
        // checkBody stops the save on it.
        return true;
    case 11:
        paidAgain();
        return true;
    case 8: {
        // The cash as shown tells what stays on account, so the two add up to the paid amount.
        const Decimal cash = amountOf(box->text());
        // An amount that rounds to zero, such as 0.004, leaves the box empty instead of showing
        // 0.00.
        box->setText(cash.isZero() ? QString() : cash.toString(2));
        cashPart();
        return true;
    }
    default:
        return std::nullopt;
    }
}

bool FrmCardAdd::checkBody()
{
    // The card is asked for before the amount, and each refusal names the box it concerns.
    if (field(5)->text().isEmpty()) return refuseBox(S("会员卡号不能为空！"), 5);
    return !Decimal::leadingNumber(field(6)->text()).isZero() || refuseBox(S("充值金额不能为零！"), 6);
}

billform::BillSaveResult FrmCardAdd::postBill()
{
    StoredValueBill b;
    b.period = field(1)->text().toInt();
    b.word = field(2)->text();
    b.date = field(4)->text();
    b.cardNo = field(5)->text();
    b.credited = Decimal::leadingNumber(field(6)->text());
    // The credited amount goes along a second time as the text in the box, beside its number.
    b.creditedText = field(6)->text().trimmed();
    b.paid = Decimal::leadingNumber(field(11)->text());
    // The rest on account is not handed over by itself; it follows from the paid amount and this
    // cash part.
    b.cash = Decimal::leadingNumber(field(8)->text());
    b.note = field(9)->text();
    b.maker = field(10)->text();
    b.shiftId = G().ShiftInfo.ShiftId;
    return PostStoredValueBill(AisConnection(), b);
}

bool ReadValueCardRow(const QString& cardNo, CardValueKind kind, ui::Icon icon, Recordset& row, bool typeChecked)
{
    QString refusal;
    try {
        // An empty text means the card may be used. A database error is turned into a refusal text
        // as well, so callers have one false to handle and the message is already shown.
        refusal = CheckCardForValueBill(AisConnection(), cardNo, kind, &row, typeChecked);
    } catch (const DbError& e) {
        refusal = e.description();
    }
    if (refusal.isEmpty()) return true;
    ui::MsgBox(refusal, ui::Buttons::Ok, icon);
    return false;
}

bool OpenCardAdd(const QString& billName, const QString& mode, const QString& word, const QString& number,
                 const QString& period)
{
    return billform::OpenBillFormOf<FrmCardAdd>(billName, mode, word, number, period);
}

} // namespace salon::cards

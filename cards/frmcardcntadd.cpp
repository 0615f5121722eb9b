/*
 * Runs the bill that adds counts of one item to a member card or takes them off, and settles the
 * amount due. ReadCard fills the card boxes and puts the settlement back to cash, FindGoods brings
 * the item's price, and the count times that price gives the amount due. ChooseWay is the gate to
 * the other ways of payment: what it accepts lands in way_, which cardCanPay then reads to cap the
 * amount received. The card therefore has to be read before its stored value can be chosen, and a
 * changed way or count sets the received amount anew. postBill gathers the boxes and way_ for
 * posting.
 */
#include "frmcardcntadd.h"

#include "aisconnection.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "cardvalue.h"
#include "entryfields.h"
#include "frmcardadd.h"
#include "frmlogin.h"
#include "globals.h"
#include "params.h"
#include "prompts.h"
#include "settings.h"
#include "uiseam.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace salon::cards {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// These texts are compared with what the chooser shows, so they must match the entries of
// SettlementWays to the character.
const QString kCash = QStringLiteral("现金");
const QString kCardWay = QStringLiteral("储值卡");
const QString kFree = QStringLiteral("免单");

// The card boxes: index, the column of the view Card they hold.
const billform::CardBox kCardBoxes[] = {{0, "FCardType"}, {1, "FClientName"}, {3, "FClientNo"}, {4, "FMoney"},
                              {5, "FAddFlag"},  {6, "FPassWord"}};

Decimal number(const QLineEdit* box) { return Decimal::leadingNumber(box->text()); }

// Takes out breaks inside the text too, which trimming at the ends would leave: A1, a line break
// and B2 become A1B2.
QString stripLineBreaks(QString text) { return text.remove(u'\r').remove(u'\n'); }

} // namespace

FrmCardCntAdd::FrmCardCntAdd(billform::BillFormArgs& args, QWidget* parent)
    : CardBillForm(args, parent, QStringLiteral("FrmCardCntAdd"), 600, 400, {QStringLiteral("充"), QStringLiteral("减")})
{
    QGroupBox* frame = this->frame();
    QGridLayout* g = grid();
    const QString goodsArray = QStringLiteral("txtGoods_");
    addLabel("类    型：", 1, 0);
    g->addWidget(cardBox(0, frame), 1, 1);
    addLabel("编码[F3]：", 2, 0);
    // The last two numbers are focus codes, for Enter and then for Up. From the item Enter leads
    // to the count in box 7 and on through 11, 8 and 9; the chooser leads back to box 6.
    g->addWidget(addField(6, QStringLiteral("FIncode"), frame, 7, 5), 2, 1);
    addLabel("品项名称：", 2, 2);
    g->addWidget(addShownBox(goods_, goodsArray, 0, frame), 2, 3);
    addLabel("数    量：", 3, 0);
    g->addWidget(addField(7, QStringLiteral("FQty"), frame, 11, 6), 3, 1);
    addLabel("实收金额：", 3, 2);
    g->addWidget(addField(11, QStringLiteral("FGatheringMoney"), frame, 8, 7), 3, 3);
    addLabel("收款方式：", 4, 0);
    ways_ = addCombo(2, -1, frame, 6, -1);
    ways_->addItems(SettlementWays());
    ways_->setCurrentText(kCash);
    g->addWidget(ways_, 4, 1);
    addLabel("收款金额：", 4, 2);
    g->addWidget(addField(8, QStringLiteral("FGathering"), frame, 9, 11), 4, 3);
    onAccount_ = addOnAccountBox(frame, g, 5, 3);
    addLabel("备    注：", 6, 0);
    g->addWidget(addField(9, QStringLiteral("FNote"), frame, 701, 8), 6, 1, 1, 3);
    for (int i : {7, 11, 8}) field(i)->setAlignment(Qt::AlignRight);

    // Carried without being shown.
    addField(12, QStringLiteral("FSnprc"), hiddenFrame(), 9, 7);
    carryCardBoxes(card_, kCardBoxes);
    addShownBox(goods_, goodsArray, 1, hiddenFrame());
    // Starts with the same way as way_, so the box and the member agree before the first choice.
    gatherType_ = new QLineEdit(kCash, hiddenFrame());
    gatherType_->setObjectName(QStringLiteral("txtGatherType"));
    addMakerBox(10, QStringLiteral("FUserName"), 701, 9);

    // A way is chosen from the list or typed; a typed way is taken when the chooser is left.
    ways_->setEditable(true);
    // Without this the combo box would add a typed text to its list on Enter.
    ways_->setInsertPolicy(QComboBox::NoInsert);
    // The signal comes from the user's choice and not from setCurrentText, so ChooseWay can put
    // the text back without being called again.
    connect(ways_, &QComboBox::activated, this, [this](int index) { ChooseWay(ways_->itemText(index)); });
    connect(ways_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Leaving the box also ends an edit when nothing new was typed. The comparison with way_
        // keeps a way already accepted from being checked twice, which for 储值卡 could mean a second
        // password question.
        if (ways_->currentText() != way_ && ways_->isEnabled()) ChooseWay(ways_->currentText());
    });
}

std::optional<billform::BillKind> FrmCardCntAdd::kindOf(const QString& billName) const
{
    billform::BillKind base{{}, S("ICCardCntAdd"), S("CardCntAdd"), S("计次充减单"), {}, {}, S("KCC"), S("计次卡充次")};
    base.dateColumn = S("FDate");
    return billform::KindByName(billName, base,
                      {{"充次单", "充", "计次卡充次单"}, {"减次单", "减", "计次卡减次单"}, {"充减单", "", "计次卡充减单"}});
}

// Disabling the chooser also silences the handler for typed ways, which looks at isEnabled.
void FrmCardCntAdd::lockLists(bool locked) { ways_->setEnabled(!locked); }

QStringList FrmCardCntAdd::toolbarKeys() const
{
    QStringList keys = billform::BillForm::toolbarKeys();
    // The new key goes in front of 设置, which the base's list must contain: indexOf gives -1 for a
    // missing key, and that is no position to insert at.
    keys.insert(keys.indexOf(S("设置")), S("调阅"));
    keys << S("|");
    return keys;
}

QString FrmCardCntAdd::helpText() const
{
    return S("F1       帮助   \n\rF2       存盘\n\rF3       选择商品\n\rF4       调阅\n\rF12     开钱箱\r\n");
}

void FrmCardCntAdd::functionKey(int key)
{
    if (key == Qt::Key_F3) return pickGoods();
    if (key == Qt::Key_F4) {
        // Goes through the toolbar's own path, so the key and the button share the check for a
        // card number.
        toolbarKey(S("调阅"));
        return;
    }
    billform::BillForm::functionKey(key);
}

void FrmCardCntAdd::toolbarKey(const QString& key)
{
    if (key != u"调阅") return billform::BillForm::toolbarKey(key);
    const QString cardNo = field(5)->text().trimmed();
    if (cardNo.isEmpty()) {
        ui::MsgBox(S("没有指定会员卡！"), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
        return;
    }
    MasterListArgs list;
    list.Kind = S("CardCnt");
    list.Mode = S("获取编码");
    // The item code may be empty here; the card number may not, as checked above.
    list.Pick1 = field(6)->text().trimmed();
    list.Pick2 = cardNo;
    OpenMasterList(list);
}

// Lets the user pick an item, starting from the code typed so far. When nothing is picked the
// typed code is looked up instead, so leaving the picker still brings the name and price of a code
// that was already there.
void FrmCardCntAdd::pickGoods()
{
    QLineEdit* code = field(6);
    code->setText(stripLineBreaks(code->text()));
    const QString chosen = billform::PickGoods(code->text().trimmed());
    FindGoods(chosen.isEmpty() ? code->text() : chosen);
    FocusByCode(7);
}

void FrmCardCntAdd::clearCard()
{
    // ReadCard calls this before filling, so a refused card leaves no stored value, flag or
    // password of the one before.
    for (QLineEdit* b : std::as_const(card_)) b->clear();
}

void FrmCardCntAdd::newBillBody()
{
    // Every new count bill is dated today, the one after a save included.
    for (int i : {4, 5, 6, 7, 8, 9, 11, 12}) field(i)->clear();
    for (int i : {0, 1, 3}) card_[i]->clear();
    for (QLineEdit* b : std::as_const(goods_)) b->clear();
    onAccount_->clear();
}

void FrmCardCntAdd::showBody(const Recordset& row)
{
    // Counts and amounts are stored with the sign of the word and shown without it.
    const Decimal sign = Decimal::fromInt(field(2)->text() == u"减" ? -1 : 1);
    // A 减 bill stored with -3 counts shows -3 times -1, that is 3. The unit price has no such sign
    // and is shown as stored.
    const auto value = [&](const char* column) { return (row.decimal(S(column)) * sign).toString(); };
    field(5)->setText(row.text(S("FCardNo")));
    field(6)->setText(row.text(S("FIncode")));
    field(7)->setText(value("FQty"));
    field(8)->setText(value("FGathering"));
    field(11)->setText(value("FGatheringMoney"));
    field(9)->setText(row.text(S("FNote")));
    field(12)->setText(row.decimal(S("FSnprc")).toString());
    card_[0]->setText(row.text(S("FCardType")).trimmed());
    card_[1]->setText(row.text(S("FClientName")));
    goods_[0]->setText(row.text(S("FName")));
    // The price is the one stored with the bill, and it goes into the same box a later change of
    // the count multiplies by.
    goods_[1]->setText(row.decimal(S("FSnprc")).toString());
    // The way a stored bill was settled is in its receipts, not shown here.
    gatherType_->clear();
    // Needs boxes 8 and 11 filled, as it works from their texts.
    showOnAccount();
}

// Reading a card undoes the settlement first and looks the card up second. If way_ stayed at 储值卡,
// the password confirmed for the former card would stand for the new one. An empty number is
// accepted and leaves the card boxes blank.
bool FrmCardCntAdd::ReadCard(const QString& cardNo)
{
    // A card read afresh is settled in cash until its stored value is chosen again.
    ways_->setCurrentText(kCash);
    ChooseWay(kCash);
    clearCard();
    if (cardNo.trimmed().isEmpty()) {
        ResetChanged();
        return true;
    }
    Recordset row;
    // The card type's flag is checked here whatever the word, as the last argument is left at its
    // default.
    const bool ok = ReadValueCardRow(cardNo.trimmed(), CardValueKind::Count, ui::Icon::Critical, row);
    if (ok) {
        for (const billform::CardBox& b : kCardBoxes)
            card_[b.index]->setText(billform::CardColumnText(row, S(b.column)));
    } else {
        // A refused card keeps the focus in its box, wherever the way's reset put it.
        field(5)->setFocus();
    }
    ResetChanged();
    return ok;
}

bool FrmCardCntAdd::FindGoods(const QString& typed)
{
    QLineEdit* code = field(6);
    // Empties the code, the price and the name together, so no price stays behind without its
    // item.
    const auto clear = [&] {
        code->clear();
        field(12)->clear();
        for (QLineEdit* b : std::as_const(goods_)) b->clear();
    };
    const QString wanted = typed.trimmed();
    bool ok = true;
    if (wanted.isEmpty()) {
        clear();
    } else {
        try {
            Connection& c = AisConnection();
            Recordset row = c.query(S("SELECT FIncode, FName, FSnprc FROM Goods_Stock WHERE FIncode = ?"), {wanted});
            // Tried when no item code matches, so a text that is one item's code and another's bar
            // code finds the first.
            if (row.isEmpty()) row = c.query(S("SELECT FIncode, FName, FSnprc FROM Goods_Stock WHERE FBarCode = ?"), {wanted});
            if (row.isEmpty()) {
                ui::MsgBox(S("此商品不存在！"), ui::Buttons::Ok, ui::Icon::Critical, S("规则检测"));
                clear();
                ok = false;
            } else {
                // The box takes the item's own code, so an item found by its bar code is still
                // saved under FIncode.
                code->setText(row.text(S("FIncode")).trimmed());
                goods_[0]->setText(row.text(S("FName")));
                const QString price = row.decimal(S("FSnprc")).toString();
                goods_[1]->setText(price);
                // The bill keeps the price of one count it was entered with.
                field(12)->setText(price);
            }
        } catch (const DbError& e) {
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, S("规则检测"));
            ok = false;
        }
    }
    // The text now in the box has just been looked up, so it must not count as fresh input.
    setChanged(code, false);
    return ok;
}

// No value means no limit, while a value of zero means the card can pay nothing; callers have to
// keep the two apart.
std::optional<Decimal> FrmCardCntAdd::cardCanPay() const
{
    // Either word: a count bill settled from the stored value never shows more than the card holds.
    if (way_ != kCardWay) return std::nullopt;
    // This is the balance as it stood when the card was read, not a new query.
    return Decimal::leadingNumber(card_[4]->text());
}

int FrmCardCntAdd::decimals(const char* setting) const { return GetAisSetting(S(setting)).toInt(); }

void FrmCardCntAdd::showOnAccount()
{
    onAccount_->setText(OnAccountText(number(field(8)), number(field(11))));
}

// Checks a way of settlement and makes it the bill's way if it passes. 储值卡 needs a card number,
// the card's flag set to TRUE and the password where one is asked; 免单 needs a second operator to
// log in. When refused, way_, the approver and the received amount stay as they were.
void FrmCardCntAdd::ChooseWay(const QString& chosen)
{
    bool accepted = true;
    QString approver;
    if (chosen == kCardWay) {
        if (field(5)->text().trimmed().isEmpty()) {
            ui::MsgBox(S("没有指定储值卡号！"), ui::Buttons::Ok, ui::Icon::Critical);
            accepted = false;
        } else if (card_[5]->text().toUpper() != u"TRUE") {
            ui::MsgBox(S("指定会员卡不能用于结算！"), ui::Buttons::Ok, ui::Icon::Critical);
            accepted = false;
        } else {
            accepted = ConfirmCardPasswordWhereAsked(card_[6]->text());
        }
    } else if (chosen == kFree) {
        LoginArgsRecord& login = LoginArgs();
        // The login record is shared, so it is emptied first; otherwise rights or a name from an
        // earlier login could be read as this one's.
        login = LoginArgsRecord{};
        login.Mode = LoginMode::Authorize;
        frmLogin form(login, this);
        ui::OpenFormModal(form, login.Mode);
        // The form answers in the field that carried the request: Mode goes in as Authorize and
        // comes back as OK. Anything else refuses the way without a message.
        if (login.Mode != u"OK") {
            accepted = false;
        } else if (!HasRight(S("QDQX"), login.Rights)) {
            ui::MsgBox(S("操作员“") + login.OperatorName + S("”没有签单权限！"), ui::Buttons::Ok, ui::Icon::Critical, S("提示"));
            accepted = false;
        } else {
            approver = login.OperatorName;
        }
    }
    if (accepted) {
        way_ = chosen;
        // Empty unless 免单 was signed off just now, so changing to another way drops the former
        // approver.
        approver_ = approver;
        gatherType_->setText(way_);
        gatherType_->setProperty("approver", approver_);
        // Nothing is taken by the new way yet: the whole amount due stands on account.
        field(8)->setText(S("0"));
        // The box is marked as changed because the 0 was written by code and not typed. Its
        // validation then empties the box and works out the rest: with 80.00 due, the full 80.00
        // is on account.
        setChanged(field(8), true);
        ValidateField(field(8));
    }
    // After a refusal this puts the chooser back to the way still in force.
    ways_->setCurrentText(way_);
    FocusByCode(6);
    SetModeCaption();
}

std::optional<bool> FrmCardCntAdd::validateBodyBox(int index, QLineEdit* box)
{
    const int amountPlaces = decimals("FDecimalJE");
    // The amount the way takes of what is due: from the stored value never more than the card can pay.
    const auto payable = [this](Decimal due) {
        const std::optional<Decimal> can = cardCanPay();
        return can && due > *can ? std::max(*can, Decimal()) : due;
    };
    switch (index) {
    case 6:
        box->setText(stripLineBreaks(box->text()));
        // An empty code passes here, so the box can be left, and is refused by checkBody when the
        // bill is saved.
        return box->text().trimmed().isEmpty() || FindGoods(box->text());
    case 7: {
        const int places = decimals("FDecimalQty");
        Decimal count, due;
        try {
            // The count is rounded before it is multiplied, so the amount due fits the count
            // shown. With no places for counts and two for amounts, 2.6 becomes 3, and at a price
            // of 12.50 the amount due is 37.50 and not 32.50.
            count = number(box).roundedHalfUp(places);
            due = (Decimal::leadingNumber(goods_[1]->text()) * count).roundedHalfUp(amountPlaces);
        } catch (const DecimalRangeError&) {
            // Count and amount are both worked out before a box is written, so boxes 11 and 8
            // still hold their former amounts at this point.
            box->clear();
            ui::MsgBox(S("数量超出范围。"), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            return false;
        }
        box->setText(count.toString(places));
        field(11)->setText(due.toString(amountPlaces));
        // The whole amount due, whatever the way: only the amounts typed meet the card's limit.
        field(8)->setText(due.toString(amountPlaces));
        break;
    }
    case 11: {
        // The amounts typed are shown with two places, whatever the decimals of amounts.
        const Decimal due = number(box).roundedHalfUp(2);
        box->setText(due.toString(2));
        // Follows the amount due, so a received amount typed before is replaced; with the stored
        // value it stops at what the card holds.
        field(8)->setText(payable(due).toString(2));
        break;
    }
    case 8: {
        Decimal received = number(box);
        const std::optional<Decimal> can = cardCanPay();
        if (can && received > *can) {
            ui::MsgBox(S("储值卡不能透支！"), ui::Buttons::Ok, ui::Icon::Information, S("提示"));
            // The amount is lowered and the entry goes on: 150 typed against a balance of 100
            // gives the message and then 100.00 in the box.
            received = std::max(*can, Decimal());
        }
        received = received.roundedHalfUp(2);
        box->setText(received.isZero() ? QString() : received.toString(2));
        break;
    }
    default:
        return std::nullopt;
    }
    // Only the amount received tells what stays on account; the counts and the amount due empty it.
    if (index == 8) showOnAccount();
    else onAccount_->clear();
    return true;
}

// Asks for the card, the item and the count, in that order. The amounts are not tested here.
bool FrmCardCntAdd::checkBody()
{
    if (field(5)->text().isEmpty()) return refuseBox(S("会员卡号不能为空！"), 5);
    if (field(6)->text().isEmpty()) return refuseBox(S("商品编码不能为空！"), 6);
    if (number(field(7)).isZero()) return refuseBox(S("数量不能为零！"), 7);
    return true;
}

billform::BillSaveResult FrmCardCntAdd::postBill()
{
    CountBill b;
    fillBill(b);
    b.memberNo = card_[3]->text();
    b.incode = field(6)->text();
    // Taken from the hidden price box, so the bill is posted with the price it was entered with
    // and not one looked up again.
    b.unitPrice = number(field(12));
    b.count = number(field(7));
    b.due = number(field(11));
    b.received = number(field(8));
    b.way = way_;
    b.shiftId = G().ShiftInfo.ShiftId;
    // Handed over with the bill because the count and the amount due were rounded by the first two
    // of these settings.
    b.decimalsQty = decimals("FDecimalQty");
    b.decimalsAmount = decimals("FDecimalJE");
    b.decimalsPrice = decimals("FDecimalAvgPrc");
    return PostCountBill(AisConnection(), b);
}

void OpenCardCntAdd(const QString& billName, const QString& mode, const QString& word, const QString& number,
                    const QString& period)
{
    billform::OpenBillFormOf<FrmCardCntAdd>(billName, mode, word, number, period);
}

} // namespace salon::cards

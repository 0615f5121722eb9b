/*
 * Checks cards for value bills, works out top-up credits and points, and posts the stored-value,
 * count and points bills. A posting turns the bill's word into a sign, then works inside
 * RunBillSave: the bill row is written first under a new number, then the card's balance changes,
 * and for money and count bills receipt rows follow that refer back to the bill row. Stored money
 * moves through MoveCardMoney, while counts and points go through updateCard. A step that fails
 * returns false, and the posting stops there.
 */
#include "cardvalue.h"

#include "cardacceptance.h"
#include "cardmoney.h"
#include "carddata.h"
#include "codechecks.h"
#include "dialect.h"
#include "formula.h"
#include "ledgerwriters.h"

namespace salon::cards {

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QString kCardFailure = QStringLiteral("存入会员卡表失败！");
const QString kReceiptFailure = QStringLiteral("保存［收款单］表失败！");

// +1 for the word that adds, -1 for the word that takes off; 0 for any other word.
int signOf(const QString& word, const char* plus, const char* minus)
{
    // The word must match exactly. The posting functions refuse a result of 0 before they open a
    // save.
    if (word == QString::fromUtf8(plus)) return 1;
    if (word == QString::fromUtf8(minus)) return -1;
    return 0;
}

// A sign of 0 would count as plus, so an unknown word has to be refused beforehand. Callers pass
// -s for the settling side: with s = 1, a payment of 80 becomes -80.
Decimal signed_(int sign, Decimal v) { return sign < 0 ? -v : v; }

// The count or points update of a posting: the card's balance raised by the signed value in the
// statement itself. The card was checked when it was read; a card removed since changes no row.
bool updateCard(billform::BillSave& save, const QString& cardNo, const QString& set, const QVariantList& setBinds)
{
    // The text in set goes into the statement as it stands, so it needs one ? for each entry of
    // setBinds, in the same order. The card number is bound last, for the WHERE clause.
    return save.step(kCardFailure, {}, [&] {
        QVariantList binds = setBinds;
        binds << cardNo;
        save.connection().exec(S("UPDATE MMCard SET ") + set + S(" WHERE FCardNo = ?"), binds);
    });
}

// One receipt row of CAGathering for a card bill, numbered under its word.
bool postReceipt(billform::BillSave& save, GatheringRow r)
{
    // r is a copy, so filling in serial and number leaves the caller's row untouched; the posting
    // functions reuse that row for their second receipt.
    return save.numbered(S("收款单"), r.word, kReceiptFailure, [&](int serial, const QString& number) {
        r.serial = serial;
        r.number = number;
        WriteGathering(save.connection(), r);
    });
}

// The member of a card, read inside the posting's transaction after the card's row was updated
// (so it is this transaction's own row).
QString memberOf(Connection& c, const QString& cardNo)
{
    return c.scalar(S("SELECT FClientNo FROM MMCard WHERE FCardNo = ?"), {cardNo}).toString();
}

QString hostName(QString& name, QString& value, const FormulaVariables& variables)
{
    // Clearing first means that a name the host does not answer, or a missing variables function,
    // yields an empty string instead of an earlier value.
    value.clear();
    if (variables) variables(name, value);
    return value;
}

// The number at the start of the formula's result; an evaluation error is not looked at.
Decimal evaluate(const QString& formula, const FormulaVariables& variables)
{
    CompStr eval;
    // The lambda captures variables by reference, which holds because eval lives no longer than
    // this call.
    eval.GetGrid = [&](QString& name, QString& value) { hostName(name, value, variables); };
    eval.ErrorStr.clear();
    return Decimal::leadingNumber(eval.Evaluate(formula));
}

} // namespace

const QStringList& SettlementWays()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. PostCountBill compares the bill's way with the literal 储值卡; changing the spelling
    // here alone would stop count bills from touching the stored value.
    static const QStringList ways = {S("现金"), S("储值卡"), S("现金券"), S("免单"), S("信用卡")};
    return ways;
}

QString CheckCardForValueBill(Connection& c, const QString& cardNo, CardValueKind kind, Recordset* card, bool typeChecked)
{
    Recordset row;
    const CardLookup lookup = LookUpCard(c, cardNo, &row);
    // The row is handed over before any refusal, so the caller receives it even when the returned
    // text is not empty.
    if (card) *card = row;
    // This has to come first, because the tests below read columns of the row that was found.
    if (lookup == CardLookup::NotInitialised) return CardLookupText(lookup);
    const QString type = row.text(S("FCardType")).trimmed();
    const QString state = row.text(S("FCardState"));
    // Points ask for the flag and the state, then return, so a NotSold lookup is not itself a
    // refusal for them.
    if (kind == CardValueKind::Points) {
        if (!row.boolean(S("FSumMarkFlag"))) return S("此卡类型为：‘") + type + S("’被设置为不能积分！");
        return CardStateRefusal(state, S("不能进行积分"));
    }
    // With typeChecked false the stored-value flag is not asked; the NotSold test below still
    // applies.
    if (kind == CardValueKind::StoredValue && typeChecked && !row.boolean(S("FAddFlag")))
        return S("此卡类型为：‘") + type + S("’被设置为不能储值！");
    if (kind == CardValueKind::Count && !row.boolean(S("FCountFlag")))
        return S("此卡类型为：‘") + type + S("’被设置为不能计次！");
    // The type's refusals come before this one, so an unsold card of a type barred from counts is
    // reported for its type.
    if (lookup == CardLookup::NotSold) return CardLookupText(lookup);
    return {};
}

QString CountShortageText(const QString& cardNo, const QString& incode)
{
    return S("会员卡［") + cardNo + S("］") + (incode.isEmpty() ? QString() : S("品项［") + incode + S("］"))
           + S("剩余次数不足！");
}

QString PointsShortageText(const QString& cardNo) { return S("会员卡［") + cardNo + S("］积分不足！"); }

QString OnAccountText(Decimal received, Decimal due)
{
    // The sign of received is dropped so that refunds compare like payments: 80 or -80 against a
    // due of 100 gives -20, shown as 20 with two decimals. Received equal to or above due gives an
    // empty text.
    const Decimal d = (received < Decimal() ? -received : received) - due;
    return d < Decimal() ? (-d).toString(2) : QString();
}

// ---- Stored value ------------------------------------------------------------------------------

bool DebitStoredValue(billform::BillSave& save, const QString& cardNo, Decimal amount, const QString& failure, Decimal& before,
                      QVariant& limit)
{
    // A receipt pays from a card in use only, within its balance.
    const CardMoneyMove debit{.cardNo = cardNo,
                              .change = -amount,
                              .inUse = true,
                              .flag = CardFlag::StoredValue,
                              .floor = MoneyFloor::Zero};
    CardMoneyOutcome out;
    // This wording is used just for a balance that is too low; other refusals get their text from
    // CardMoneyRefusalText.
    const bool ok = MoveCardMoney(save, debit, failure, out, [](Decimal balance) {
        return S("会员卡储值金额为：") + balance.toString() + S(", 不能透支！");
    });
    // Both are set on failure too. A low balance reports the figures found, while a database error
    // leaves the defaults of CardMoneyOutcome, so the return value alone tells whether the money
    // was taken.
    before = out.before;
    limit = out.limit;
    return ok;
}

billform::BillSaveResult PostStoredValueBill(Connection& c, const StoredValueBill& bill)
{
    const int s = signOf(bill.word, "充", "减");
    // These refusals return before RunBillSave, so no bill number is drawn for them.
    if (s == 0) return {false, S("单据字未指定！")};
    if (bill.cardNo.isEmpty()) return {false, S("会员卡号不能为空！")};
    if (bill.credited.isZero()) return {false, S("充值金额不能为零！")};
    return billform::RunBillSave(c, bill.period, {S("卡充减单"), S("收款单")}, [&](billform::BillSave& save, billform::BillSaveResult& out) {
        // The word carries the direction and the bill's amounts are plain sizes. For 减 with 110
        // credited and 100 paid, the card changes by -110 and its paid-in total by -100.
        const Decimal change = signed_(s, bill.credited);
        // The bill row first. It keeps the card's balance and limit as they stand now: the card's
        // row is held from this read to the move below.
        QString number0;
        if (!save.numbered(S("卡充减单"), bill.word, S("存入卡充减单表失败！"),
                           [&](int serial, const QString& number) {
                               // Kept for the receipts below, whose LedgerSource names this bill
                               // by serial, period, word and number.
                               number0 = number;
                               const Recordset card = c.query(S("SELECT FMoney, FMaxMoney FROM MMCard WHERE FCardNo = ?")
                                                                  + dialect::forUpdate(c.engine()),
                                                              {bill.cardNo});
                               // A card without a limit is recorded as having none, not as 0,
                               // although the move below counts it as 0. If the card does not
                               // exist the row gets a zero balance, and the move then refuses the
                               // posting.
                               const bool limited = !card.isEmpty() && !card.isNull(S("FMaxMoney"));
                               WriteCardAdd(c, {serial, bill.period, bill.word, number, bill.date, bill.cardNo,
                                                limited ? std::optional(card.decimal(S("FMaxMoney"))) : std::nullopt,
                                                card.isEmpty() ? Decimal() : card.decimal(S("FMoney")), change,
                                                signed_(s, bill.paid), signed_(s, bill.cash), bill.note, bill.maker});
                           },
                           &out.serial, &out.number))
            return false;
        // A deduction may overdraw the card down to its limit.
        CardMoneyOutcome moved;
        // With a balance of 50 and a limit of 100, taking off 120 passes and leaves -70, while
        // taking off 160 is refused. The floor is not tested for a top-up. The card's state is not
        // asked, since inUse stays false.
        if (!MoveCardMoney(save,
                           {.cardNo = bill.cardNo,
                            .change = change,
                            .paidIn = signed_(s, bill.paid),
                            .flag = CardFlag::StoredValue,
                            .floor = MoneyFloor::CardLimit},
                           kCardFailure, moved))
            return false;
        // The move passes just for a card that has a member, so this number is not empty here.
        const QString memberNo = memberOf(c, bill.cardNo);

        GatheringRow r{.period = bill.period,
                       .word = S("应收"),
                       .source = LedgerSource{out.serial, bill.period, bill.word, number0},
                       .date = bill.date,
                       .clientNo = memberNo,
                       .cardNo = bill.cardNo,
                       .maker = bill.maker,
                       .shiftId = bill.shiftId};
        // The credited amount appears as the form's text where there is one, otherwise with two
        // decimals.
        const QString head = S("卡") + bill.word + S("值额：")
                           + (bill.creditedText.isEmpty() ? bill.credited.toString(2) : bill.creditedText);
        r.amount = signed_(s, bill.paid);
        r.note = head + S(",实") + (s > 0 ? S("收") : S("退")) + S("金额：") + bill.paid.toString();
        if (!postReceipt(save, r)) return false;
        r.word = S("现金");
        // Cash is booked against the amount receivable, so it takes the opposite sign. A top-up
        // with 100 paid and 80 in cash writes +100 and -80, leaving 20 between the two rows. The
        // rest of r carries over from the first receipt.
        r.amount = signed_(-s, bill.cash);
        r.note = head + S(",现金结算：") + bill.cash.toString();
        return postReceipt(save, r);
    });
}

Rebate ComputeRebate(const QString& rule, const QString& formula, Decimal lowSet, Decimal paid, Decimal credited,
                     int decimals, const FormulaVariables& variables)
{
    Rebate r;
    if (rule == u"自动计算") {
        // 100 means no bonus: an empty formula credits exactly what was paid.
        Decimal percent = Decimal::fromInt(100);
        if (!formula.trimmed().isEmpty()) {
            percent = evaluate(formula, variables);
            // The lower bound caps the bonus, since a smaller percent credits more. With lowSet 80
            // and a formula giving 70, a payment of 100 is credited with 120 and not 130.
            if (percent <= lowSet) percent = lowSet;
        }
        // Above 200 the credit would turn negative and a top-up would take money off the card.
        if (percent > Decimal::fromInt(200)) {
            // The percent and credited fields keep their defaults here, so callers must look at
            // error before using them.
            r.error = S("充值折扣超出范围：") + percent.toString() + S("％");
            return r;
        }
        r.percent = percent;
        // The credit is paid × (200 − percent) / 100: 100 paid at 90 percent gives 110, and at 200
        // percent gives 0. The quotient is dereferenced untested because the divisor is a constant
        // other than zero.
        r.credited = (paid * (Decimal::fromInt(200) - percent)).dividedBy(Decimal::fromInt(100))->roundedHalfUp(decimals);
        return r;
    }
    // Under any other rule the credited amount is taken as given and the percent is derived from
    // it. Zero returns early because it is the divisor below.
    r.credited = credited;
    if (credited.isZero()) return r;
    // Rounding comes before the multiplication by 100. With two decimals, 100 paid for 110
    // credited is 0.909…, then 0.91, then 91.
    r.percent = paid.dividedBy(credited)->roundedHalfUp(decimals) * Decimal::fromInt(100);
    return r;
}

// ---- Count card ---------------------------------------------------------------------------------

billform::BillSaveResult PostCountBill(Connection& c, const CountBill& bill)
{
    // Posts in this order: bill row, the card's remaining count, two receipts, the stored-value
    // payment if that is the way of paying, and last the card's holding of the item.
    const int s = signOf(bill.word, "充", "减");
    if (s == 0) return {false, S("单据字未指定！")};
    if (bill.cardNo.isEmpty()) return {false, S("会员卡号不能为空！")};
    if (bill.incode.isEmpty()) return {false, S("商品编码不能为空！")};
    // Besides refusing an empty bill, this guarantees a divisor other than zero for the unit price
    // of a new ICCardCnt row.
    if (bill.count.isZero()) return {false, S("数量不能为零！")};
    const QString table = S("计次充减单");
    // 卡充减单 is named as well because a bill settled by 储值卡 also writes a row there.
    return billform::RunBillSave(c, bill.period, {table, S("收款单"), S("卡充减单")}, [&](billform::BillSave& save, billform::BillSaveResult& out) {
        // Counts of an item that is no goods are never booked (the count form's own words).
        if (const QString unknown = RefuseUnknownCodes(c, {{CodeKind::Goods, bill.incode, S("此商品不存在！")}});
            !unknown.isEmpty())
            return save.fail(unknown);
        QString number0;
        if (!save.numbered(table, bill.word, S("存入") + table + S("表失败！"),
                           [&](int serial, const QString& number) {
                               // The count bill's number is kept for the receipts, which refer to
                               // this row.
                               number0 = number;
                               WriteCardCntAdd(c, {.serial = serial,
                                                   .period = bill.period,
                                                   .word = bill.word,
                                                   .number = number,
                                                   .date = bill.date,
                                                   .cardNo = bill.cardNo,
                                                   .incode = bill.incode,
                                                   .unitPrice = bill.unitPrice,
                                                   .count = signed_(s, bill.count),
                                                   .due = signed_(s, bill.due),
                                                   .received = signed_(s, bill.received),
                                                   .note = bill.note,
                                                   .maker = bill.maker});
                           },
                           &out.serial, &out.number))
            return false;
        // The remaining count has no lower bound: counts taken off may leave it below 0.
        if (!updateCard(save, bill.cardNo, S("FCntRemain = COALESCE(FCntRemain, 0) + ?"),
                        {signed_(s, bill.count).toVariant()}))
            return false;

        const QString word = bill.word;
        // The member comes from the bill here, whereas the stored-value posting reads it from the
        // card.
        GatheringRow r{.period = bill.period,
                       .word = S("应收"),
                       .source = LedgerSource{out.serial, bill.period, word, number0},
                       .date = bill.date,
                       .clientNo = bill.memberNo,
                       .cardNo = bill.cardNo,
                       .maker = bill.maker,
                       .shiftId = bill.shiftId};
        const QString head = S("计次") + word + S("次单： ");
        r.amount = signed_(s, bill.due);
        r.note = S("计次") + word + S("次单： 实") + (s > 0 ? S("收") : S("退")) + S("金额：") + bill.due.toString();
        if (!postReceipt(save, r)) return false;
        r.word = bill.way;
        // The settling row has the opposite sign of the amount due and is numbered under the way
        // of paying as its word.
        r.amount = signed_(-s, bill.received);
        r.note = head + bill.way + S("收款：") + bill.received.toString();
        if (!postReceipt(save, r)) return false;

        if (bill.way == u"储值卡") {
            // Paying counts takes the money off the card; taking counts back pays it back to the
            // card. The stored-value row carries the signed change under the word of its sign.
            // The card and its way of paying were checked when the bill was entered and are not
            // asked again here; counts paid from the stored value never take the card below 0.
            const Decimal change = signed_(-s, bill.received);
            // MoveCardMoney fills this in, and the 卡充减单 row below takes its opening balance from
            // it.
            CardMoneyOutcome moved;
            // For 充 with 200 received the change is -200, and the default floor refuses it if the
            // card holds less than 200. For 减 the same amount is added. paidIn stays 0, so the
            // card's paid-in total does not move.
            if (!MoveCardMoney(save, {.cardNo = bill.cardNo, .change = change, .sold = false},
                               S("更新会员卡表（MMCard）失败！"), moved))
                return false;
            // The word is the reverse of the bill's: adding counts takes money off the card.
            const QString addWord = s > 0 ? S("减") : S("充");
            // This row has to follow the move, because moved.before is known only then. Its serial
            // and number are not passed out, so the result keeps those of the count bill.
            if (!save.numbered(S("卡充减单"), addWord, S("保存［卡充减单］表失败！"), [&](int serial, const QString& number) {
                    WriteCardAdd(c, {.serial = serial,
                                     .period = bill.period,
                                     .word = addWord,
                                     .number = number,
                                     .date = bill.date,
                                     .cardNo = bill.cardNo,
                                     .limit = Decimal(),
                                     .before = moved.before,
                                     .change = change,
                                     .note = S("充次卡结算"),
                                     .maker = bill.maker});
                }))
                return false;
        }

        const QString itemStep = S("更新计次品项明细表失败！");
        if (!save.step(itemStep, {}, [&] {
                // The row is read for update because the new quantity and price are computed here
                // from the old ones; without the hold, another workstation's change in between
                // would be lost from the average.
                const Recordset row = c.query(S("SELECT FQty, FSnprc FROM ICCardCnt WHERE FCardNo = ? AND FIncode = ?")
                                                  + dialect::forUpdate(c.engine()),
                                              {bill.cardNo, bill.incode});
                // Count and amount carry the same sign, so their quotient, the unit price, comes
                // out positive for 充 and 减 alike.
                const Decimal count = signed_(s, bill.count);
                const Decimal amount = signed_(s, bill.due);
                // Each figure is rounded once, a half away from zero, from its exact value.
                if (row.isEmpty()) {
                    // The first booking of an item sets its price from this bill alone: 10 counts
                    // for 300 give 30.
                    const Decimal price = *amount.dividedRounded(count, bill.decimalsPrice);
                    c.exec(S("INSERT INTO ICCardCnt (FCardNo, FIncode, FQty, FSnprc) VALUES (?, ?, ?, ?)"),
                           {bill.cardNo, bill.incode, count.toVariant(), price.toVariant()});
                    return;
                }
                const Decimal oldQty = row.decimal(S("FQty"));
                Decimal price = row.decimal(S("FSnprc"));
                // The price is a running average. With 10 counts at 30, adding 5 for 120 gives a
                // total of 420 over 15 counts, so 28. The statement below adds the difference from
                // the old quantity, which brings the row to this rounded figure.
                const Decimal qty = (oldQty + count).roundedHalfUp(bill.decimalsQty);
                const Decimal total = amount.plusProductRounded(price, oldQty, bill.decimalsAmount);
                // When the counts come to exactly zero there is nothing to divide by, and the row
                // stays with its last price.
                if (!qty.isZero()) price = *total.dividedRounded(qty, bill.decimalsPrice);
                // The row was read for update: the counts of other workstations wait for this one.
                c.exec(S("UPDATE ICCardCnt SET FQty = COALESCE(FQty, 0) + ?, FSnprc = ? WHERE FCardNo = ? AND FIncode = ?"),
                       {(qty - oldQty).toVariant(), price.toVariant(), bill.cardNo, bill.incode});
            }))
            return false;
        return true;
    });
}

// ---- Points -------------------------------------------------------------------------------------

billform::BillSaveResult PostPointsBill(Connection& c, const PointsBill& bill)
{
    // Points use 增 where the other bills use 充. Zero points are not refused, and no receipt is
    // written.
    const int s = signOf(bill.word, "增", "减");
    if (s == 0) return {false, S("单据字未指定！")};
    if (bill.cardNo.isEmpty()) return {false, S("会员卡号不能为空！")};
    return billform::RunBillSave(c, bill.period, {S("卡积分单")}, [&](billform::BillSave& save, billform::BillSaveResult& out) {
        // The consumption is recorded just for 增; a deduction stores 0 there and carries its
        // points as a negative figure.
        if (!save.numbered(S("卡积分单"), bill.word, S("存入卡积分单表失败！"),
                           [&](int serial, const QString& number) {
                               // The amount per point is a sale's; this bill leaves it empty.
                               WriteCardMark(c, {.serial = serial,
                                                 .period = bill.period,
                                                 .word = bill.word,
                                                 .number = number,
                                                 .date = bill.date,
                                                 .cardNo = bill.cardNo,
                                                 .consume = s > 0 ? bill.consume : Decimal(),
                                                 .points = signed_(s, bill.points),
                                                 .note = bill.note,
                                                 .maker = bill.maker});
                           },
                           &out.serial, &out.number))
            return false;
        // Points taken off may leave the card below 0.
        return updateCard(save, bill.cardNo, S("FSumMark = COALESCE(FSumMark, 0) + ?"),
                          {signed_(s, bill.points).toVariant()});
    });
}

Decimal ComputePoints(const QString& formula, Decimal consume, bool wholePoints, const FormulaVariables& variables)
{
    const QString f = formula.trimmed();
    // Without a formula no points are earned, whatever the consumption.
    if (f.isEmpty()) return {};
    Decimal points = evaluate(f, variables);
    // A formula that names [应收金额] already yields the points; any other yields a rate per unit of
    // consumption. A result of 0.1 on a consumption of 58 gives 5.8, or 5 in whole points.
    if (!f.contains(u"[应收金额]")) points = consume * points;
    return wholePoints ? WholePoints(points) : points;
}

Decimal WholePoints(Decimal points)
{
    // Truncation goes toward zero, so negative fractions need one step further to round down: 2.5
    // gives 2, while -2.5 truncates to -2 and becomes -3.
    const Decimal whole = Decimal::fromInt(points.truncated());
    return whole > points ? whole - Decimal::fromInt(1) : whole;
}

} // namespace salon::cards

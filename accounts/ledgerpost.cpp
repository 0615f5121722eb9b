/*
 * Posts two families of bills to the receipt and payment ledgers: the four ledger kinds, each a
 * single ledger row with a deduction row besides when a card pays, and the income and expense
 * bills, a row of their own plus one or two ledger rows. Both postings refuse bad input first and
 * then work inside RunBillSave in a fixed order: claim the counters, debit a card if one pays,
 * check the codes, mark their rows, insert. A failing step records its text in the BillSave and
 * returns false, which ends the work. In the ledgers a positive amount raises what the partner
 * owes and a negative one lowers it.
 */
#include "ledgerpost.h"

#include "billnumbers.h"
#include "cardvalue.h"
#include "codechecks.h"
#include "ledgerwriters.h"
#include "textchecks.h"

#include <optional>

namespace salon::accounts {
namespace {

QString S(const char* s) { return QString::fromUtf8(s); }
const QString kCrLf = QStringLiteral("\r\n");

// Claims the counters of a numbering (the first thing a posting does); a failure is recorded.
bool claim(billform::BillSave& save, BillNumbering& numbering)
{
    // The numbering answers with an error text that is empty on success; insert and
    // RefuseUnknownCodes follow the same convention.
    const QString e = numbering.allocate();
    return e.isEmpty() || save.fail(e);
}

// The referenced mark of a master-data row (a member, supplier or department); an empty number
// marks nothing.
bool mark(billform::BillSave& save, const QString& table, const QString& number, const QString& failure)
{
    if (number.isEmpty()) return true;
    Connection& c = save.connection();
    // The table is one of the kind's own names, never a text from outside.
    return save.step(failure, {}, [&] {
        // Only rows not yet marked are touched, so a partner used before is not written again.
        // NULL needs its own test because in SQL a comparison with NULL is never true. A number
        // without a row updates nothing and raises no error, which is why knownCodes runs before
        // this.
        c.exec(S("UPDATE ") + table + S(" SET FFlag = 'Y' WHERE FNo = ? AND (FFlag IS NULL OR FFlag <> 'Y')"), {number});
    });
}

// Refuses a partner or department code without its row, inside the posting's transaction.
bool knownCodes(billform::BillSave& save, const QList<CodeToCheck>& codes)
{
    const QString unknown = RefuseUnknownCodes(save.connection(), codes);
    return unknown.isEmpty() || save.fail(unknown);
}

// Any table other than MMCust counts as the members' table, so a further partner table would need
// its own case here.
CodeKind partnerKind(const QString& table) { return table == u"MMCust" ? CodeKind::Supplier : CodeKind::Client; }

// Inserts through a numbering whose counters were claimed; the failure names the table's bill type.
bool insertNumbered(billform::BillSave& save, BillNumbering& numbering, const QString& billType,
                    const BillNumbering::InsertHeader& insert)
{
    const QString e = numbering.insert(insert);
    return e.isEmpty() || save.fail(S("存入") + billType + S("表失败！") + kCrLf + e);
}

} // namespace

const QStringList& SettlementWays() { return cards::SettlementWays(); }

QStringList LedgerWords(const QString& billType)
{
    if (billType == u"收款单") return QStringList{S("应收")} + SettlementWays();
    if (billType == u"付款单") return {S("应付"), S("付")};
    return {};
}

const LedgerKindInfo& LedgerKindInfoOf(LedgerKind kind)
{
    // The rows are picked by the numeric value of the kind, so they must stand in the order of the
    // LedgerKind enumeration. The number in each row is the sign its amounts are stored with.
    static const LedgerKindInfo kinds[] = {
        {LedgerKind::Receivable, S("应收帐款单"), S("YSZK"), S("应收帐款单"), S("CAGathering"), S("Gathering"), S("收款单"),
         S("MMClient"), S("FClientNo"), 1, S("应收"), S("应收帐款单")},
        {LedgerKind::Settlement, S("挂帐结算单"), S("XJSK"), S("收款单"), S("CAGathering"), S("Gathering"), S("收款单"),
         S("MMClient"), S("FClientNo"), -1, S("(收款)"), S("收款单")},
        {LedgerKind::Payable, S("应付帐款单"), S("YFZK"), S("应付帐款单"), S("CAPayment"), S("Payment"), S("付款单"),
         S("MMCust"), S("FCustNo"), -1, S("应付"), S("应付帐款单")},
        {LedgerKind::Payment, S("现金付款单"), S("XJFK"), S("现金付款单"), S("CAPayment"), S("Payment"), S("付款单"),
         S("MMCust"), S("FCustNo"), 1, S("付"), S("现金付款单")},
    };
    return kinds[int(kind)];
}

const LedgerKindInfo* LedgerKindOf(const QString& billName)
{
    const QString name = billName.trimmed();
    // A second name for the settlement kind, which the table does not hold and the loop below
    // would therefore miss.
    if (name == u"会员挂帐结算单") return &LedgerKindInfoOf(LedgerKind::Settlement);
    for (LedgerKind k : {LedgerKind::Receivable, LedgerKind::Settlement, LedgerKind::Payable, LedgerKind::Payment})
        if (LedgerKindInfoOf(k).billName == name) return &LedgerKindInfoOf(k);
    return nullptr;
}

// Posts one bill of the four ledger kinds. Everything that can be judged from the input alone is
// refused before the transaction starts; paying by card adds the debit of the card and a second
// numbered row to the same save.
BillSaveResult PostLedgerBill(Connection& c, const LedgerBill& in)
{
    const LedgerKindInfo& k = LedgerKindInfoOf(in.kind);
    const QString word = in.word.trimmed();
    const QString cardNo = in.cardNo.trimmed();
    const QString partnerNo = in.partnerNo.trimmed();
    // A settlement takes any way typed as its word; the other kinds have their one word.
    if (k.kind == LedgerKind::Settlement ? word.isEmpty() : word != k.word)
        return {false, S("收款方式［") + word + S("］无效！")};
    if (in.amount.isZero()) return {false, S("金额不能为零！")};
    const bool free = word == u"免单";
    const bool card = word == u"储值卡";
    if (free && in.signedOffBy.trimmed().isEmpty()) return {false, S("免单必须由有签单权限的操作员确认！")};
    if (card && cardNo.isEmpty()) return {false, S("没有指定储值卡号！")};
    // Only the card way refuses a negative amount, since taking a negative sum off the balance
    // would raise it. The other ways let it through.
    if (card && in.amount < Decimal()) return {false, S("金额不能小于零！")};
    const bool receipt = k.billType == u"收款单";
    // A bill is entered as a positive amount and gets its sign here. A receivable of 500 is stored
    // as 500 and a settlement of 200 as -200, so the member's rows add up to the 300 still owed;
    // for a supplier, 应付 is negative and 付 positive.
    const Decimal stored = k.sign < 0 ? -in.amount : in.amount;
    // The typed texts, refused alike on both engines before anything is written: the bill's note,
    // and the card deduction's note that names the member.
    const QString deductionNote = S("客户：") + in.partnerName.trimmed() + S("/卡收款");
    try {
        if (const auto refused = RefuseUnstorableText(c, k.table, {{S("FNote"), S("备注"), in.note}}))
            return billform::TextRefusedResult(refused->message, S("FNote"));
        if (const auto refused = RefuseUnstorableText(c, k.table, {{S("FGroup"), S("收款方式"), word}}))
            return billform::TextRefusedResult(refused->message);
        if (card)
            if (const auto refused = RefuseUnstorableText(c, S("ICCardAdd"), {{S("FNote"), S("客户"), deductionNote}}))
                return billform::TextRefusedResult(refused->message);
    } catch (const DbError& e) {
        return {false, e.description()};
    }

    // Counters first (all of them at once, in the one lock order), then the card and the partner,
    // then the inserts.
    QStringList counters{k.billType};
    if (card) counters << S("卡充减单");
    return billform::RunBillSave(c, in.period, counters, [&](billform::BillSave& save, BillSaveResult& out) {
        BillNumbering row(c, k.billType, word);
        if (!claim(save, row)) return false;
        // Filled only when a card pays; the insert at the end relies on that and is reached only
        // in that case.
        std::optional<BillNumbering> deduction;
        if (card) {
            deduction.emplace(c, S("卡充减单"), S("减"));
            if (!claim(save, *deduction)) return false;
        }
        // Both are filled by the debit: the balance before it and the card's limit, which the
        // deduction row records further down.
        Decimal before;
        QVariant limit;
        if (card && !cards::DebitStoredValue(save, cardNo, in.amount, S("更新会员卡表（MMCard）失败！"), before, limit))
            return false;
        // The codes are checked before the marking, because an UPDATE that finds no row would pass
        // as a success.
        if (!knownCodes(save, {{partnerKind(k.partnerTable), partnerNo}})) return false;
        if (!mark(save, k.partnerTable, partnerNo, S("更新供应商/客户信息表失败！"))) return false;
        const bool ok = insertNumbered(save, row, k.billType, [&](int serial, int number) {
            const QString n = QString::number(number);
            if (receipt)
                WriteGathering(c, {serial, in.period, word, n, std::nullopt, in.date, partnerNo, cardNo, stored, in.note,
                                   in.maker, in.shiftId, free ? in.signedOffBy.trimmed() : QString()});
            else
                WritePayment(c, {serial, in.period, word, n, std::nullopt, in.date, partnerNo, stored, in.note, in.maker,
                                 in.shiftId});
        });
        // Handed out before the outcome is tested, so the result carries the numbers on a failure
        // as well.
        out.serial = row.serial();
        out.number = row.number();
        if (!ok) return false;
        if (!card) return true;
        // The change is the signed amount. 储值卡 can only be the word of a settlement, whose sign is
        // -1, so paying 200 from a card records a change of -200 next to the balance before it. A
        // NULL limit stays without a value instead of turning into zero.
        const QString e = deduction->insert([&](int serial, int number) {
            WriteCardAdd(c, {.serial = serial,
                             .period = in.period,
                             .word = S("减"),
                             .number = QString::number(number),
                             .date = in.date,
                             .cardNo = cardNo,
                             .limit = limit.isNull() ? std::nullopt : std::optional(Decimal::fromVariant(limit)),
                             .before = before,
                             .change = stored,
                             .note = deductionNote,
                             .maker = in.maker});
        });
        return e.isEmpty() || save.fail(S("保存［卡充减单］表失败！") + kCrLf + e);
    });
}

// ---- Other income and expenses ----------------------------------------------------------------

const CashBillKindInfo* CashBillKindOf(const QString& billName)
{
    // A static table, so the pointer handed out stays valid for as long as the form keeps it.
    static const CashBillKindInfo kinds[] = {
        {true, S("其他收入单"), S("QTSR"), S("其它收入"), S("GLIngather"), S("InGather"), S("收入单"), S("收"), S("MMClient"),
         S("MMIngatherType"), S("其他收入单")},
        {false, S("费用支出单"), S("FYZC"), S("费用支出"), S("GLPayout"), S("Payout"), S("支出单"), S("支"), S("MMCust"),
         S("MMPayoutType"), S("费用支出单")},
    };
    for (const CashBillKindInfo& k : kinds)
        if (k.billName == billName.trimmed()) return &k;
    return nullptr;
}

QString PostingNote(const QString& deptName, const QString& type, const QString& note)
{
    // The cut falls on the end of the note. Department 前台, type 水费 and note 三月 give "(前台\水费)  三月",
    // where the part before the note takes 9 characters and leaves 21 for it. The bill's own row
    // keeps the full note.
    return (S("(") + deptName + u'\\' + type + S(")  ") + note).left(30);
}

BillSaveResult PostIncomeExpenseBill(Connection& c, const IncomeExpenseBill& in)
{
    // Both names are in the table of CashBillKindOf, so the pointer is never null here.
    const CashBillKindInfo& k = *CashBillKindOf(in.income ? S("其他收入单") : S("费用支出单"));
    if (in.amount.isZero()) return {false, S("金额不能为零！")};
    // The typed texts, refused alike on both engines before anything is written.
    const QList<TextToStore> texts{{S("FType"), in.income ? S("收入类型") : S("支出类型"), in.type.trimmed()},
                                   {S("FNote"), S("备注"), in.note},
                                   {S("F制单人"), S("制单人"), in.maker},
                                   {S("F经办人"), S("经办人"), in.handler.trimmed()}};
    try {
        if (const auto refused = RefuseUnstorableText(c, k.table, texts))
            return billform::TextRefusedResult(refused->message, texts[refused->index].column);
    } catch (const DbError& e) {
        return {false, e.description()};
    }
    const QString partnerNo = in.partnerNo.trimmed();
    const QString deptNo = in.deptNo.trimmed();
    const QString note = PostingNote(in.deptName.trimmed(), in.type.trimmed(), in.note);
    const QString postingType = in.income ? S("收款单") : S("付款单");
    const QString chargeWord = in.income ? S("应收") : S("应付");
    const QString cashWord = in.income ? S("现金") : S("付");
    // The partner's account: an income charges the member and credits the cash; an expense is owed
    // to the supplier and the cash is paid to it.
    const Decimal charge = in.income ? in.amount : -in.amount;
    // An income of 500 with 300 in cash gives 500 and -300, leaving the member owing 200; the same
    // expense gives -500 and 300, leaving 200 owed to the supplier. The form shows that remainder
    // as the part on account.
    const Decimal paid = in.income ? -in.cash : in.cash;

    // The bill and its ledger rows draw on two counters, and both are named here at the start
    // although the ledger rows come last.
    return billform::RunBillSave(c, in.period, {k.billType, postingType}, [&](billform::BillSave& save, BillSaveResult& out) {
        BillNumbering bill(c, k.billType, k.word);
        if (in.shown) bill.tryFirst(in.shown->first, in.shown->second);
        BillNumbering chargeRow(c, postingType, chargeWord);
        if (!claim(save, bill) || !claim(save, chargeRow)) return false;
        // An expense checks its partner among the suppliers and an income among the members; the
        // department is checked in the same call, before either row is marked.
        if (!knownCodes(save, {{partnerKind(k.partnerTable), partnerNo}, {CodeKind::Department, deptNo}})) return false;
        if (!mark(save, k.partnerTable, partnerNo, S("更新客户/供应商表失败！"))) return false;
        if (!mark(save, S("MMDept"), deptNo, S("更新部门表失败！"))) return false;
        const bool ok = insertNumbered(save, bill, k.billType, [&](int serial, int number) {
            // One statement serves both kinds because GLIngather and GLPayout share these columns;
            // only the table name changes, and it comes from the kind's own row.
            c.exec(S("INSERT INTO ") + k.table
                       + S(" (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FType, FAmount, FGathering, FDeptNo, "
                           "FNote, F制单人, F经办人, FFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                   {serial, in.period, k.word, QString::number(number), in.date, partnerNo, in.type.trimmed(),
                    in.amount.toVariant(), in.cash.toVariant(), deptNo, in.note, in.maker, in.handler.trimmed()});
        });
        out.serial = bill.serial();
        out.number = bill.number();
        if (!ok) return false;
        // The ledger rows point back to the bill by serial, period, word and number. The number is
        // settled only by the insert above, so the bill has to be written first.
        const QString source = QString::number(bill.number());
        // Builds the insert function for one ledger row. The word and the amount are captured by
        // value because the returned function outlives this call's parameters; the rest is
        // captured by reference and lives until the save ends.
        const auto posting = [&](const QString& word, Decimal amount) {
            return [&, word, amount](int serial, int number) {
                const LedgerSource from{bill.serial(), in.period, k.word, source};
                const QString n = QString::number(number);
                if (in.income)
                    WriteGathering(c, {serial, in.period, word, n, from, in.date, partnerNo, {}, amount, note, in.maker});
                else
                    WritePayment(c, {serial, in.period, word, n, from, in.date, partnerNo, amount, note, in.maker});
            };
        };
        if (!insertNumbered(save, chargeRow, postingType, posting(chargeWord, charge))) return false;
        // Without a cash part the charge is the only ledger row, and the whole amount stays on the
        // partner's account.
        if (in.cash.isZero()) return true;
        // The counters of the posting type are this transaction's already.
        BillNumbering cashRow(c, postingType, cashWord);
        return insertNumbered(save, cashRow, postingType, posting(cashWord, paid));
    });
}

} // namespace salon::accounts

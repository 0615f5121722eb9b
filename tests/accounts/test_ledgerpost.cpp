/*
 * Posts ledger bills and income or expense bills through PostLedgerBill and PostIncomeExpenseBill,
 * then reads the ledger, card, balance and counter tables back with SQL, so a result is judged by
 * what is stored as well as by what is returned. The ledger() helper builds a bill that a test
 * then completes or spoils in one respect, and c() is the connection for direct calls. Tests with
 * rival workstations go through RunAtOnce, which hands every worker a Connection. Expected sums
 * rest on the starting data, such as 100 on the card kCard and ledgers without rows.
 */
#include "accountdatafixture.h"
#include "billnumbers.h"
#include "ledgerpost.h"

#include <QSet>

using namespace salon;
using namespace salon::accounts;

using test::D;
using test::kCard;
using test::S;

namespace {

// The amount is given without the ledger's sign; PostLedgerBill applies that from the kind. The
// period 202612 is the year and month of the date. Card number and sign-off stay at their
// defaults, so a case that needs them must set them on the returned bill.
LedgerBill ledger(LedgerKind kind, const char* word, const char* partner, const char* amount)
{
    LedgerBill b;
    b.kind = kind;
    b.period = 202612;
    b.word = S(word);
    b.date = S("2026-12-16");
    b.partnerNo = S(partner);
    b.partnerName = S("张三");
    b.amount = D(amount);
    b.note = S("月结");
    b.maker = S("王五");
    b.shiftId = S("S1");
    return b;
}
} // namespace

// Holds one use of the account set per test, taken after the base fixture has set up and given
// back before it cleans up.
class LedgerPost : public test::AccountDataFixture {
protected:
    void SetUp() override
    {
        AccountDataFixture::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function. Without
        // this check the lines below would still run and try to open an account set that may not
        // be there.
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
    }
    void TearDown() override
    {
        // Released by hand because the member would otherwise live until the fixture object is
        // destroyed, which is after the base TearDown has run.
        use_.reset();
        AccountDataFixture::TearDown();
    }
    // Dereferences use_, so it may be called only between a successful SetUp and TearDown.
    Connection& c() { return use_->connection(); }
    QString text(const QString& sql, const QVariantList& binds = {}) { return c().scalar(sql, binds).toString(); }
    // A table name cannot be a bound parameter, so it is joined into the statement; pass fixed
    // names only.
    int count(const QString& table) { return c().scalar(S("SELECT COUNT(*) FROM ") + table).toInt(); }
    // "word amount partner card employee shift" of one ledger row.
    QString row(const QString& table, int serial)
    {
        // The two ledgers name their partner column differently, and card and employee are read
        // for receipts only. A payment row shows "-" in those two places.
        const bool receipt = table == u"CAGathering";
        const Recordset r = c().query(S("SELECT * FROM ") + table + S(" WHERE FSerialNum = ?"), {serial});
        if (r.isEmpty()) return S("none");
        // Empty fields keep their place in the join: a receipt without card and employee has three
        // blanks between M001 and S1, and the expected strings rely on that. The note follows the
        // shift as the last field.
        return QStringList{r.text(S("FGroup")), r.decimal(S("FAmount")).toString(),
                           r.text(receipt ? S("FClientNo") : S("FCustNo")), receipt ? r.text(S("FCardNo")) : S("-"),
                           receipt ? r.text(S("FEmployee")) : S("-"), r.text(S("班次ID")), r.text(S("FNote"))}
            .join(u' ');
    }
    std::unique_ptr<AisUse> use_;
};

TEST_P(LedgerPost, EveryKindStoresItsSignedRowAndTheBalances)
{
    // The amounts go in positive and come out signed by kind: receivable and payment rows
    // positive, settlement and payable rows negative. The cases build on each other, since the
    // balances after the loop are sums over all six rows.
    struct Case {
        LedgerKind kind;
        const char* word;
        const char* partner;
        const char* amount;
        const char* signer;
        const char* table;
        const char* expected;
    } cases[] = {
        {LedgerKind::Receivable, "应收", "M001", "100", "", "CAGathering", "应收 100 M001   S1 月结"},
        {LedgerKind::Settlement, "现金", "M001", "60", "", "CAGathering", "现金 -60 M001   S1 月结"},
        {LedgerKind::Settlement, "免单", "M001", "5", "赵六", "CAGathering", "免单 -5 M001  赵六 S1 月结"},
        {LedgerKind::Settlement, "信用卡", "M001", "10", "", "CAGathering", "信用卡 -10 M001   S1 月结"},
        {LedgerKind::Payable, "应付", "S01", "500", "", "CAPayment", "应付 -500 S01 - - S1 月结"},
        {LedgerKind::Payment, "付", "S01", "200", "", "CAPayment", "付 200 S01 - - S1 月结"},
    };
    for (const Case& k : cases) {
        LedgerBill b = ledger(k.kind, k.word, k.partner, k.amount);
        b.signedOffBy = S(k.signer);
        const BillSaveResult r = PostLedgerBill(c(), b);
        // Fatal on purpose: after a refusal r.serial would name no row, and the message says more
        // than a failed row comparison.
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(row(S(k.table), r.serial), S(k.expected)) << k.word;
    }
    EXPECT_FALSE(c().inTransaction());
    // 100 − 60 − 5 − 10 still owed by the member; 500 − 200 still owed to the supplier.
    EXPECT_EQ(money(S("SELECT FAmount FROM GatheringGroup WHERE FClientNo = 'M001'")), D("25"));
    EXPECT_EQ(money(S("SELECT FAmount FROM PaymentGroup WHERE FCustNo = 'S01'")), D("-300"));
    EXPECT_EQ(text(S("SELECT FFlag FROM MMClient WHERE FNo = 'M001'")), S("Y"));
    EXPECT_EQ(text(S("SELECT FFlag FROM MMCust WHERE FNo = 'S01'")), S("Y"));
    // Each word counts its own numbers.
    EXPECT_EQ(text(S("SELECT FNum FROM CAGathering WHERE FGroup = '免单'")), S("1"));
}

// Every case is posted as a settlement, so 应收 is refused although the same word is accepted for a
// receivable: the word is checked against the kind. Comparing the exact message shows which rule
// refused the bill, not just that one did.
TEST_P(LedgerPost, RefusesWhatIsNoSettlementBeforeWriting)
{
    struct Case {
        const char* word;
        const char* amount;
        const char* card;
        const char* signer;
        const char* message;
    } cases[] = {
        {"支付宝", "10", "", "", "收款方式［支付宝］无效！"},
        {"应收", "10", "", "", "收款方式［应收］无效！"},
        // A trailing blank is still 免单, and 免单 always needs its sign-off.
        {"免单 ", "10", "", "", "免单必须由有签单权限的操作员确认！"},
        {"储值卡", "10", "", "", "没有指定储值卡号！"},
        {"储值卡", "-10", "0000012345", "", "金额不能小于零！"},
        {"现金", "0", "", "", "金额不能为零！"},
    };
    for (const Case& k : cases) {
        LedgerBill b = ledger(LedgerKind::Settlement, k.word, "M001", k.amount);
        b.cardNo = S(k.card);
        b.signedOffBy = S(k.signer);
        const BillSaveResult r = PostLedgerBill(c(), b);
        EXPECT_FALSE(r.ok) << k.word;
        EXPECT_EQ(r.message, S(k.message)) << k.word;
    }
    EXPECT_EQ(count(S("CAGathering")), 0);
}

// A partner or department code with no row, or a note the ledger cannot store alike on both
// engines, is refused and nothing is booked: no row, no card debit, no counter moved.
TEST_P(LedgerPost, UnknownCodesAndUnstorableTextsBookNothing)
{
    // Collects what a posting could change, as text, so that two states compare in one step. The
    // counters go in as one sum, which moves as soon as a number is drawn from one of the groups.
    const auto footprint = [&] {
        return QStringList{QString::number(count(S("CAGathering"))), QString::number(count(S("CAPayment"))),
                           QString::number(count(S("GLIngather"))), QString::number(count(S("GLPayout"))),
                           QString::number(count(S("ICCardAdd"))),
                           text(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}),
                           text(S("SELECT SUM(FNumNext) FROM MMBillGroup"))};
    };
    const QStringList before = footprint();
    // Takes the bill by value, so byCard stays unchanged for the other entries that start from it.
    const auto withNote = [](LedgerBill b, const QString& note) {
        b.note = note;
        return b;
    };
    // Valid as it stands, 5 being well within the 100 on the card. An entry made from it is
    // refused for its one changed field, and a card debit left behind by the refusal would show in
    // the footprint.
    LedgerBill byCard = ledger(LedgerKind::Settlement, "储值卡", "M001", "5");
    byCard.cardNo = kCard;
    const struct {
        const char* name;
        LedgerBill bill;
        const char* message;
    } ledgers[] = {
        {"supplier unknown", ledger(LedgerKind::Payable, "应付", "ZZ", "10"), "没有此供应商！"},
        {"member unknown", ledger(LedgerKind::Receivable, "应收", "MZZ", "10"), "没有此客户！"},
        {"card settlement of an unknown member", [&] {
             LedgerBill b = byCard;
             b.partnerNo = S("MZZ");
             return b;
         }(), "没有此客户！"},
        {"note too long", withNote(ledger(LedgerKind::Payment, "付", "S01", "10"), QString(101, u'x')),
         "［备注］文本长度不能超过100个字符（现有101个）。"},
        {"note with a NUL", withNote(byCard, S("月") + QChar(0)), "［备注］文本中含有空字符（NUL），不能保存。"},
    };
    for (const auto& k : ledgers) {
        SCOPED_TRACE(k.name);
        const BillSaveResult r = PostLedgerBill(c(), k.bill);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, S(k.message));
        // The loop goes on with the same connection, so a transaction left open by one refusal
        // would enclose the next posting.
        EXPECT_FALSE(c().inTransaction());
    }
    // Income bills name the member M001 and expense bills the supplier S01, both known, and the
    // department D1 exists too. That leaves the text passed in as the reason for a refusal.
    const auto incomeExpense = [](bool income, const QString& note, const QString& type, const QString& handler) {
        IncomeExpenseBill b;
        b.income = income;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.partnerNo = S(income ? "M001" : "S01");
        b.type = type;
        b.amount = D("10");
        b.deptNo = S("D1");
        b.note = note;
        b.maker = S("王五");
        b.handler = handler;
        return b;
    };
    // The limits differ by field: 100 characters for the note, 40 for the type, with 41 being the
    // first length refused. The message names the field, and for the type it also says 支出 because
    // that bill is an expense.
    const struct {
        IncomeExpenseBill bill;
        const char* message;
    } incomeExpenses[] = {
        {incomeExpense(true, QString(5000, u'注'), S("租金"), S("李四")), "［备注］文本长度不能超过100个字符（现有5000个）。"},
        {incomeExpense(false, S("月结"), QString(41, u'费'), S("李四")), "［支出类型］文本长度不能超过40个字符（现有41个）。"},
        {incomeExpense(true, S("月结"), S("租金"), S("李") + QChar(0)), "［经办人］文本中含有空字符（NUL），不能保存。"},
    };
    for (const auto& k : incomeExpenses) {
        SCOPED_TRACE(k.message);
        const BillSaveResult r = PostIncomeExpenseBill(c(), k.bill);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, S(k.message));
        // The result also flags that a text was the reason; the unknown codes below are checked by
        // message alone.
        EXPECT_TRUE(r.textRefused);
    }
    // Department QQ goes with the known member, so the department is reported. The blank
    // department goes with the unknown member MZZ, and there the member is reported, not the
    // blank. The income field keeps its default, which the message about a 客户 shows to be an
    // income bill.
    for (const char* dept : {"QQ", ""}) {
        IncomeExpenseBill b;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.partnerNo = S(*dept ? "M001" : "MZZ");
        b.amount = D("10");
        b.deptNo = S(dept);
        const BillSaveResult r = PostIncomeExpenseBill(c(), b);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, S(*dept ? "没有此部门！" : "没有此客户！"));
    }
    // One comparison covers the refusals of all three loops, as nothing between them is meant to
    // write.
    EXPECT_EQ(footprint(), before);
}

TEST_P(LedgerPost, AStoredValueSettlementDebitsTheCardWithinItsBalance)
{
    LedgerBill b = ledger(LedgerKind::Settlement, "储值卡", "M001", "30");
    b.cardNo = kCard;
    const BillSaveResult r = PostLedgerBill(c(), b);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(row(S("CAGathering"), r.serial), S("储值卡 -30 M001 0000012345  S1 月结"));
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("70"));
    const Recordset d = c().query(S("SELECT * FROM ICCardAdd"));
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.text(S("FGroup")), S("减"));
    // The card's log row holds the balance before the debit, 100, and the signed change, -30;
    // together they give the 70 now on the card.
    EXPECT_EQ(d.decimal(S("FMoney")), D("100"));
    EXPECT_EQ(d.decimal(S("FAddMoney")), D("-30"));
    EXPECT_EQ(d.text(S("FNote")), S("客户：张三/卡收款"));
    EXPECT_EQ(d.text(S("FUserName")), S("王五"));

    // Beyond the balance (70 left): refused with the balance, nothing written.
    b.amount = D("70.01");
    const BillSaveResult over = PostLedgerBill(c(), b);
    EXPECT_FALSE(over.ok);
    EXPECT_TRUE(over.message.endsWith(S("会员卡储值金额为：70, 不能透支！"))) << over.message.toStdString();
    // A card that is not sold or not known is refused, not stored.
    b.amount = D("1");
    // An amount of 1 lies within the 70 left on kCard, so it is the changed card number that
    // causes these refusals.
    b.cardNo = S("0000000099");
    EXPECT_FALSE(PostLedgerBill(c(), b).ok);
    b.cardNo = S("4242");
    EXPECT_FALSE(PostLedgerBill(c(), b).ok);
    // Still the single row of the first settlement in each table, and still 70 on the card, after
    // three refused attempts.
    EXPECT_EQ(count(S("CAGathering")), 1);
    EXPECT_EQ(count(S("ICCardAdd")), 1);
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("70"));
}

// Two workstations settle 70 each on the one card holding 100 at the same moment.
TEST_P(LedgerPost, TwoWorkstationsCannotOverdrawOneCard)
{
    // One slot per worker: each thread writes only its own element, and the test reads them after
    // RunAtOnce has returned, so no lock is needed.
    BillSaveResult results[2];
    const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
        LedgerBill b = ledger(LedgerKind::Settlement, "储值卡", "M001", "70");
        b.cardNo = kCard;
        results[i] = PostLedgerBill(conn, b);
    });
    // QStringList(2) is a list of two empty strings, one per worker, and not a list holding "2".
    // An empty string stands for a worker without a failure.
    ASSERT_EQ(failures, QStringList(2));
    // Which of the two wins is left open; unequal flags mean exactly one did.
    EXPECT_NE(results[0].ok, results[1].ok);
    const BillSaveResult& refused = results[0].ok ? results[1] : results[0];
    // The 30 is 100 less the winner's 70, so the loser must have judged the balance as it stood
    // after the other posting. Had both judged by 100, both would pass and take 140 from the card.
    EXPECT_TRUE(refused.message.endsWith(S("会员卡储值金额为：30, 不能透支！"))) << refused.message.toStdString();
    EXPECT_EQ(money(S("SELECT FMoney FROM MMCard WHERE FCardNo = ?"), {kCard}), D("30"));
    EXPECT_EQ(count(S("CAGathering")), 1);
    EXPECT_EQ(count(S("ICCardAdd")), 1);
}

// Eight workstations save 200 receipt bills each, all released together.
TEST_P(LedgerPost, ManyWorkstationsNumberTheirReceiptsApart)
{
    constexpr int workers = 8, bills = 200;
    // Refusals are gathered per worker and checked on the test's own thread, which keeps the
    // threads from sharing a list.
    QStringList refusals[workers];
    const QStringList failures = test::RunAtOnce(accountSet_, workers, [&](int i, Connection& conn) {
        for (int n = 0; n < bills; ++n) {
            const BillSaveResult r = PostLedgerBill(conn, ledger(LedgerKind::Receivable, "应收", "M001", "1"));
            if (!r.ok) refusals[i] << r.message;
        }
    });
    ASSERT_EQ(failures, QStringList(workers));
    for (const QStringList& r : refusals) EXPECT_TRUE(r.isEmpty()) << r.join(u'|').toStdString();
    EXPECT_EQ(count(S("CAGathering")), workers * bills);
    // As many different numbers as rows, 8 × 200 = 1600, means no two receipts share one.
    EXPECT_EQ(c().scalar(S("SELECT COUNT(DISTINCT FNum) FROM CAGathering")).toInt(), workers * bills);
    // Each bill is for 1, so the balance must equal the number of bills; an update lost between
    // two workstations would leave it lower.
    EXPECT_EQ(money(S("SELECT FAmount FROM GatheringGroup WHERE FClientNo = 'M001'")), Decimal::fromInt(workers * bills));
}

TEST_P(LedgerPost, ACounterBehindTheTableIsPassedOnTheSecondAttempt)
{
    const BillSaveResult first = PostLedgerBill(c(), ledger(LedgerKind::Settlement, "现金", "M001", "50"));
    ASSERT_TRUE(first.ok);
    // Sets both counters back to 1 while the first receipt is already stored, so the next numbers
    // drawn are ones the table has used.
    c().exec(S("UPDATE MMBillGroup SET FSerialNumNext = 1, FNumNext = 1 WHERE FBillType = '收款单'"));
    const BillSaveResult second = PostLedgerBill(c(), ledger(LedgerKind::Settlement, "现金", "M001", "20"));
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    // The retry must not jump to some distant free number: the second receipt follows directly on
    // the first, with number 2 after 1.
    EXPECT_EQ(second.serial, first.serial + 1);
    EXPECT_EQ(second.number, 2);
}

TEST_P(LedgerPost, IncomeAndExpenseBillsPostTheirPartnerRows)
{
    // A bill gives one partner row for its full amount and, if the cash is not zero, a second row
    // of the opposite sign. An expense of 80 with 30 in cash becomes -80 and 30; cash of 0 leaves
    // the first row alone.
    struct Case {
        bool income;
        const char* partner;
        const char* amount;
        const char* cash;
        const char* postings;  // "word amount" of the partner rows linked to the bill
    } cases[] = {
        {true, "M001", "100", "100", "应收 100|现金 -100"},
        {true, "M001", "100", "0", "应收 100"},
        {false, "S01", "80", "30", "应付 -80|付 30"},
        {true, "M001", "100", "150", "应收 100|现金 -150"},  // beyond the amount: paid in advance
    };
    for (const Case& k : cases) {
        IncomeExpenseBill b;
        b.income = k.income;
        b.period = 202612;
        b.date = S("2026-12-16");
        b.partnerNo = S(k.partner);
        b.type = S("租金");
        b.amount = D(k.amount);
        b.cash = D(k.cash);
        b.deptNo = S("D1");
        b.deptName = S("美发部");
        // Has an apostrophe, which would end a string literal if the text were pasted into SQL,
        // and is long enough to be shortened in the partner row.
        b.note = S("十二月份场地转租收入 by O'Neil Ltd");
        b.maker = S("王五");
        b.handler = S("李四");
        const BillSaveResult r = PostIncomeExpenseBill(c(), b);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        const QString table = k.income ? S("GLIngather") : S("GLPayout");
        const Recordset bill = c().query(S("SELECT * FROM ") + table + S(" WHERE FSerialNum = ?"), {r.serial});
        ASSERT_EQ(bill.rowCount(), 1);
        EXPECT_EQ(bill.text(S("FGroup")), k.income ? S("收") : S("支"));
        EXPECT_EQ(bill.decimal(S("FAmount")), D(k.amount));
        EXPECT_EQ(bill.decimal(S("FGathering")), D(k.cash));
        EXPECT_EQ(bill.text(S("F经办人")), S("李四"));
        // Serial and group of the bill together link its partner rows to it. Sorting by FSerialNum
        // puts them in booking order, the amount before the cash, as the expected postings list
        // them.
        const Recordset p = c().query(S("SELECT FGroup, FAmount, FNote, FPeriod0, FNum0 FROM ")
                                          + (k.income ? S("CAGathering") : S("CAPayment"))
                                          + S(" WHERE FSerialNum0 = ? AND FGroup0 = ? ORDER BY FSerialNum"),
                                      {r.serial, bill.text(S("FGroup"))});
        QStringList postings;
        for (int i = 0; i < p.rowCount(); ++i) {
            postings << variantText(p.at(i, S("FGroup"))) + u' ' + Decimal::fromVariant(p.at(i, S("FAmount"))).toString();
            // Made up of department name, type and the bill's note. The bracketed prefix and its
            // two blanks take 10 characters and 20 of the note follow, 30 in all, so the closing
            // "Ltd" is gone.
            EXPECT_EQ(variantText(p.at(i, S("FNote"))), S("(美发部\\租金)  十二月份场地转租收入 by O'Neil"));
            EXPECT_EQ(variantText(p.at(i, S("FNum0"))), QString::number(r.number));
            EXPECT_EQ(variantInteger(p.at(i, S("FPeriod0"))), 202612);
        }
        EXPECT_EQ(postings.join(u'|'), S(k.postings));
    }
    // The member owes the income bill without a cash part less the 50 paid in advance on another;
    // 50 more are owed to the supplier.
    EXPECT_EQ(money(S("SELECT FAmount FROM GatheringGroup WHERE FClientNo = 'M001'")), D("50"));
    // -80 from the 应付 row and 30 from the 付 row.
    EXPECT_EQ(money(S("SELECT FAmount FROM PaymentGroup WHERE FCustNo = 'S01'")), D("-50"));
    EXPECT_EQ(text(S("SELECT FFlag FROM MMDept WHERE FNo = 'D1'")), S("Y"));
}

// Only a cash part of the other sign is refused; a cash part beyond the amount is booked, the
// partner keeping the difference the other way.
TEST_P(LedgerPost, ACashPartOfTheOtherSignIsRefusedAndOneBeyondTheAmountBooked)
{
    // An empty string means the pair is accepted. Equal signs pass whatever the sizes, as -100
    // with -40 and 100 with 150 show, and an amount of zero has no sign for -10 to conflict with.
    EXPECT_EQ(CheckCashPart(D("100"), D("100")), QString());
    EXPECT_EQ(CheckCashPart(D("-100"), D("-40")), QString());
    EXPECT_EQ(CheckCashPart(D("100"), D("150")), QString());
    EXPECT_EQ(CheckCashPart(D("0"), D("-10")), QString());
    EXPECT_EQ(CheckCashPart(D("100"), D("-10")), S("现金结算金额与单据金额的符号不同！"));
    // The refused pair, 100 and -10, now goes through the posting itself, which must not store a
    // bill for it.
    IncomeExpenseBill b;
    b.amount = D("100");
    b.cash = D("-10");
    EXPECT_FALSE(PostIncomeExpenseBill(c(), b).ok);
    EXPECT_EQ(count(S("GLIngather")), 0);
}

SALON_ENGINE_TESTS(LedgerPost);

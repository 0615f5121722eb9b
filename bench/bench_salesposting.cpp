// Posting a 20-line checkout paid two ways (cash and a stored-value card) against a hand-written
// transaction of the same inserts and updates, side by side in one run, first with 10,000 stored
// bills and then with the stored bills grown (1,000,000 unless another count is given as the
// first argument; a count below 10,000 is a smoke run of that many stored bills and a few rounds,
// whose ratio means nothing). Ends with 0 only when every posting was stored. Runs on SQLite, and on PostgreSQL when SALON_TEST_PG_SERVER, SALON_TEST_PG_USER
// and SALON_TEST_PG_PASSFILE name a server; prints the ratios per engine.
#include "billnumbers.h"
#include "dialect.h"
#include "installer.h"
#include "salesposting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace salon;

namespace {

// Codes 0 to 19, one bill line each. fill() gives the even ones goods property 1 and the odd ones
// 2, so ten lines of a bill take rawPost() through its stock branch and ten skip it.
constexpr int kLines = 20;
// Not a constant because main() lowers it to 3 for small counts. measure() divides by it, so it
// must stay above zero.
int rounds = 40;

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
Decimal D(int v) { return Decimal::fromInt(v); }
// Pads to three digits, so 7 gives G007. fill() and bill() both build their codes here, which is
// what makes a bill's lines find their goods.
QString code(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')); }

// Stores the goods, warehouse, till, client and card that bill() names, so it has to run once per
// account set before any posting. The quantities are far above what a run takes: each bill removes
// one of each stock good, and 40 rounds at two sizes make 160 bills.
void fill(Connection& c)
{
    Transaction tx(c);
    for (int i = 0; i < kLines; ++i)
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FAvgInprc, FFlag) "
                 "VALUES (?, ?, ?, 100000, 1000000, 10, 'Y')"),
               {code(i), S("品项") + code(i), i % 2 ? 2 : 1});
    c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W1', '总仓', 'Y')"));
    c.exec(S("INSERT INTO MMPos (FPosNo, FName) VALUES ('P1', '前台')"));
    c.exec(S("INSERT INTO MMClient (FNo, FName, FFlag) VALUES ('C1', '李丽', 'Y')"));
    c.exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FCardState, FDecFlag, FAddFlag) VALUES ('8001', 'C1', 99999999, '使用', TRUE, TRUE)"));
    tx.commit();
}

// Stored bills up to `total`: headers, two lines each and their three receipts. The receipts'
// numbers ("H" and a count, unique per word) are none that the counters give.
void grow(Connection& c, int from, int total)
{
    // `from` is the last bill already stored and `total` the last one wanted: (10000, 1000000)
    // writes 10001 to 1000000. The early return is needed because the recursive series emits its
    // first number before testing the bound, so equal arguments would still add one bill.
    if (from >= total) return;
    Transaction tx(c);
    const QString series = S("WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < "
                             "CAST(? AS INTEGER)) ");
    // The only bound values of these statements. The line number, the word and the receipt offset
    // are written into the SQL text instead, so the same pair serves all of them.
    const QVariantList range{from + 1, total};
    c.exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FIamt, FCashGathering, FPosNo, FCardNo, 台号) ") + series
               + S("SELECT 202612, '消费', 'H' || CAST(i AS VARCHAR(12)), '2026-12-16 10:00', 100, 100, 'P1', '', 'A1' FROM n"),
           range);
    for (int line = 1; line <= 2; ++line)
        c.exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FIamt) ") + series
                   + S("SELECT ") + QString::number(line)
                   + S(", 202612, '消费', 'H' || CAST(i AS VARCHAR(12)), 'G001', 1, 50, 50 FROM n"),
               range);
    // The cash word occurs twice, so a receipt's number has to come from both the bill and its
    // place: i * 3 + w gives bill 1 the numbers H3, H4 and H5, and bill 2 starts at H6. The serial
    // numbers follow the same pattern above 100000000.
    const char* words[] = {"应收", "现金", "现金"};
    for (int w = 0; w < 3; ++w)
        c.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, "
                 "FAmount) ")
                   + series + S("SELECT 100000000 + i * 3 + ") + QString::number(w) + S(", 202612, '") + S(words[w])
                   + S("', 'H' || CAST(i * 3 + ") + QString::number(w)
                   + S(" AS VARCHAR(12)), 0, 202612, '消费', 'H' || CAST(i AS VARCHAR(12)), '2026-12-16', 0 FROM n"),
               range);
    tx.commit();
}

// Builds the same checkout each time except for its number, "B" and n, which cannot meet the "H"
// numbers of grow(). The caller must not repeat an n within one account set.
SalesBill bill(int n)
{
    SalesBill b;
    b.period = 202612;
    b.word = S("消费");
    b.number = QStringLiteral("B%1").arg(n);
    b.date = S("2026-12-16 10:30");
    b.clientNo = S("C1");
    b.clientFlag = S("Y");
    b.posNo = S("P1");
    b.storageNo = S("W1");
    b.maker = S("小王");
    b.deskNo = S("A1");
    b.cardNo = S("8001");
    b.cardMoney = D(99999999);
    b.cardDeductFlag = b.cardAddFlag = true;  // a card in use that pays and takes stored value
    for (int i = 0; i < kLines; ++i) {
        SalesLine l;
        l.source.deskNo = S("A1");
        l.code = code(i);
        l.name = S("品项");
        l.qty = D(1);
        l.price = D(30);
        l.cost = D(10);
        l.source.goodsMark = S("Y");
        l.source.storageNo = S("W1");
        b.lines << l;
    }
    // 20 lines at 30 make 600; the card pays 100 and cash the remaining 500.
    b.amount = b.amountBeforeDiscount = b.amountDue = D(30 * kLines);
    b.cardPayment = D(100);
    b.cash = b.amount - b.cardPayment;
    return b;
}

// The same work as hand-written SQL: numbered receipts, the card, and per line the stock rows and
// the line row, in one transaction.
void rawPost(Connection& c, const SalesBill& b)
{
    Transaction tx(c);
    // Appended to each SELECT whose values are computed on here and then written back.
    const QString lock = dialect::forUpdate(c.engine());
    c.exec(S("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, FIamt, FCashGathering, FPosNo, "
             "FCardNo, FCardGathering, 台号, 结束时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {b.period, b.word, b.number, b.date, b.storageNo, b.clientNo, b.amount.toVariant(), b.cash.toVariant(), b.posNo,
            b.cardNo, b.cardPayment.toVariant(), b.deskNo, b.date});
    c.exec(S("UPDATE MMPos SET FBillNo = ? WHERE FPosNo = ?"), {b.number, b.posNo});
    // The amount due is positive and the payments negative, so the three receipts of a bill cancel
    // out: 600 - 500 - 100 = 0.
    const std::pair<const char*, Decimal> rows[] = {{"应收", b.amountDue}, {"现金", -b.cash}, {"储值卡", -b.cardPayment}};
    for (const auto& [word, amount] : rows) {
        const Recordset g = c.query(S("SELECT FSerialNumNext, FNumNext FROM MMBillGroup WHERE FBillType = '收款单' AND "
                                      "FGroup = ?") + lock,
                                    {S(word)});
        const int serial = int(g.integer(S("FSerialNumNext"))), num = int(g.integer(S("FNumNext")));
        c.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, "
                 "FClientNo, FAmount, FNote, F制单人, FCardNo, 班次ID) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {serial, b.period, S(word), QString::number(num), b.period, b.word, b.number, b.date, b.clientNo,
                amount.toVariant(), S("(消费：品项)  "), b.maker, b.cardNo, b.shiftId});
        // The serial number is shared by all words of this bill type, so every row of the type is
        // raised; the next word then reads the new value from its own row. The receipt number in
        // the following statement counts per word and is raised only there.
        c.exec(S("UPDATE MMBillGroup SET FSerialNumNext = ? WHERE FBillType = '收款单'"), {serial + 1});
        c.exec(S("UPDATE MMBillGroup SET FNumNext = ? WHERE FBillType = '收款单' AND FGroup = ?"), {num + 1, S(word)});
    }
    c.exec(S("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ? AND FFlag <> 'Y'"), {b.storageNo});
    // The consumption totals grow by the whole bill, 600, while the balance falls only by the 100
    // paid from the card. The last condition keeps the balance from going below zero.
    c.exec(S("UPDATE MMCard SET FCount = FCount + 1, FConsume = FConsume + ?, FTotalCount = FTotalCount + 1, "
             "FTotalConsume = FTotalConsume + ?, FMoney = FMoney - ? WHERE FCardNo = ? AND FMoney >= ?"),
           {b.amount.toVariant(), b.amount.toVariant(), b.cardPayment.toVariant(), b.cardNo, b.cardPayment.toVariant()});
    int position = 0;
    for (const SalesLine& l : b.lines) {
        const Recordset g = c.query(S("SELECT FGoodsPropertyNo, FQty, FIamt FROM ICGoods_Stock WHERE FIncode = ?") + lock,
                                    {l.code});
        if (g.integer(S("FGoodsPropertyNo")) == 1) {
            // On a good's first bill 100000 becomes 99999 and the value 1000000 becomes 999990, so
            // the average cost stays 10.00. The division below needs a quantity other than zero,
            // which the large opening stock provides.
            const Decimal qty = g.decimal(S("FQty")) - l.qty, value = g.decimal(S("FIamt")) - l.cost * l.qty;
            c.exec(S("UPDATE ICGoods_Stock SET FQty = ?, FIamt = ?, FAvgInprc = ? WHERE FIncode = ?"),
                   {qty.toVariant(), value.toVariant(), value.dividedBy(qty)->roundedHalfUp(2).toVariant(), l.code});
            const Recordset s = c.query(S("SELECT FQty FROM ICStorage WHERE FIncode = ? AND FStorageNo = ?") + lock,
                                        {l.code, l.source.storageNo});
            // fill() stores no warehouse rows, so a good's row may not exist yet; it then starts
            // at minus the quantity sold, -1 with a value of -10.
            if (s.isEmpty())
                c.exec(S("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) VALUES (?, ?, ?, ?, "
                         "0, 0, 'N')"),
                       {l.code, l.source.storageNo, (-l.qty).toVariant(), (-l.qty * l.cost).toVariant()});
            else
                c.exec(S("UPDATE ICStorage SET FQty = ?, FIamt = ? WHERE FIncode = ? AND FStorageNo = ?"),
                       {(s.decimal(S("FQty")) - l.qty).toVariant(), D(0).toVariant(), l.code, l.source.storageNo});
        }
        c.exec(S("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FIamt, FRebateRate, "
                 "FInprc, FNote, FSnprcOriginal, FMark, 台号, FPosNo, FStorageNo, 操作员, 开始时间, 结束时间, FJSName, "
                 "FJSMoney, FTP_No, 转单, FFWSName, FFWSMoney, FBJ, 类型, FJSNo, FFWSNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, -1, ?, "
                 "'', ?, 0, ?, ?, ?, '', '', '', '', 0, '', '', '', 0, '', '', '', '')"),
               {++position, b.period, b.word, b.number, l.code, l.qty.toVariant(), l.soldPrice().toVariant(),
                (l.soldPrice() * l.qty).toVariant(), l.cost.toVariant(), l.price.toVariant(), l.source.deskNo, l.source.posNo,
                l.source.storageNo});
    }
    tx.commit();
}

// Per-bill times of the posting and of the raw SQL, interleaved so both see the same caches.
std::pair<double, double> measure(Connection& c, int& next, bool& ok)
{
    SalesPostingSettings settings;
    settings.decimals = {2, 2, 2};
    // One posting object serves all rounds, and it is built before the timer starts, so its
    // construction is not counted.
    SalesPosting posting(c, settings);
    QElapsedTimer t;
    qint64 postNs = 0, rawNs = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round uses two numbers, the odd one for the posting and the even one for the raw
        // SQL. `next` belongs to the caller, so the second measurement goes on at B81 after 40
        // rounds. Both bills are built outside the timed stretch.
        const SalesBill a = bill(++next);
        t.start();
        const QString e = posting.post(a);
        postNs += t.nsecsElapsed();
        if (!e.isEmpty()) {
            std::fprintf(stderr, "posting: %s\n", qPrintable(e));
            // A failed posting doesn't stop the loop; it only makes the final result a failure. A
            // statement that throws in rawPost() ends the run through the catch in run().
            ok = false;
        }
        const SalesBill b = bill(++next);
        t.start();
        rawPost(c, b);
        rawNs += t.nsecsElapsed();
    }
    return {postNs / 1e6 / rounds, rawNs / 1e6 / rounds};
}

// Creates and opens the account set, then measures at both sizes. False means a set that could not
// be made, an exception or a failed posting; a ratio above 2 is only printed.
bool run(const QString& engineName, const ConnectionInfo& info, int largest)
{
    QString e = Installer::createAccountSet(info);
    Connection c;
    if (e.isEmpty()) e = c.open(info);
    if (!e.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(engineName), qPrintable(e));
        return false;
    }
    bool ok = true;
    try {
    fill(c);
    int next = 0;
    double firstPost = 0;
    // With a count of 500 both sizes are 500, and the break at the end of the loop stops after the
    // first. Without it the second pass would again grow from 0 and insert the same bills twice.
    const int first = std::min(10000, largest);
    for (const int stored : {first, largest}) {
        grow(c, stored == first ? 0 : first, stored);
        const auto [post, raw] = measure(c, next, ok);
        // The base for the last printed figure, which is therefore 1.00 on the first pass and
        // shows on the second how the posting slows as bills accumulate.
        if (stored == first) firstPost = post;
        std::printf("%-10s %8d stored bills: posting %7.2f ms, raw SQL %7.2f ms per bill, ratio %.2f %s; "
                    "against 10,000 stored %.2f\n",
                    qPrintable(engineName), stored, post, raw, post / raw, post / raw <= 2.0 ? "within 2x" : "ABOVE 2x",
                    post / firstPost);
        if (largest <= first) break;
    }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(engineName), ex.what());
        return false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number converts to 0 and is raised to 10.
    const int largest = argc > 1 ? std::max(10, QString::fromLocal8Bit(argv[1]).toInt()) : 1000000;
    if (largest < 10000) rounds = 3;  // a smoke run
    bool ok = true;
    {
        QTemporaryDir home;
        // run() stands before `&& ok`, so an earlier failure cannot skip it; the same holds for
        // PostgreSQL below.
        ok = run(S("SQLite"), ConnectionInfo::sqlite(home.filePath(S("bench.db")), true), largest) && ok;
    }
    if (!qEnvironmentVariableIsEmpty("SALON_TEST_PG_SERVER")) {
        // The process id in the database name keeps runs at the same time apart.
        const ConnectionInfo info = ConnectionInfo::postgres(
            qEnvironmentVariable("SALON_TEST_PG_SERVER"), qEnvironmentVariable("SALON_TEST_PG_USER"),
            QStringLiteral("salon_bench_sales_%1").arg(QCoreApplication::applicationPid()),
            qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
        ok = run(S("PostgreSQL"), info, largest) && ok;
        // Reached after a failed run too, since run() turns standard exceptions into false. Its
        // connection is local and gone by now, which matters because PostgreSQL refuses to drop a
        // database still in use.
        Installer::dropPostgresDatabase(info);
    } else {
        std::printf("PostgreSQL skipped: SALON_TEST_PG_SERVER is not set\n");
    }
    return ok ? 0 : 1;
}

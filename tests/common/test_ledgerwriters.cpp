/*
 * Writes rows through the ledger writers and reads them back by serial number, comparing the
 * stored columns as one text. A table of cases pairs each writer call with its table, its column
 * list and the expected row, so that full and sparse postings run through the same check. A second
 * test provokes a duplicate number and checks that the error can be recognised as one.
 */
#include "ledgerwriters.h"
#include "sharedsettest.h"

#include <functional>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// The parse result is dereferenced unchecked, so the text must be a valid decimal.
Decimal D(const char* text) { return *Decimal::parse(QString::fromUtf8(text)); }

} // namespace

// Adds a reader that turns a stored row into text, so that a failing case shows the whole row and
// NULL stays distinct from an empty string.
class LedgerWriters : public test::SharedSetTest {
protected:
    // The stored row of a serial, column by column ("-" for NULL, amounts to four places).
    QString row(const QString& table, const QString& columns, int serial)
    {
        // Table and column names cannot be bound as parameters and are joined into the statement;
        // only the serial is bound.
        const Recordset r = c().query(S("SELECT ") + columns + S(" FROM ") + table + S(" WHERE FSerialNum = ?"), {serial});
        if (r.rowCount() != 1) return S("no row");
        QStringList out;
        // The split expects exactly a comma and one blank, so the column lists below must be
        // written that way.
        for (const QString& column : columns.split(S(", "))) {
            const QVariant v = r.value(column);
            // These columns are read as decimals and printed to four places, so that the expected
            // text does not depend on how an engine formats a number. An amount column missing
            // here would be compared as plain text.
            static const QStringList money{S("FAmount"),    S("FMaxMoney"),       S("FMoney"),     S("FAddMoney"),
                                           S("FGatheringMoney"), S("FGathering"), S("FConsume"), S("FCardMarkLevel"),
                                           S("FMark"),      S("FSnprc"),          S("FQty")};
            // NULL is tested first; otherwise it could not be told from '' or from a zero amount.
            out << (v.isNull() ? S("-") : money.contains(column) ? r.decimal(column).toString(4) : r.text(column));
        }
        return out.join(u'|');
    }
};

// Each writer with every field given, and with the fields a posting may leave out: the texts the
// table keeps as '' stay '', the source columns and an absent card or limit stay NULL.
TEST_P(LedgerWriters, EveryColumnByItsRule)
{
    const QString gathering = S("FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, FClientNo, FCardNo, "
                                "FAmount, FNote, F制单人, FFlag, 班次ID, FEmployee");
    const QString payment = S("FPeriod, FGroup, FNum, FSerialNum0, FPeriod0, FGroup0, FNum0, FDate, FCustNo, FAmount, FNote, "
                              "F制单人, FFlag, 班次ID");
    const QString cardAdd = S("FPeriod, FGroup, FNum, FAddDate, FCardNo, FMaxMoney, FMoney, FAddMoney, FGatheringMoney, "
                              "FGathering, FNote, FUserName, FFlag");
    const QString cardMark = S("FPeriod, FGroup, FNum, FDate, FCardNo, FConsume, FCardMarkLevel, FMark, FNote, F制单人, FFlag");
    const QString cardCntAdd = S("FPeriod, FGroup, FNum, FDate, FCardNo, FIncode, FSnprc, FQty, FGatheringMoney, FGathering, "
                                 "FNote, FUserName, FFlag");
    // The columns member is a reference to one of the strings above, which outlive the table. The
    // serial is passed to the writer at run time.
    const struct {
        const char* name;
        QString table;
        const QString& columns;
        std::function<void(Connection&, int)> write;
        const char* stored;
    } cases[] = {
        {"receipt of a bill", S("CAGathering"), gathering,
         [](Connection& c, int serial) {
             // The source fills the four columns ending in 0: 40, 202601, 销 and 0012. The empty
             // place between ADMIN and S-1 is FFlag, for which the call gives no value.
             WriteGathering(c, {serial, 202601, S("储值卡"), S("7"), LedgerSource{40, 202601, S("销"), S("0012")}, S("2026-01-05"),
                                S("M01"), S("C001"), D("-12.3456"), S("卡收款"), S("ADMIN"), S("S-1"), S("李")});
         },
         "202601|储值卡|7|40|202601|销|0012|2026-01-05|M01|C001|-12.3456|卡收款|ADMIN||S-1|李"},
        {"bare receipt", S("CAGathering"), gathering,
         [](Connection& c, int serial) {
             // Without a source its four columns are NULL, as is the card, while note, shift and
             // employee are stored as ''.
             WriteGathering(c, {.serial = serial, .period = 202601, .word = S("应收"), .number = S("8"), .date = S("2026-01-05"),
                                .clientNo = S("M01"), .amount = D("5"), .maker = S("ADMIN")});
         },
         "202601|应收|8|-|-|-|-|2026-01-05|M01|-|5.0000||ADMIN|||"},
        {"payable of a purchase", S("CAPayment"), payment,
         [](Connection& c, int serial) {
             WritePayment(c, {serial, 202602, S("应付"), S("3"), LedgerSource{9, 202602, S("进"), S("5")}, S("2026-02-01"),
                              S("G01"), D("-100.5"), S("进货"), S("ADMIN"), S("S-2")});
         },
         "202602|应付|3|9|202602|进|5|2026-02-01|G01|-100.5000|进货|ADMIN||S-2"},
        {"bare payment", S("CAPayment"), payment,
         [](Connection& c, int serial) {
             // Payments differ from receipts here: without a source only the serial and period are
             // NULL, and the word and number are ''. The missing supplier is '' too.
             WritePayment(c, {.serial = serial, .period = 202602, .word = S("付"), .number = S("4"), .date = S("2026-02-01"),
                              .amount = D("1")});
         },
         "202602|付|4|-|-|||2026-02-01||1.0000||||"},
        {"card payment", S("ICCardAdd"), cardAdd,
         [](Connection& c, int serial) {
             // The last amount, 0.0001, shows that the fourth decimal place survives storing.
             WriteCardAdd(c, {serial, 202603, S("减"), S("2"), S("2026-03-01"), S("C001"), D("500"), D("80"), D("-20"), D("-18"),
                              D("0.0001"), S("(销0012："), S("ADMIN")});
         },
         "202603|减|2|2026-03-01|C001|500.0000|80.0000|-20.0000|-18.0000|0.0001|(销0012：|ADMIN|"},
        {"card credit of a card sale", S("ICCardAdd"), cardAdd,
         [](Connection& c, int serial) {
             // Only the limit becomes NULL when left out; the balance and both gathering amounts
             // become 0. The change of 50 lands in FAddMoney.
             WriteCardAdd(c, {.serial = serial, .period = 202603, .word = S("充"), .number = S("3"), .date = S("2026-03-01"),
                              .cardNo = S("C002"), .change = D("50"), .maker = S("ADMIN")});
         },
         "202603|充|3|2026-03-01|C002|-|0.0000|50.0000|0.0000|0.0000||ADMIN|"},
        {"points of a sale", S("ICCardMark"), cardMark,
         [](Connection& c, int serial) {
             WriteCardMark(c, {serial, 202604, S("减"), S("5"), S("2026-04-02"), S("C001"), D("100"), D("2.5"), D("-12"),
                               S("(退卖：剪发)  "), S("ADMIN")});
         },
         "202604|减|5|2026-04-02|C001|100.0000|2.5000|-12.0000|(退卖：剪发)  |ADMIN|"},
        {"points bill without note", S("ICCardMark"), cardMark,
         [](Connection& c, int serial) {
             // The two amounts left out are treated differently: FConsume is stored as 0,
             // FCardMarkLevel as NULL.
             WriteCardMark(c, {.serial = serial, .period = 202604, .word = S("增"), .number = S("6"), .date = S("2026-04-02"),
                               .cardNo = S("C002"), .points = D("3"), .maker = S("王五")});
         },
         "202604|增|6|2026-04-02|C002|0.0000|-|3.0000||王五|"},
        {"count bill", S("ICCardCntAdd"), cardCntAdd,
         [](Connection& c, int serial) {
             WriteCardCntAdd(c, {serial, 202605, S("充"), S("7"), S("2026-05-03"), S("C001"), S("S1"), D("40"), D("5"), D("200"),
                                 D("150"), S("五次"), S("ADMIN")});
         },
         "202605|充|7|2026-05-03|C001|S1|40.0000|5.0000|200.0000|150.0000|五次|ADMIN|"},
        {"counts a sale used", S("ICCardCntAdd"), cardCntAdd,
         [](Connection& c, int serial) {
             // The gathering amounts are not worked out from price and count: 50 and -2 still
             // store 0 in both.
             WriteCardCntAdd(c, {.serial = serial, .period = 202605, .word = S("减"), .number = S("8"), .date = S("2026-05-03"),
                                 .cardNo = S("C001"), .incode = S("S1"), .unitPrice = D("50"), .count = D("-2"),
                                 .maker = S("ADMIN")});
         },
         "202605|减|8|2026-05-03|C001|S1|50.0000|-2.0000|0.0000|0.0000||ADMIN|"},
    };
    // Several cases share a table, so each takes a serial of its own, from 101 on; row() accepts
    // exactly one match.
    int serial = 100;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ++serial;
        ASSERT_NO_THROW(k.write(c(), serial));
        EXPECT_EQ(row(k.table, k.columns, serial), S(k.stored));
    }
}

// A number taken twice under one word is a real duplicate, which the numbering retries on.
TEST_P(LedgerWriters, NumberTakenTwiceIsADuplicate)
{
    WriteGathering(c(), {.serial = 1, .period = 202601, .word = S("现金"), .number = S("1"), .amount = D("1")});
    try {
        // Only the serial differs from the first row, so the refusal comes from period, word and
        // number being taken together.
        WriteGathering(c(), {.serial = 2, .period = 202601, .word = S("现金"), .number = S("1"), .amount = D("1")});
        FAIL() << "the second row was written";
    } catch (const DbError& e) {
        // Any other database error fails here, and its description is printed to show what went
        // wrong.
        EXPECT_TRUE(e.isUniqueViolation()) << e.description().toStdString();
    }
}

SALON_ENGINE_TESTS(LedgerWriters);

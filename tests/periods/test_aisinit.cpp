// The initialisation's rebuild and clearing of the account set.
#include "aisinit.h"
#include "billnumbers.h"
#include "periodfixtures.h"

#include <QDateTime>

using namespace salon;
using test::AccountDataInit;
using test::AccountSetStartTest;
using test::PeriodClosing;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

// The master-data boxes, each alone and in the pairs that depend on each other.
TEST_P(AccountDataInit, TheRebuildKeepsWhatTheBoxesName)
{
    // The tables to keep, a query run after the rebuild, and its rows as text. An empty place
    // between slashes is a value that was reset: A//88 is client A without a mark and with the
    // card's money intact.
    struct Case {
        QStringList kept;
        const char* sql;
        const char* expected;
    };
    // Keeping the goods also keeps their warehouse rows, but sets the quantities and amounts of
    // both to 0. MMClass2 without MMClass1 leaves both tables empty, and MMPos named alone is
    // emptied too.
    const Case cases[] = {
        {{S("ICGoods_Stock")}, "SELECT g.FIncode, g.FQty, g.FIamt, g.FQty0, g.FIamt0, g.FAvgInprc, g.FFlag, s.FQty, s.FIamt, s.FQty0, s.FIamt0 "
                               "FROM ICGoods_Stock g JOIN ICStorage s ON s.FIncode = g.FIncode",
         "G1/0/0/0/0/0//0/0/0/0"},
        {{S("MMClass2")}, "SELECT (SELECT COUNT(*) FROM MMClass1) + (SELECT COUNT(*) FROM MMClass2)", "0"},
        {{S("MMClass1"), S("MMClass2")}, "SELECT c2.FClass2, c2.FFlag, c1.FFlag FROM MMClass2 c2 JOIN MMClass1 c1 ON c1.FClass1 = c2.FClass1", "烫染//"},
        {{S("MMPos")}, "SELECT COUNT(*) FROM MMPos", "0"},
        {{S("MMClient")}, "SELECT l.FNo, l.FFlag, c.FMoney FROM MMClient l JOIN MMCard c ON c.FClientNo = l.FNo", "A//88"},
        {{S("MMDesk")}, "SELECT COUNT(*) FROM MMDesk", "0"},  // kept although it has no mark column
    };
    const QVector<ObjectScript> all = scripts();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        RebuildRequest r{{}, S("2.056"), G().OperatorName, G().AisDatabaseName};
        // The names are compared in upper case, so a caller has to fill the set that way.
        for (const QString& t : k.kept) r.kept.insert(t.toUpper());
        ASSERT_EQ(RebuildAccountSet(c(), all, r), QString());
        EXPECT_EQ(rows(S(k.sql)), S(k.expected));
        // This brings back the master data alone. The calendar stays as the rebuild left it, so
        // the later cases run on a set that is not started.
        seedMasters();  // for the next case
    }
}

// A failure at any object leaves the set exactly as it was.
TEST_P(AccountDataInit, AFailedRebuildOrClearingLeavesTheSetAsItWas)
{
    fillLedgers();
    // Covers the settings, master data, ledgers and bill counters, since a clearing also takes new
    // numbers for the rows it carries.
    const auto snapshot = [this] {
        return rows(S("SELECT * FROM MMAisSet")) + u'|' + rows(S("SELECT * FROM MMPos")) + u'|'
             + rows(S("SELECT FSerialNum, FPeriod, FAmount FROM CAGathering ORDER BY FSerialNum")) + u'|'
             + rows(S("SELECT FSerialNum, FQty FROM ICCardCntAdd ORDER BY FSerialNum")) + u'|' + count("ICSales") + u'|'
             + count("MMEmployee") + u'|' + rows(S("SELECT FBillType, FGroup, FSerialNumNext, FNumNext FROM MMBillGroup ORDER BY FBillType, FGroup"));
    };
    const QString before = snapshot();
    const QVector<ObjectScript> all = scripts();
    // The callback runs once per object, so throwing at the 1st, 20th and 60th call breaks the
    // rebuild with little, some and much of its work done.
    for (int at : {1, 20, 60}) {
        int n = 0;
        RebuildRequest r{{S("MMPOS"), S("MMSTORAGE")}, S("2.056"), G().OperatorName, G().AisDatabaseName};
        const QString e = RebuildAccountSet(c(), all, r, [&](const QString&) {
            if (++n == at) throw std::runtime_error("injected");
        });
        // The exception must come back as the last line of the returned text. Were there fewer
        // calls than the chosen one, nothing would be thrown and this check would fail too.
        EXPECT_TRUE(e.endsWith(S("\r\ninjected"))) << e.toStdString();
        EXPECT_EQ(snapshot(), before) << "rebuild failing at object " << at;
        // The snapshot reads tables only, so a view that was dropped and not restored would go
        // unnoticed without this.
        EXPECT_TRUE(c().viewExists(S("Stock")));
    }
    for (int at : {1, 3, 6}) {
        int n = 0;
        // The empty second value names no ledger to keep, so all of them are cleared.
        const QString e = ClearAccountingToPeriod(c(), all, {202602, {}, S("X"), QDateTime::currentDateTime()}, [&](const QString&) {
            if (++n == at) throw std::runtime_error("injected");
        });
        EXPECT_TRUE(e.endsWith(S("\r\ninjected"))) << e.toStdString();
        EXPECT_EQ(snapshot(), before) << "clearing failing at step " << at;
    }
    EXPECT_FALSE(c().inTransaction());
}

// Bills saved while the ledgers are cleared: nothing lost, nothing counted twice.
TEST_P(AccountDataInit, BillsSavedDuringAClearingAreNeitherLostNorCountedTwice)
{
    fillLedgers();
    const QVector<ObjectScript> all = scripts();
    const auto total = [this] { return rows(S("SELECT SUM(FAmount) FROM CAGathering")); };
    ASSERT_EQ(total(), S("150"));
    QString cleared;
    // Connection 0 clears while 1 and 2 each save a receipt of 7 in 202602. A receipt saved before
    // the clearing goes into A's carried sum, a later one stays as its own row, so either order
    // gives 150 + 14 = 164.
    const QStringList failures = test::RunAtOnce(accountSet_, 3, [&](int i, Connection& conn) {
        if (i == 0) {
            cleared = ClearAccountingToPeriod(conn, all, {202602, {}, S("X"), QDateTime::currentDateTime()});
            return;
        }
        // The number and the row that uses it are committed together.
        Transaction tx(conn);
        const QString e = InsertBillHeaderNumbered(conn, S("收款单"), S("应收"), [&](int serial, int number) {
            conn.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FClientNo, FAmount) VALUES (?, 202602, '应收', ?, 'A', 7)"),
                      {serial, QString::number(number)});
        });
        // Thrown so that RunAtOnce reports the refusal and the commit is not reached.
        if (!e.isEmpty()) throw DbError(e);
        tx.commit();
    });
    // Three empty texts, one per connection, mean that none failed.
    ASSERT_EQ(failures, QStringList(3));
    ASSERT_EQ(cleared, QString());
    EXPECT_EQ(total(), S("164"));
    // Carried rows and new receipts draw serials from the same counter, so a number given out
    // twice would make this more than 0.
    EXPECT_EQ(rows(S("SELECT COUNT(*) - COUNT(DISTINCT FSerialNum) FROM CAGathering")), S("0"));
}

SALON_ENGINE_TESTS(AccountDataInit);

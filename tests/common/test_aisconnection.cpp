/*
 * Checks the use count kept over the one shared account set connection, and the helpers for
 * connections a caller owns. OpenAisDb and AisUse add a use, CloseAisDb and the end of an AisUse
 * take one away, and the database is physically opened for the first use and closed with the last.
 * Other tests cover switching account sets while uses are held, failed opens, rollback after a
 * failed write, quoting, and adding columns an account set lacks.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "globals.h"

#include <gtest/gtest-spi.h>

using namespace salon;

class AisConn : public test::EngineTest {};

TEST_P(AisConn, NestedUsesShareOnePhysicalOpen)
{
    Connection& c = AisConnection();
    // The connection is shared and its counters are running totals, so only the differences from
    // here are compared.
    const int opens = c.physicalOpens();
    const int closes = c.physicalCloses();
    EXPECT_EQ(OpenAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 1);
    EXPECT_EQ(OpenAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 2);
    EXPECT_EQ(CloseAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 1);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(CloseAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 0);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.physicalOpens() - opens, 1);
    EXPECT_EQ(c.physicalCloses() - closes, 1);
    // The name of the database last opened is still reported after the close.
    EXPECT_EQ(OpenedAisDatabaseName(), G().AisDatabaseName);

    // Releasing a closed connection: count 0, nothing shown, no error.
    test::DialogScript none;
    EXPECT_EQ(CloseAisDb(true), QString());
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(AisConn, CountNeverGoesBelowZero)
{
    AisUse a(false);
    ASSERT_TRUE(a.ok());
    // This takes away the use that a holds, although a itself has not been released.
    EXPECT_EQ(CloseAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 0);
    EXPECT_FALSE(AisConnection().isOpen());
    a.release();  // its use is gone with the close: no effect
    EXPECT_EQ(AisConnectionUses(), 0);
    // Closing an account set ends every use at once.
    ASSERT_EQ(OpenAisDb(false), QString());
    ASSERT_EQ(OpenAisDb(false), QString());
    // One call takes the count from 2 to 0, where CloseAisDb would be needed twice.
    ForceCloseAisDb(false);
    EXPECT_FALSE(AisConnection().isOpen());
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(AisConn, UsesOfTheOldAccountSetDoNotCloseTheNewOne)
{
    // Held by pointer so that each can be ended at a chosen moment, after the new account set is
    // open.
    auto old1 = std::make_unique<AisUse>(false);
    auto old2 = std::make_unique<AisUse>(false);
    auto old3 = std::make_unique<AisUse>(false);
    ASSERT_TRUE(old1->ok());
    EXPECT_EQ(AisConnectionUses(), 3);
    // Marks the old account set, so that the query below can tell which database is open.
    AisConnection().exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = 'old'"));

    const ConnectionInfo second = newAccountSet(QStringLiteral("second"));
    useAccountSet(second);
    {
        AisUse fresh(false);
        ASSERT_TRUE(fresh.ok());
        // The count is 1 and not 4: the three uses of the old account set stopped counting with
        // the switch.
        EXPECT_EQ(AisConnectionUses(), 1);
        EXPECT_NE(AisConnection().scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString(), QStringLiteral("old"));
        // If these still counted, the first one to end would take the count from 1 to 0 and close
        // the connection under fresh.
        old1.reset();
        old2.reset();
        old3.reset();
        EXPECT_EQ(AisConnectionUses(), 1);
        EXPECT_TRUE(AisConnection().isOpen());
    }
    EXPECT_EQ(AisConnectionUses(), 0);
    EXPECT_FALSE(AisConnection().isOpen());
}

TEST_P(AisConn, FailedOpenIsReportedAndLeavesTheCount)
{
    if (engine() == Engine::SQLite) G().AisDatabaseName = QStringLiteral("missing.db");
    else G().AisDatabaseName = QStringLiteral("salon_no_such_database");
    test::DialogScript script;
    script.message(QString());
    const QString e = OpenAisDb(true);
    EXPECT_FALSE(e.isEmpty());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("打开帐套数据库"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(AisConnectionUses(), 0);
    // A failed open does not put its name down as the opened database.
    EXPECT_NE(OpenedAisDatabaseName(), G().AisDatabaseName);
    EXPECT_EQ(CloseAisDb(false), QString());
    EXPECT_EQ(AisConnectionUses(), 0);
    // The SQLite file is not created by the failed attempt.
    if (engine() == Engine::SQLite) {
        EXPECT_FALSE(QFileInfo::exists(AisConnectionInfo().file));
    }
}

TEST_P(AisConn, CallersOwnConnectionOpensClosesAndReopens)
{
    Connection own;
    EXPECT_EQ(OpenDatabase(own, accountSet_, false), QString());
    EXPECT_TRUE(own.isOpen());
    // Already open: closed and opened again on the new database.
    const ConnectionInfo second = newAccountSet(QStringLiteral("other"));
    EXPECT_EQ(OpenDatabase(own, second, false), QString());
    // The one close so far was made by the second OpenDatabase; own is a new object, so its
    // counter needs no starting value.
    EXPECT_EQ(own.physicalCloses(), 1);
    EXPECT_EQ(own.info().describe(), second.describe());
    EXPECT_EQ(CloseDatabase(own, true), QString());
    EXPECT_FALSE(own.isOpen());
    EXPECT_EQ(CloseDatabase(own, true), QString());  // closed already: nothing to do

    test::DialogScript script;
    script.message(QString());
    ConnectionInfo bad = accountSet_;
    if (bad.engine == Engine::SQLite) bad.file += QStringLiteral(".missing");
    else bad.database = QStringLiteral("salon_no_such_database");
    EXPECT_FALSE(OpenDatabase(own, bad, true).isEmpty());
    // The title differs from that of OpenAisDb, which names the account set database.
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("打开数据库"));
}

TEST_P(AisConn, FailedWriteRollsBackAndReportsTheStep)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& c = AisConnection();
    test::DialogScript script;
    script.message(QStringLiteral("更新工作站信息字段失败！\r\n"));
    try {
        c.begin();
        // The caller keeps this state in step by hand, after begin and again after commit. On
        // failure ReportTransactionFailure is all the catch block calls, and the state must then
        // be ROLL with no transaction open.
        TransactionState() = QStringLiteral("BEGIN");
        c.exec(QStringLiteral("UPDATE MMPos SET FName = 'changed'"));
        // The UPDATE before it succeeds and this INSERT throws, so commit is not reached and the
        // changed name must disappear as well.
        c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo) VALUES (?)"), {G().PosNo});  // duplicate
        c.commit();
        TransactionState() = QStringLiteral("COMMIT");
        FAIL();
    } catch (const DbError& e) {
        ReportTransactionFailure(QStringLiteral("更新工作站信息字段失败！"), e.description());
    }
    EXPECT_EQ(TransactionState(), QStringLiteral("ROLL"));
    EXPECT_FALSE(c.inTransaction());
    // A query without rows gives an invalid value, so this says that no workstation kept the new
    // name.
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT 1 FROM MMPos WHERE FName = 'changed'")).isValid());
}

TEST(SqlQuote, DoublesEveryApostrophe)
{
    // Apostrophes are doubled but no quotes are put around the text; the caller's SQL has to
    // supply them.
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Ne'il")), QStringLiteral("O''Ne''il"));
    EXPECT_EQ(SqlQuote(QString()), QString());
    EXPECT_EQ(SqlQuote(QStringLiteral("plain")), QStringLiteral("plain"));
}

// An account set made before a return named the sale it takes back gets those columns when the
// program first opens it, and a sale then posts with them.
TEST_P(AisConn, AnOlderAccountSetGetsTheColumnsAddedSince)
{
    const ConnectionInfo info = newAccountSet(QStringLiteral("older"));
    {
        // A plain Connection prepares the older layout, and the block closes it before AisUse
        // opens the account set.
        Connection old;
        ASSERT_EQ(old.open(info), QString());
        // The index goes first, since SQLite refuses to drop a column that an index uses.
        old.exec(QStringLiteral("DROP INDEX ICSales_FNum0"));
        for (const char* column : {"FPeriod0", "FGroup0", "FNum0"})
            old.exec(QStringLiteral("ALTER TABLE ICSales DROP COLUMN %1").arg(QString::fromLatin1(column)));
        old.exec(QStringLiteral("ALTER TABLE ICSalesingDetail DROP COLUMN FGUID0"));
    }
    useAccountSet(info);
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    // Names the three dropped columns, so it would throw if opening had not put them back.
    use.connection().exec(QStringLiteral("INSERT INTO ICSales (FPeriod, FGroup, FNum, FPeriod0, FGroup0, FNum0) "
                                         "VALUES (202612, '退卖', '1', 202612, '外卖', '7')"));
    EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT FNum0 FROM ICSales WHERE FGroup0 = '外卖'")).toString(),
              QStringLiteral("7"));
    // The table has no values to count; the point is that the query runs, which it could not
    // without the column.
    EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT COUNT(FGUID0) FROM ICSalesingDetail")).toInt(), 0);
}

SALON_ENGINE_TESTS(AisConn);

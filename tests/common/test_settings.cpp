/*
 * Exercises the settings kept in the single row of MMAisSet together with the cache held in
 * memory. LoadAisSettings fills the cache from the row, GetAisSetting answers from the cache
 * unless 刷新=T sends it to the table, and SetAisSetting writes the table and then the cache. The
 * fixture's exec and stored go straight to the table, which lets a test make table and cache
 * disagree and see which of them was read. AisConnectionUses is compared with 0 after the calls
 * because the shared connection is counted and has to be given back on failures too.
 */
#include "aisconnection.h"
#include "catalog.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <algorithm>

using namespace salon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// The parse result is dereferenced unchecked, so pass only literals that are valid numbers.
Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }
// A value may arrive as a Decimal or as a plain type, depending on where it was read; both are
// brought to Decimal so that they compare by value.
Decimal decOf(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>() : Decimal::fromVariant(v);
}

} // namespace

class AisSettings : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        // The cache outlives a test; without clearing it a test could read what an earlier one
        // loaded.
        AisSettingsCache().clear();
    }
    // Runs statements on the account set outside the shared connection's uses.
    void exec(const QString& sql)
    {
        // The use ends with the function, so the count is back where it was before the code under
        // test runs. A failed ASSERT leaves only this function and not the calling test.
        AisUse use(false);
        ASSERT_TRUE(use.ok());
        use.connection().exec(sql);
    }
    // The column name is put into the SQL as it stands, so it must be one written in the test.
    // Reads the first row that the table gives.
    QVariant stored(const QString& column)
    {
        AisUse use(false);
        return use.connection().scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM MMAisSet"));
    }
};

TEST_P(AisSettings, LoadReplacesNullsByTypeAndReadsAnyCase)
{
    const QString blob = engine() == Engine::SQLite ? S("BLOB") : S("BYTEA");
    // Binary columns have a different type name on each engine. Being added last, the column also
    // ends up last in the cache, which keeps the order of the table.
    exec(S("ALTER TABLE MMAisSet ADD COLUMN FLogoPic ") + blob);
    // The CR LF inside the SQL text is a real line break, so 保留退单记录=T stands on the second line of
    // FPARAS and must be found there.
    exec(S("UPDATE MMAisSet SET FClosingFlag = NULL, FClientSN = NULL, FCurrBeginDate = NULL, FCtDate = NULL, "
           "FIntroducerAddRate = NULL, 退台密码 = NULL, FInitFlag = TRUE, FCardMarkLevel = 2.5, "
           "FPARAS = '生日提醒=T' || '\r\n' || '保留退单记录=T'"));
    // No message is queued, because nothing in this test is expected to open a dialog.
    test::DialogScript none;
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(AisConnectionUses(), 0);
    EXPECT_FALSE(AisConnection().isOpen());
    EXPECT_TRUE(G().KeepReturnedLines);

    const QVector<AisSettingEntry>& cache = AisSettingsCache();
    ASSERT_FALSE(cache.isEmpty());
    EXPECT_EQ(cache.first().name.toUpper(), S("FPRJNAME"));
    EXPECT_EQ(cache.last().name.toUpper(), S("FLOGOPIC"));

    // From here on the Nulls set above are read back by column type: Boolean gives False, numbers
    // 0, dates and texts the empty string, while the binary column stays Null.
    const QVariant closing = GetAisSetting(S("fclosingflag"));
    EXPECT_EQ(closing.metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(closing.toBool());
    EXPECT_TRUE(GetAisSetting(S("FInitFlag")).toBool());
    EXPECT_EQ(GetAisSetting(S("FCLIENTSN")), QVariant(qlonglong(0)));
    EXPECT_EQ(GetAisSetting(S("FIntroducerAddRate")).toLongLong(), 0);
    EXPECT_EQ(GetAisSetting(S("FCurrBeginDate")), QVariant(QString()));
    EXPECT_EQ(GetAisSetting(S("FCtDate")), QVariant(QString()));
    EXPECT_EQ(GetAisSetting(S("退台密码")), QVariant(QString()));
    EXPECT_FALSE(GetAisSetting(S("FLogoPic")).isValid());
    EXPECT_EQ(decOf(GetAisSetting(S("FCardMarkLevel"))), dec("2.5"));
    EXPECT_EQ(GetAisSetting(S("小时算法")).toString(), S("A"));

    // The table itself: Null unless asked to replace it; the cache stays as it was.
    EXPECT_TRUE(GetAisSetting(S("FClientSN"), S("刷新=T")).isNull());
    // Options are separated by commas and their order does not matter, as the next line with the
    // two swapped shows.
    EXPECT_EQ(GetAisSetting(S("FClientSN"), S("刷新=T,处理NULL=T")), QVariant(qlonglong(0)));
    EXPECT_EQ(GetAisSetting(S("FClosingFlag"), S("处理NULL=T,刷新=T")), QVariant(false));
    exec(S("UPDATE MMAisSet SET FClientSN = 41"));
    EXPECT_EQ(GetAisSetting(S("fclientsn"), S("刷新=T")).toLongLong(), 41);
    // The table now holds 41, yet the cache still has the 0 put in place of Null at loading: a
    // refreshed read does not update the cache.
    EXPECT_EQ(GetAisSetting(S("FClientSN")).toLongLong(), 0);

    // A column that does not exist is Null without a message.
    EXPECT_FALSE(GetAisSetting(S("NoSuchColumn")).isValid());
    EXPECT_FALSE(GetAisSetting(S("NoSuchColumn"), S("刷新=T")).isValid());
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(AisSettings, KeepReturnedLinesOnlyForExactlyT)
{
    // The entry has to fill a line by itself and match in case: a small t or a leading X turns it
    // off, while a second line is as good as the first.
    struct Case {
        const char* paras;  // nullptr: Null
        bool keep;
    } cases[] = {
        {nullptr, false},
        {"生日提醒=T", false},
        {"保留退单记录=t", false},
        {"X保留退单记录=T", false},
        {"保留退单记录=T", true},
        {"A=1\r\n保留退单记录=T", true},
    };
    for (const Case& c : cases) {
        // Preset to the opposite of the expected value, so the test passes only if loading really
        // assigns the flag, to False as well as to True.
        G().KeepReturnedLines = !c.keep;
        {
            AisUse use(false);
            use.connection().exec(S("UPDATE MMAisSet SET FPARAS = ?"), {c.paras ? QVariant(S(c.paras)) : QVariant()});
        }
        ASSERT_TRUE(LoadAisSettings());
        EXPECT_EQ(G().KeepReturnedLines, c.keep) << (c.paras ? c.paras : "Null");
    }
}

TEST_P(AisSettings, LoadFailuresLeaveTheCacheAndTheCount)
{
    // Several rows: the first counts.
    exec(S("UPDATE MMAisSet SET FPrjName = 'first'"));
    ASSERT_TRUE(LoadAisSettings());
    // Kept to compare its size after the failed loads below.
    const auto before = AisSettingsCache();
    exec(S("INSERT INTO MMAisSet (FPrjName) VALUES ('second')"));
    ASSERT_TRUE(LoadAisSettings());
    EXPECT_EQ(GetAisSetting(S("FPrjName")).toString(), S("first"));

    exec(S("DELETE FROM MMAisSet"));
    {
        test::DialogScript script;
        // The queued text need not be the whole message: the same text is queued for the refreshed
        // read, whose message ends in a line break.
        script.message(S("访问帐套信息设置表记录失败！"));
        EXPECT_FALSE(LoadAisSettings());
        EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages.value(0).title, G().ProductName);
        script.message(S("访问帐套信息设置表记录失败！"));
        EXPECT_TRUE(GetAisSetting(S("FPrjName"), S("刷新=T")).isNull());
        EXPECT_TRUE(script.finished());
        // The loading says the message alone, a refreshed read adds a line break.
        EXPECT_EQ(script.shownMessages.value(0).text, S("访问帐套信息设置表记录失败！"));
        EXPECT_EQ(script.shownMessages.value(1).text, S("访问帐套信息设置表记录失败！\r\n"));
    }
    // A failed load must not have emptied or partly filled the cache; it still answers with the
    // row read last.
    EXPECT_EQ(AisSettingsCache().size(), before.size());
    EXPECT_EQ(GetAisSetting(S("FPrjName")).toString(), S("first"));
    EXPECT_EQ(AisConnectionUses(), 0);

    // A missing table has a message different from that of a missing row.
    exec(S("DROP TABLE MMAisSet"));
    {
        test::DialogScript script;
        script.message(S("打开帐套信息设置表失败！"));
        EXPECT_FALSE(LoadAisSettings());
    }
    EXPECT_EQ(GetAisSetting(S("FPrjName")).toString(), S("first"));
    EXPECT_EQ(AisConnectionUses(), 0);

    // The account set cannot be opened: the connection's own message only.
    G().AisDatabaseName = engine() == Engine::SQLite ? S("missing.db") : S("salon_no_such_database");
    {
        test::DialogScript script;
        // An empty queued text accepts whatever message comes, since the wording here belongs to
        // the engine. The new database name takes effect because no use is open: the connection
        // closes with its last use and the next one opens it again.
        script.message(QString());
        EXPECT_FALSE(LoadAisSettings());
        script.message(QString());
        EXPECT_TRUE(GetAisSetting(S("FPrjName"), S("刷新=T")).isNull());
        EXPECT_EQ(script.shownMessages.size(), 2);
        EXPECT_EQ(script.shownMessages.value(1).title, S("打开帐套数据库"));
    }
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(AisSettings, SetWritesTableAndCache)
{
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript none;

    // Texts are stored as given, apostrophes included; the cache follows.
    EXPECT_TRUE(SetAisSetting(S("fsalesprintcorp"), QVariant(S("O'Brien's 美发"))));
    EXPECT_EQ(stored(S("FSalesPrintCorp")).toString(), S("O'Brien's 美发"));
    EXPECT_EQ(GetAisSetting(S("FSalesPrintCorp")).toString(), S("O'Brien's 美发"));

    EXPECT_TRUE(SetAisSetting(S("FCurrBeginDate"), QVariant(S("2024-03-01"))));
    EXPECT_EQ(stored(S("FCurrBeginDate")).toString(), S("2024-03-01"));
    // PostgreSQL does not take an integer for a Boolean column by itself, so -1 has to be turned
    // into True before it is written.
    EXPECT_TRUE(SetAisSetting(S("FClosingFlag"), QVariant(-1)));
    EXPECT_TRUE(stored(S("FClosingFlag")).toBool());
    EXPECT_TRUE(SetAisSetting(S("FSalesPrintNum"), QVariant(3)));
    EXPECT_EQ(stored(S("FSalesPrintNum")).toLongLong(), 3);

    // Null: stored Null and cached Null, replaced only on request.
    for (const char* column : {"FClientSN", "FClosingFlag", "FPARAS"}) {
        // One column each of number, Boolean and text. Unlike loading, which replaces Nulls in the
        // cache, a Null set here stays Null there.
        EXPECT_TRUE(SetAisSetting(S(column), QVariant()));
        EXPECT_TRUE(stored(S(column)).isNull()) << column;
        EXPECT_TRUE(GetAisSetting(S(column)).isNull()) << column;
    }
    EXPECT_EQ(GetAisSetting(S("FClientSN"), S("处理NULL=T")), QVariant(qlonglong(0)));
    EXPECT_EQ(GetAisSetting(S("FClosingFlag"), S("处理NULL=T")), QVariant(false));
    EXPECT_EQ(GetAisSetting(S("FPARAS"), S("处理NULL=T")), QVariant(QString()));
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(AisSettings, OperatorAppliesToEveryNumericColumn)
{
    const QString bigint = S("BIGINT");
    exec(S("ALTER TABLE MMAisSet ADD COLUMN FBigCounter ") + bigint);
    // 5000000000 does not fit into 32 bits, so an operation that passed through a plain int would
    // show.
    exec(S("UPDATE MMAisSet SET FClientSN = 7, FCardMarkLevel = 1.25, FBigCounter = 5000000000"));
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript none;

    // The value goes in as the operand and comes back as the result: 7 + 1 leaves 8 in v, in the
    // table and in the cache.
    QVariant v = 1;
    EXPECT_TRUE(SetAisSetting(S("FClientSN"), v, S("+")));
    EXPECT_EQ(v.toLongLong(), 8);
    EXPECT_EQ(stored(S("FClientSN")).toLongLong(), 8);
    EXPECT_EQ(GetAisSetting(S("FClientSN")).toLongLong(), 8);

    // Decimal and 64-bit columns are incremented too, never overwritten by the operand.
    v = QVariant::fromValue(dec("0.5"));
    EXPECT_TRUE(SetAisSetting(S("FCardMarkLevel"), v, S("+")));
    EXPECT_EQ(decOf(v), dec("1.75"));
    EXPECT_EQ(decOf(stored(S("FCardMarkLevel"))), dec("1.75"));
    v = 2;
    EXPECT_TRUE(SetAisSetting(S("FBigCounter"), v, S("-")));
    EXPECT_EQ(v.toLongLong(), 4999999998LL);
    EXPECT_EQ(GetAisSetting(S("FBigCounter")).toLongLong(), 4999999998LL);

    // An operator is an arithmetic sign only; nothing else reaches the statement.
    v = 1;
    none.message(S("更新帐套设置表失败！"));
    EXPECT_FALSE(SetAisSetting(S("FClientSN"), v, S("+ 1; DELETE FROM MMAisSet; --")));
    EXPECT_EQ(stored(S("FClientSN")).toLongLong(), 8);
    // A result beyond the range of amounts is refused and not kept.
    none.message(S("更新帐套设置表失败！"));
    // 1.75 * 99999999999 is 174999999998.25. Neither the table nor the cache may keep it, so both
    // are read again.
    v = QVariant::fromValue(dec("99999999999"));
    EXPECT_FALSE(SetAisSetting(S("FCardMarkLevel"), v, S("*")));
    EXPECT_EQ(decOf(stored(S("FCardMarkLevel"))), dec("1.75"));
    EXPECT_EQ(decOf(GetAisSetting(S("FCardMarkLevel"))), dec("1.75"));

    // A Null value, or no settings row at all: the operator computes nothing and says so.
    for (const char* sql : {"UPDATE MMAisSet SET FClientSN = NULL", "DELETE FROM MMAisSet"}) {
        SCOPED_TRACE(sql);
        exec(S(sql));
        // A script of its own for each pass, so that the count of one message below leaves out the
        // refusals above.
        test::DialogScript script;
        script.message(S("更新帐套设置表失败！"));
        v = 1;
        EXPECT_FALSE(SetAisSetting(S("FClientSN"), v, S("+")));
        EXPECT_TRUE(script.finished());
        // The failure's form: the message, CR LF and the (here empty) description.
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, S("更新帐套设置表失败！\r\n"));
        // The row is Null or gone by now, but the cache keeps the 8 of the last successful raise.
        EXPECT_EQ(GetAisSetting(S("FClientSN")).toLongLong(), 8);
    }
    EXPECT_EQ(AisConnectionUses(), 0);
}

// Workstations raise the guest counter at once: each raise returns a value of its own.
TEST_P(AisSettings, ConcurrentRaisesEachGetTheirOwnValue)
{
    exec(S("UPDATE MMAisSet SET FClientSN = 0"));
    constexpr int workers = 8, raises = 40;
    // One list for each worker, so the threads never append to the same list and need no lock.
    std::vector<QList<qint64>> got(workers);
    // Every worker gets a connection of its own and calls ApplyToAisSetting on it directly, past
    // SetAisSetting and its shared connection. The failures come back as texts, and joining them
    // puts the reasons into the test's output.
    const QStringList failures = test::RunAtOnce(accountSet_, workers, [&](int w, Connection& c) {
        for (int i = 0; i < raises; ++i)
            got[w] << ApplyToAisSetting(c, S("FClientSN"), FieldType::Integer, S("+"), 1).toLongLong();
    });
    EXPECT_EQ(failures.join(QString()), QString());
    QList<qint64> all;
    for (const auto& g : got) all += g;
    std::sort(all.begin(), all.end());
    QList<qint64> expected;
    for (int i = 1; i <= workers * raises; ++i) expected << i;
    // Eight workers with 40 raises each must yield exactly 1 to 320. A read and a write that
    // another worker could slip between would give two of them the same number and leave a gap at
    // the end.
    EXPECT_EQ(all, expected);
    EXPECT_EQ(stored(S("FClientSN")).toLongLong(), workers * raises);
}

TEST_P(AisSettings, SetFailuresAreReportedAndLeaveTheCache)
{
    ASSERT_TRUE(LoadAisSettings());
    test::DialogScript script;
    script.message(S("帐套信息字段'NoSuch'不存在！\r\n"));
    EXPECT_FALSE(SetAisSetting(S("NoSuch"), QVariant(1)));
    EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Critical);

    // The table refuses the value: the cache keeps the old one.
    if (engine() == Engine::PostgreSQL) {
        // Only PostgreSQL enforces the declared length of a text column; SQLite would store the
        // long text, so there is no refusal to test on it.
        script.message(S("更新帐套设置表失败！\r\n"));
        const QVariant before = GetAisSetting(S("小时算法"));
        EXPECT_FALSE(SetAisSetting(S("小时算法"), QVariant(S("TOO LONG"))));
        EXPECT_EQ(GetAisSetting(S("小时算法")), before);
    }
    EXPECT_TRUE(script.finished());

    // Inside a caller's transaction the write joins it.
    {
        // This use must stay open from begin to rollback. SetAisSetting then works on the same
        // connection and must not commit by itself, or the 9 would survive the rollback.
        AisUse use(false);
        use.connection().begin();
        EXPECT_TRUE(SetAisSetting(S("FSalesPrintNum"), QVariant(9)));
        use.connection().rollback();
    }
    EXPECT_EQ(stored(S("FSalesPrintNum")).toLongLong(), 0);
    EXPECT_EQ(AisConnectionUses(), 0);
}

SALON_ENGINE_TESTS(AisSettings);

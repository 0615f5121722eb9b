#include "catalog.h"
#include "dialect.h"
#include "db.h"
#include "enginetest.h"

using namespace salon;

class Db : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(QStringLiteral("CREATE TABLE T1 (FNo %1 NOT NULL PRIMARY KEY, FName VARCHAR(20), FAmt NUMERIC(19,4), "
                              "FOk BOOLEAN DEFAULT FALSE, FDate DATETEXT, FQty INTEGER)")
                   .arg(engine() == Engine::SQLite ? QStringLiteral("VARCHAR(10) COLLATE NOCASE") : QStringLiteral("CITEXT")));
    }
    Connection c;
};

TEST_P(Db, ValuesReadAlikeOnBothEngines)
{
    EXPECT_EQ(c.exec(QStringLiteral("INSERT INTO T1 (FNo, FName, FAmt, FOk, FDate, FQty) VALUES (?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("a1"), QStringLiteral("O'Neil 王"), QVariant::fromValue(*Decimal::parse(QStringLiteral("12.3456"))),
                      true, QStringLiteral("2026-12-16"), 7}),
              1);
    c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {QStringLiteral("b2")});
    Recordset rs = c.query(QStringLiteral("SELECT * FROM T1 ORDER BY FNo"));
    ASSERT_EQ(rs.rowCount(), 2);
    // Names in any letter case; values of one kind whatever the engine.
    EXPECT_EQ(rs.text(QStringLiteral("fname")), QStringLiteral("O'Neil 王"));
    EXPECT_EQ(rs.value(QStringLiteral("FAMT")).value<Decimal>().toSqlText(), QStringLiteral("12.3456"));
    EXPECT_EQ(rs.value(QStringLiteral("FOk")).metaType().id(), QMetaType::Bool);
    EXPECT_TRUE(rs.boolean(QStringLiteral("FOk")));
    EXPECT_EQ(rs.text(QStringLiteral("FDate")), QStringLiteral("2026-12-16"));
    EXPECT_EQ(rs.integer(QStringLiteral("FQty")), 7);
    rs.moveNext();
    EXPECT_TRUE(rs.isNull(QStringLiteral("FName")));
    EXPECT_EQ(rs.text(QStringLiteral("FName")), QString());
    EXPECT_EQ(rs.decimal(QStringLiteral("FAmt")).toString(), QStringLiteral("0"));
    EXPECT_FALSE(rs.boolean(QStringLiteral("FOk")));
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_THROW(rs.value(QStringLiteral("FName")), DbError);
    rs.moveFirst();
    EXPECT_THROW(rs.value(QStringLiteral("NoSuchColumn")), DbError);

    // Typed keys compare without regard to letter case, and rows affected are counted.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FName FROM T1 WHERE FNo = ?"), {QStringLiteral("A1")}).toString(), QStringLiteral("O'Neil 王"));
    EXPECT_EQ(c.exec(QStringLiteral("UPDATE T1 SET FQty = FQty + 1 WHERE FNo = ? AND FOk = ?"), {QStringLiteral("A1"), true}), 1);
    EXPECT_EQ(c.exec(QStringLiteral("UPDATE T1 SET FQty = 1 WHERE FOk = FALSE AND FQty IS NULL")), 1);
    EXPECT_EQ(c.exec(QStringLiteral("DELETE FROM T1 WHERE FNo = 'zz'")), 0);
}

// A computed column whose first row is a whole number still reads later rows' fractions exactly
// (SQLite types such a column by its first row).
TEST_P(Db, ComputedColumnsKeepTheFractionsOfLaterRows)
{
    c.exec(QStringLiteral("INSERT INTO T1 (FNo, FName, FAmt) VALUES ('a', 'x', 300), ('b', 'y', 1000.5), "
                          "('c', 'y', 0.25), ('d', 'z', -7.125)"));
    const Recordset r = c.query(QStringLiteral("SELECT FName, SUM(FAmt) AS S, MAX(FAmt) AS M, "
                                               "CASE WHEN FName = 'x' THEN 1 ELSE MIN(FAmt) END AS C "
                                               "FROM T1 GROUP BY FName ORDER BY FName"));
    QStringList rows;
    for (int i = 0; i < r.rowCount(); ++i)
        rows << QStringList{Decimal::fromVariant(r.at(i, QStringLiteral("S"))).toString(),
                            Decimal::fromVariant(r.at(i, QStringLiteral("M"))).toString(),
                            Decimal::fromVariant(r.at(i, QStringLiteral("C"))).toString()}
                    .join(u' ');
    EXPECT_EQ(rows, (QStringList{"300 300 1", "1000.75 1000.5 0.25", "-7.125 -7.125 -7.125"}));
}

TEST_P(Db, ColumnDictionaryGivesFieldTypes)
{
    const auto cols = tableColumns(c, QStringLiteral("T1"));
    ASSERT_EQ(cols.size(), 6);
    EXPECT_EQ(cols[0].type, FieldType::VarWChar);
    EXPECT_EQ(cols[2].type, FieldType::Numeric);
    EXPECT_EQ(cols[3].type, FieldType::Boolean);
    EXPECT_EQ(cols[4].type, FieldType::Date);
    EXPECT_EQ(cols[5].type, FieldType::Integer);
    EXPECT_EQ(NullToDefault(QVariant(), FieldType::Numeric).toInt(), 0);
    EXPECT_EQ(NullToDefault(QVariant(), FieldType::Boolean).toBool(), false);
    EXPECT_EQ(NullToDefault(QVariant(), FieldType::Date).toString(), QString());
    EXPECT_FALSE(NullToDefault(QVariant(), FieldType::LongVarBinary).isValid());
}

TEST_P(Db, DuplicateKeyIsToldApartFromOtherFailures)
{
    c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {QStringLiteral("k1")});
    try {
        c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {QStringLiteral("K1")});  // same key in other letters
        FAIL() << "duplicate accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.nativeCode().toStdString();
        EXPECT_FALSE(e.description().isEmpty());
    }
    for (const QString& sql : {QStringLiteral("INSERT INTO T1 (FNo) VALUES (NULL)"),  // not-null constraint
                               QStringLiteral("INSERT INTO NoSuchTable (FNo) VALUES ('x')"),
                               QStringLiteral("SELEC nonsense")}) {
        try {
            c.exec(sql);
            FAIL() << "accepted: " << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_FALSE(e.isUniqueViolation()) << sql.toStdString();
        }
    }
}

TEST_P(Db, TransactionsCommitAndRollBack)
{
    {
        Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('r1')"));
    }  // not committed: rolled back
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT 1 FROM T1 WHERE FNo = 'r1'")).isValid());
    {
        Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('c1')"));
        tx.commit();
    }
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM T1 WHERE FNo = 'c1'")).isValid());

    // A failed statement inside a transaction makes the commit fail rather than pass silently.
    c.begin();
    c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('c2')"));
    EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('c1')")), DbError);
    EXPECT_THROW(c.commit(), DbError);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT 1 FROM T1 WHERE FNo = 'c2'")).isValid());
}

// Text one engine would keep and the other refuse or change is refused alike on both, with a
// message that says why, before the statement runs: the transaction stays usable.
TEST_P(Db, TextTheEnginesTreatDifferentlyIsRefusedAlike)
{
    const QChar lone(0xD800);
    struct Case {
        const char* name;
        QString text;
        int size;
        const char* why;  // part of the refusal; "" stored
    } cases[] = {
        {"plain", QStringLiteral("王五 ok"), 20, ""},
        {"a pair of surrogates is one character", QString::fromUcs4(U"𠀀abc"), 4, ""},
        {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), 20, "空字符"},
        {"lone surrogate", QStringLiteral("a") + lone, 20, "不成对的代理项"},
        {"lone low surrogate first", QString(QChar(0xDC00)) + QStringLiteral("a"), 20, "不成对的代理项"},
        {"too long for its column", QStringLiteral("一二三四五"), 4, "不能超过4个字符（现有5个）"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(TextRefusal(k.text, k.size).contains(QString::fromUtf8(k.why)));
        if (k.size < 20) continue;  // the length is the caller's check against its column
        c.begin();
        const QString no = QStringLiteral("t%1").arg(++n);
        try {
            c.exec(QStringLiteral("INSERT INTO T1 (FNo, FName) VALUES (?, ?)"), {no, k.text});
            EXPECT_STREQ(k.why, "");
        } catch (const DbError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(k.why))) << e.description().toStdString();
            EXPECT_NE(*k.why, '\0');
        }
        c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {no + u'x'});  // still usable
        c.commit();
        EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM T1 WHERE FNo = ?"), {no + u'x'}).isValid());
    }
}

TEST_P(Db, RetryInsideTransactionUsesSavepoint)
{
    c.exec(QStringLiteral("INSERT INTO T1 (FNo, FQty) VALUES ('n1', 1)"));
    Transaction tx(c);
    c.exec(QStringLiteral("UPDATE T1 SET FQty = 2 WHERE FNo = 'n1'"));
    bool duplicate = false;
    {
        Savepoint sp(c);
        try {
            c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('n1')"));
            sp.release();
        } catch (const DbError& e) {
            duplicate = e.isUniqueViolation();
            sp.rollback();
        }
    }
    ASSERT_TRUE(duplicate);
    // The transaction goes on after the failed attempt (PostgreSQL would have aborted it).
    {
        Savepoint sp(c);
        c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES ('n2')"));
        sp.release();
    }
    tx.commit();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FQty FROM T1 WHERE FNo = 'n1'")).toInt(), 2);
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM T1 WHERE FNo = 'n2'")).isValid());
}

// PostgreSQL keeps a statement prepared until the program frees it, and cannot free it while the
// transaction is aborted: every failure inside a transaction used to leave one behind for good.
TEST_P(Db, FailedStatementsLeaveNothingPreparedOnTheServer)
{
    int warnings = 0;
    static int* counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        if (m.contains(QStringLiteral("Unable to free statement"))) ++*counter;
    });
    const auto prepared = [&] {
        return engine() == Engine::PostgreSQL ? c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt() : 0;
    };
    c.exec(QStringLiteral("INSERT INTO T1 (FNo, FQty) VALUES (?, ?)"), {QStringLiteral("p1"), 1});
    const int before = prepared();
    for (int i = 0; i < 40; ++i) {
        // A duplicate in a savepoint, as a numbered save meets it, then the transaction goes on.
        Transaction tx(c);
        {
            Savepoint sp(c);
            EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {QStringLiteral("p1")}), DbError);
        }
        c.exec(QStringLiteral("UPDATE T1 SET FQty = FQty + 1 WHERE FNo = ?"), {QStringLiteral("p1")});
        tx.commit();
        // A failed write (and on PostgreSQL a failed read), then the transaction rolled back whole.
        c.begin();
        if (engine() == Engine::PostgreSQL) {
            EXPECT_THROW(c.query(QStringLiteral("SELECT CAST(? AS INTEGER)"), {QStringLiteral("x")}), DbError);
        }
        EXPECT_THROW(c.exec(QStringLiteral("INSERT INTO T1 (FNo) VALUES (?)"), {QStringLiteral("p1")}), DbError);
        c.rollback();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FQty FROM T1 WHERE FNo = ?"), {QStringLiteral("p1")}).toInt(), 41);
    EXPECT_EQ(prepared(), before);
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
}

// The largest amount is stored, read back and added up exactly on both engines; a stored value
// beyond it is an error of the read, never a 0.
TEST_P(Db, LargestAmountRoundTripsAndSumsExactly)
{
    const Decimal max = Decimal::max();
    const Decimal odd = *Decimal::parse(QStringLiteral("12345678901.2345"));
    const Decimal part = *Decimal::parse(QStringLiteral("99999999.9999"));
    const QString insert = QStringLiteral("INSERT INTO T1 (FNo, FAmt, FQty) VALUES (?, ?, ?)");
    c.exec(insert, {QStringLiteral("max"), max.toVariant(), 1});
    c.exec(insert, {QStringLiteral("min"), (-max).toVariant(), 1});
    c.exec(insert, {QStringLiteral("odd"), odd.toVariant(), 1});
    Transaction tx(c);
    for (int i = 0; i < 1000; ++i) c.exec(insert, {QStringLiteral("s%1").arg(i), part.toVariant(), 2});
    tx.commit();

    const auto amount = [&](const char* no) {
        return c.query(QStringLiteral("SELECT FAmt FROM T1 WHERE FNo = ?"), {QString::fromLatin1(no)}).decimal(QStringLiteral("FAmt"));
    };
    EXPECT_EQ(amount("max"), max);
    EXPECT_EQ(amount("min"), -max);
    EXPECT_EQ(amount("odd"), odd);
    // A thousand doubles added one by one drift in the fourth decimal; the total must not.
    const Recordset sums = c.query(QStringLiteral("SELECT SUM(FAmt) AS a, SUM(FQty) AS q FROM T1 WHERE FQty = 2"));
    EXPECT_EQ(sums.decimal(QStringLiteral("a")).toSqlText(), QStringLiteral("99999999999.9000"));
    EXPECT_EQ(sums.value(QStringLiteral("q")).toLongLong(), 2000);
    EXPECT_EQ(sums.value(QStringLiteral("q")).metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(Decimal::fromVariant(c.scalar(QStringLiteral("SELECT SUM(FAmt) FROM T1 WHERE FQty = 1"))), odd);
    EXPECT_FALSE(c.scalar(QStringLiteral("SELECT SUM(FAmt) FROM T1 WHERE FNo = 'none'")).isValid());
    EXPECT_EQ(Decimal::fromVariant(c.scalar(QStringLiteral(
                  "SELECT SUM(FAmt) OVER (ORDER BY FNo ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM T1 "
                  "WHERE FNo IN ('max', 'min') ORDER BY FNo DESC"))),
              Decimal());

    c.exec(QStringLiteral("INSERT INTO T1 (FNo, FAmt, FName) VALUES ('big', 999999999999999.9999, '100000000000.5')"));
    EXPECT_THROW(c.query(QStringLiteral("SELECT FAmt FROM T1 WHERE FNo = 'big'")), DbError);
    const Recordset text = c.query(QStringLiteral("SELECT FName FROM T1 WHERE FNo = 'big'"));
    EXPECT_THROW(text.decimal(QStringLiteral("FName")), DbError);
    EXPECT_THROW(text.integer(QStringLiteral("FName")), DbError);
}

TEST_P(Db, CatalogueTellsTablesFromViews)
{
    EXPECT_TRUE(c.tableExists(QStringLiteral("t1")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("MMPos")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("POS")));
    EXPECT_TRUE(c.viewExists(QStringLiteral("POS")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("IC班次")));
    EXPECT_FALSE(c.viewExists(QStringLiteral("MMPos")));
}

// A call runs one statement on both engines (PostgreSQL would run a second one after a ";"); a
// script runs its statements through its own entry point.
TEST_P(Db, OneStatementACallAndScriptsStatementByStatement)
{
    const bool pg = engine() == Engine::PostgreSQL;
    const char* refused[] = {
        "SELECT 1; CREATE TABLE Extra (x INTEGER)",
        "SELECT FName FROM T1 WHERE FName = 'a;b';CREATE TABLE Extra (x INTEGER)",
        "SELECT 1 /* ; */ ; CREATE TABLE Extra (x INTEGER) -- ;",
        "SELECT \"FName\" FROM T1;\nCREATE TABLE Extra (x INTEGER);",
        "SELECT 'it''s'; CREATE TABLE Extra (x INTEGER)",
        // an escaped apostrophe of PostgreSQL does not end the text
        "SELECT E'\\''; CREATE TABLE Extra (x INTEGER); SELECT ''",
        // elsewhere a backslash is a character like any other: the text ends at the apostrophe
        "SELECT 'a\\'; CREATE TABLE Extra (x INTEGER); SELECT ''",
        "SELECT \"a\\\"; CREATE TABLE Extra (x INTEGER); SELECT \"\"",
        "SELECT 1;;",
    };
    for (const char* sql : refused) {
        for (int how = 0; how < 2; ++how) {
            try {
                if (how == 0) c.exec(QString::fromUtf8(sql));
                else c.query(QString::fromUtf8(sql), {});
                ADD_FAILURE() << "ran: " << sql;
            } catch (const DbError& e) {
                EXPECT_EQ(e.description(), QStringLiteral("一次只能执行一条语句。")) << sql;
            }
        }
        EXPECT_FALSE(c.tableExists(QStringLiteral("Extra"))) << sql;
    }
    // One statement, its ";" inside a text, a name or a comment, or ending it.
    c.exec(QStringLiteral("INSERT INTO T1 (FNo, FName) VALUES ('1', 'a;b');"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 'a\\' || ';'")).toString(), QStringLiteral("a\\;"));
    if (pg) {
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT E'\\'; ' || 'a\\'")).toString(), QStringLiteral("'; a\\"));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FName AS \"x;y\" FROM T1 -- one; two\n/* three; */")).toString(), QStringLiteral("a;b"));
    if (pg) EXPECT_EQ(c.scalar(QStringLiteral("SELECT $q$;'$q$ /* /* ; */ ; */")).toString(), QStringLiteral(";'"));
    else EXPECT_EQ(c.scalar(QStringLiteral("SELECT [FName] FROM T1 WHERE `FNo` = '1'")).toString(), QStringLiteral("a;b"));

    // A server or database that takes a backslash as an escape in every text still reads texts on
    // our connections as the check does.
    if (pg) {
        c.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off").arg(accountSet_.database));
        Connection later;
        ASSERT_EQ(later.open(accountSet_), QString());
        EXPECT_EQ(later.scalar(QStringLiteral("SELECT 'a\\' || ';'")).toString(), QStringLiteral("a\\;"));
        EXPECT_THROW(later.exec(QStringLiteral("SELECT 'a\\' || '; CREATE TABLE Extra (x INTEGER); SELECT ' || '")), DbError);
        EXPECT_FALSE(later.tableExists(QStringLiteral("Extra")));
    }

    c.execScript(QStringLiteral("CREATE TABLE Extra (x INTEGER);\nINSERT INTO Extra VALUES (1);\nINSERT INTO Extra VALUES (2);\n"));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT SUM(x) FROM Extra")).toInt(), 3);
}

TEST(DbSplit, StatementsEndAtLineEndSemicolons)
{
    const QStringList s = Connection::splitStatements(
        QStringLiteral("-- a comment\nCREATE TABLE a (x VARCHAR(5) DEFAULT ';');\nCREATE INDEX i ON a (x);\n"));
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("CREATE TABLE a")));
    EXPECT_EQ(s[1], QStringLiteral("CREATE INDEX i ON a (x)"));
}

SALON_ENGINE_TESTS(Db);

class Dialect : public test::EngineTest {};

TEST_P(Dialect, LikeNoCaseAndDigitsOnly)
{
    Connection c;
    ASSERT_EQ(c.open(accountSet_), QString());
    c.exec(QStringLiteral("CREATE TABLE D1 (FName VARCHAR(20), FNum VARCHAR(20))"));
    for (const char* n : {"9", "10", "A12", "", "  ", "7x", "1\\2"})
        c.exec(QStringLiteral("INSERT INTO D1 (FName, FNum) VALUES ('Anna Lee', ?)"), {QString::fromUtf8(n)});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM D1 WHERE ") + dialect::likeNoCase(engine(), QStringLiteral("FName")),
                       {QStringLiteral("%lee%")}).toInt(), 7);
    // A backslash is a character like any other, on both engines.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM D1 WHERE ") + dialect::likeNoCase(engine(), QStringLiteral("FNum")),
                       {QStringLiteral("1\\%")}).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT MAX(") + dialect::toInteger(QStringLiteral("FNum")) + QStringLiteral(") FROM D1 WHERE ")
                       + dialect::isDigitsOnly(engine(), QStringLiteral("FNum"))).toInt(), 10);
}

SALON_ENGINE_TESTS(Dialect);

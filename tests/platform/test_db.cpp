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

TEST_P(Db, CatalogueTellsTablesFromViews)
{
    EXPECT_TRUE(c.tableExists(QStringLiteral("t1")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("MMPos")));
    EXPECT_FALSE(c.tableExists(QStringLiteral("POS")));
    EXPECT_TRUE(c.viewExists(QStringLiteral("POS")));
    EXPECT_TRUE(c.tableExists(QStringLiteral("IC班次")));
    EXPECT_FALSE(c.viewExists(QStringLiteral("MMPos")));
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
    for (const char* n : {"9", "10", "A12", "", "  ", "7x"})
        c.exec(QStringLiteral("INSERT INTO D1 (FName, FNum) VALUES ('Anna Lee', ?)"), {QString::fromUtf8(n)});
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM D1 WHERE ") + dialect::likeNoCase(engine(), QStringLiteral("FName")),
                       {QStringLiteral("%lee%")}).toInt(), 6);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT MAX(") + dialect::toInteger(QStringLiteral("FNum")) + QStringLiteral(") FROM D1 WHERE ")
                       + dialect::isDigitsOnly(engine(), QStringLiteral("FNum"))).toInt(), 10);
}

SALON_ENGINE_TESTS(Dialect);

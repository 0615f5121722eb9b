/*
 * Checks how object scripts stored in the workstation file are read, ordered and run against the
 * account set. Scripts travel from MMCreateObject through ReadObjectScripts into
 * RebuildAisObjects, which returns an empty string on success and an error text on failure. The
 * tests cover ordering by dependency, a failed rebuild that must change nothing, the shipped
 * scripts followed by a reset of the settings row, and key sizes. They change the fixture's
 * databases directly to set up a state whose loss or survival can then be seen.
 */
#include "aisconnection.h"
#include "catalog.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "objectscripts.h"
#include "posconfig.h"

using namespace salon;

class ObjectScripts : public test::EngineTest {
protected:
    // Builds a script in memory. The SQLite text goes into FJET and the PostgreSQL text into FSQL.
    ObjectScript row(const QString& name, const QString& kind, int fsn, const QString& sqlite, const QString& pg)
    {
        ObjectScript s;
        s.FObjectName = name;
        s.FObjectType = kind;
        s.FSN = fsn;
        s.FJET = sqlite;
        s.FSQL = pg;
        return s;
    }
    QString same(const QString& sql) { return sql; }
};

// V2 reads V1 and V1 reads B, so building in stored order would fail at the first row. The kind
// has to rank before FSN: A and V1 share FSN 10, and B with 20 must still come before V1.
TEST_P(ObjectScripts, TablesBeforeViewsInFsnOrderFromTheWorkstationFile)
{
    // Rows stored out of order: a view on a view, and a table the first view needs.
    Connection pos;
    ASSERT_EQ(OpenDatabase(QStringLiteral("ACCESS"), pos, PosConfigPath(), false), QString());
    // Clears the shipped scripts, so the five rows below are the whole input.
    pos.exec(QStringLiteral("DELETE FROM MMCreateObject"));
    const QVector<ObjectScript> rows = {
        row(QStringLiteral("V2"), kViewKind, 20, QStringLiteral("CREATE VIEW V2 AS SELECT n FROM V1 WHERE t = 'a''b'"),
            QStringLiteral("CREATE VIEW V2 AS SELECT n FROM V1 WHERE t = 'a''b'")),
        row(QStringLiteral("B"), kTableKind, 20, QStringLiteral("CREATE TABLE B (n INTEGER, t VARCHAR(5))"),
            QStringLiteral("CREATE TABLE B (n INTEGER, t VARCHAR(5))")),
        row(QStringLiteral("V1"), kViewKind, 10, QStringLiteral("CREATE VIEW V1 AS SELECT n, t FROM B"),
            QStringLiteral("CREATE VIEW V1 AS SELECT n, t FROM B")),
        row(QStringLiteral("A"), kTableKind, 10, QStringLiteral("CREATE TABLE A (n INTEGER)"), QStringLiteral("CREATE TABLE A (n INTEGER)")),
        row(QStringLiteral("X"), QStringLiteral("其它"), 5, QStringLiteral("CREATE TABLE X (n INTEGER)"), QStringLiteral("CREATE TABLE X (n INTEGER)")),
    };
    for (const ObjectScript& s : rows)
        pos.exec(QStringLiteral("INSERT INTO MMCreateObject (FObjectName, FObjectType, FSN, FJET, FSQL) VALUES (?, ?, ?, ?, ?)"),
                 {s.FObjectName, s.FObjectType, s.FSN, s.FJET, s.FSQL});
    const QVector<ObjectScript> read = ReadObjectScripts(pos);
    QStringList order;
    for (const ObjectScript& s : read) order << s.FObjectName;
    // X has the lowest FSN, 5, and still comes last, because its kind is neither table nor view.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("X")}));

    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& ais = AisConnection();
    // An old A with another column and one row. An empty A after the rebuild shows that the
    // existing table was replaced and not kept.
    ais.exec(QStringLiteral("CREATE TABLE A (old INTEGER)"));
    ais.exec(QStringLiteral("INSERT INTO A VALUES (1)"));
    ASSERT_EQ(RebuildAisObjects(ais, read), QString());
    EXPECT_EQ(ais.scalar(QStringLiteral("SELECT COUNT(*) FROM A")).toInt(), 0);  // dropped and built anew
    // The doubled apostrophe stores a'b, the value V2 filters on. The row is found only if the
    // view's text went through the file and the rebuild unchanged, and it also proves the chain
    // from B over V1 to V2.
    ais.exec(QStringLiteral("INSERT INTO B VALUES (7, 'a''b')"));
    EXPECT_EQ(ais.scalar(QStringLiteral("SELECT n FROM V2")).toInt(), 7);  // view kept its apostrophes
    EXPECT_FALSE(ais.tableExists(QStringLiteral("X")));  // neither table nor view: nothing built
    // Built again over existing objects.
    ASSERT_EQ(RebuildAisObjects(ais, read), QString());
}

// The first script is valid and would replace MMEmployee by a table without FName. The second
// cannot be parsed. Ann's row can only survive if the work already done for the first script is
// undone as well.
TEST_P(ObjectScripts, FailedRebuildLeavesEverythingAsItWas)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& ais = AisConnection();
    ais.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('001', 'Ann')"));
    const QVector<ObjectScript> scripts = {
        row(QStringLiteral("MMEmployee"), kTableKind, 10, QStringLiteral("CREATE TABLE MMEmployee (FNo VARCHAR(10))"),
            QStringLiteral("CREATE TABLE MMEmployee (FNo VARCHAR(10))")),
        row(QStringLiteral("Broken"), kTableKind, 20, QStringLiteral("CREATE TABLE Broken (n NOSUCHTYPE("),
            QStringLiteral("CREATE TABLE Broken (n NOSUCHTYPE(")),
    };
    const QString e = RebuildAisObjects(ais, scripts);
    // The message names the kind and the object that failed, here table Broken, and not the valid
    // script before it.
    EXPECT_TRUE(e.startsWith(QStringLiteral("建立表对象［Broken］失败！\r\n"))) << e.toStdString();
    EXPECT_EQ(ais.scalar(QStringLiteral("SELECT FName FROM MMEmployee WHERE FNo = '001'")).toString(), QStringLiteral("Ann"));
    EXPECT_TRUE(ais.viewExists(QStringLiteral("GY_SYSTEM")));
    // The connection is shared with later work, so the failed rebuild must not leave its
    // transaction open.
    EXPECT_FALSE(ais.inTransaction());
}

TEST_P(ObjectScripts, ShippedScriptsRebuildAndResetTheSettingsRow)
{
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& ais = AisConnection();
    // Values the reset has to clear, so the checks at the end cannot pass on an untouched row.
    ais.exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = TRUE, FCurrPeriod = 202612, FCurrYear = 2026"));
    ais.exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName) VALUES ('001', 'Ann')"));
    Connection pos;
    ASSERT_EQ(OpenDatabase(QStringLiteral("ACCESS"), pos, PosConfigPath(), false), QString());
    // Keep MMAisSet, MMBillGroup and DBUser as the rebuild's special tables do.
    ASSERT_EQ(RebuildAisObjects(ais, ReadObjectScripts(pos), {QStringLiteral("MMAISSET"), QStringLiteral("MMBILLGROUP"), QStringLiteral("DBUSER")}),
              QString());
    // MMEmployee is not in the list of kept tables, so it is built anew and Ann is gone.
    EXPECT_EQ(ais.scalar(QStringLiteral("SELECT COUNT(*) FROM MMEmployee")).toInt(), 0);
    EXPECT_TRUE(ais.viewExists(QStringLiteral("GY_SYSTEM")));

    QString error;
    // The result is an optional, and is tested before use because the reset below writes the
    // version into FDBVersion.
    const auto version = WorkstationSchemaVersion(&error);
    ASSERT_TRUE(version) << error.toStdString();
    QString step;
    G().OperatorName = QStringLiteral("ADMIN");
    ResetAisSetRow(ais, G().OperatorName, *version, G().AisDatabaseName, step);
    const Recordset rs = ais.query(QStringLiteral("SELECT * FROM MMAisSet"));
    EXPECT_EQ(rs.text(QStringLiteral("FPrjName")), QStringLiteral("Lumadesk帐套"));
    EXPECT_EQ(rs.text(QStringLiteral("FFileName")), G().AisDatabaseName);
    EXPECT_EQ(rs.text(QStringLiteral("FProgramVersion")), QStringLiteral("4.0.0"));
    EXPECT_EQ(rs.text(QStringLiteral("FDBVersion")), *version);
    // The period 202612 set at the start must become NULL, not zero. The flag set to TRUE must
    // read as false.
    EXPECT_TRUE(rs.isNull(QStringLiteral("FCurrPeriod")));
    EXPECT_FALSE(rs.boolean(QStringLiteral("FInitFlag")));

    // A workstation file whose MMAisSet has no row gives "2.056".
    pos.exec(QStringLiteral("UPDATE MMAisSet SET FDBVersion = NULL"));
    // A row with a NULL version counts as an answer and gives an empty string. The fallback
    // applies only when there is no row, which is why the update is tested before the delete.
    EXPECT_EQ(WorkstationSchemaVersion(nullptr).value(), QString());
    pos.exec(QStringLiteral("DELETE FROM MMAisSet"));
    EXPECT_EQ(WorkstationSchemaVersion(nullptr).value(), QStringLiteral("2.056"));
}

TEST_P(ObjectScripts, KeysKeepTheirSizeOnBothEngines)
{
    // The shipped account set is built from the one definition: a card number longer than its
    // ten characters is refused, one of ten is taken and found again in any letter case.
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    Connection& ais = AisConnection();
    const QString insert = QStringLiteral("INSERT INTO MMCard (FCardNo) VALUES (?)");
    // Eleven characters. SQLite does not enforce the length in a type such as VARCHAR(10), so a
    // refusal on that engine takes more than the declared column type.
    EXPECT_THROW(ais.exec(insert, {QStringLiteral("12345678901")}), DbError);
    EXPECT_EQ(ais.exec(insert, {QStringLiteral("abcde12345")}), 1);
    // Stored as abcde12345 and searched as ABCDE12345, so a comparison that respects letter case
    // would count 0.
    EXPECT_EQ(ais.scalar(QStringLiteral("SELECT COUNT(*) FROM MMCard WHERE FCardNo = ?"), {QStringLiteral("ABCDE12345")}).toInt(), 1);
    // The column dictionary gives the key's size from the definition on both engines.
    int size = -1;
    // The column name is compared without regard to case, as the engines may report it
    // differently. If no column matches, size stays -1 and the check fails.
    for (const ColumnType& col : tableColumns(ais, QStringLiteral("MMCard")))
        if (col.name.compare(QStringLiteral("FCardNo"), Qt::CaseInsensitive) == 0) size = col.size;
    EXPECT_EQ(size, 10);
}

SALON_ENGINE_TESTS(ObjectScripts);

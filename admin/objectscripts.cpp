/*
 * Supplies the scripts that define an account set's tables and views, and runs them against a
 * database. Scripts come either from the shipped resources, rendered for both engines, or from the
 * MMCreateObject table of a configuration file; both ways end in the same sorted ObjectScript
 * list. BuildAisObject replaces one object, and RebuildAisObjects does so for a whole list in one
 * transaction. A step text passed by reference tells the caller what was being done when a DbError
 * was thrown.
 */
#include "objectscripts.h"

#include "globals.h"
#include "schemarender.h"

#include <QDate>
#include <QFile>
#include <algorithm>

namespace salon {

namespace {
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

// Tables come first, then views, then other kinds, so a view finds the tables it reads: a table
// with FSN 5 precedes a view with FSN 1. Equal entries keep their order.
void SortObjectScripts(QVector<ObjectScript>& scripts)
{
    auto kindRank = [](const QString& k) { return k == kTableKind ? 0 : k == kViewKind ? 1 : 2; };
    std::stable_sort(scripts.begin(), scripts.end(), [&](const ObjectScript& a, const ObjectScript& b) {
        if (kindRank(a.FObjectType) != kindRank(b.FObjectType)) return kindRank(a.FObjectType) < kindRank(b.FObjectType);
        return a.FSN < b.FSN;
    });
}

QVector<ObjectScript> ShippedObjectScripts()
{
    QVector<ObjectScript> out;
    const QStringList lines = readResource(QStringLiteral(":/schema/objects.tsv")).split(u'\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        // Splits the untrimmed line, so that empty cells at either end keep their positions.
        const QStringList f = lines[i].split(u'\t');
        if (f.size() < 3) continue;
        ObjectScript s;
        s.FObjectName = f[0].trimmed();
        s.FObjectType = f[1].trimmed();
        s.FSN = f[2].trimmed().toInt();
        s.FProperty = f.size() > 3 ? f[3].trimmed() : QString();
        // One definition per object, rendered for each engine.
        const QString definition = ShippedObjectDefinition(s.FObjectName);
        s.FJET = RenderObjectScript(definition, Engine::SQLite).trimmed();
        s.FSQL = RenderObjectScript(definition, Engine::PostgreSQL).trimmed();
        out.push_back(s);
    }
    SortObjectScripts(out);
    return out;
}

QString PostgresPrelude() { return readResource(QStringLiteral(":/schema/prelude-postgres.sql")); }

QVector<ObjectScript> ReadObjectScripts(Connection& posConfig)
{
    QVector<ObjectScript> out;
    // This orders the kinds by their text, which need not put tables first; SortObjectScripts
    // below settles the order.
    const Recordset rs = posConfig.query(QStringLiteral(
        "SELECT FObjectName, FObjectType, FSN, FJET, FSQL, FProperty FROM MMCreateObject ORDER BY FObjectType, FSN"));
    for (int r = 0; r < rs.rowCount(); ++r) {
        ObjectScript s;
        s.FObjectName = variantText(rs.at(r, 0));
        s.FObjectType = variantText(rs.at(r, 1));
        s.FSN = int(variantInteger(rs.at(r, 2)));
        s.FJET = variantText(rs.at(r, 3));
        s.FSQL = variantText(rs.at(r, 4));
        s.FProperty = variantText(rs.at(r, 5));
        out.push_back(s);
    }
    SortObjectScripts(out);
    return out;
}

// Drops the object if it exists and creates it anew, so a replaced table loses its rows. A kind
// other than table or view is passed over.
void BuildAisObject(Connection& ais, const ObjectScript& row, QString& step)
{
    const QString& script = row.scriptFor(ais.engine());
    // PostgreSQL refuses to drop a table that views depend on. CASCADE takes those views along,
    // and they come back only if their scripts run later.
    const QString cascade = ais.engine() == Engine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    if (row.FObjectType == kTableKind) {
        // Only a table of that name is dropped; a view of that name stays and the script then fails.
        if (ais.tableExists(row.FObjectName)) ais.exec(QStringLiteral("DROP TABLE ") + row.FObjectName + cascade);
        step = QStringLiteral("建立表对象［") + row.FObjectName + QStringLiteral("］失败！");
        ais.execScript(script);
    } else if (row.FObjectType == kViewKind) {
        if (ais.viewExists(row.FObjectName)) ais.exec(QStringLiteral("DROP VIEW ") + row.FObjectName + cascade);
        step = QStringLiteral("建立视图对象［") + row.FObjectName + QStringLiteral("］失败！");
        ais.execScript(script);
    }
}

// Names in keepTables must be upper case, as they are compared with the upper-cased object name.
// Tables not listed there are dropped and come back empty.
QString RebuildAisObjects(Connection& ais, const QVector<ObjectScript>& scripts, const QSet<QString>& keepTables)
{
    QVector<ObjectScript> ordered = scripts;
    SortObjectScripts(ordered);
    QString step;
    try {
        Transaction tx(ais);
        for (const ObjectScript& s : ordered) {
            if (s.FObjectType == kTableKind && keepTables.contains(s.FObjectName.toUpper())) continue;
            // Covers the drop, which runs before BuildAisObject sets its own text.
            step = QStringLiteral("处理对象［") + s.FObjectName + QStringLiteral("］失败！");
            BuildAisObject(ais, s, step);
        }
        // Without this a failing commit would be blamed on the last object.
        step = QStringLiteral("提交对象修改失败！");
        tx.commit();
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    }
    return {};
}

// Updates without a condition and inserts nothing, so the row must exist already. Year and period
// columns go back to Null and both flags to false.
void ResetAisSetRow(Connection& ais, const QString& designer, const QString& schemaVersion, const QString& databaseName,
                    QString& step)
{
    const ProgramValues& g = G();
    const QString name = QStringLiteral("Lumadesk帐套");
    const QString programVersion = QStringLiteral("%1.%2.%3").arg(g.AppVersionMajor).arg(g.AppVersionMinor).arg(g.AppVersionRevision);
    step = QStringLiteral("处理帐套设置表［MMAisSet］失败！");
    ais.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = ?, FFileName = ?, FAisNo = 1, FDBVersion = ?, "
                            "FProgramVersion = ?, FType = ?, FStartYear = NULL, FCurrYear = NULL, FStartPeriod = NULL, "
                            "FCurrPeriod = NULL, FPeriodsPerYear = NULL, FAcctYearBeginDate = NULL, FDesigner = ?, "
                            "FCtDate = ?, FClosingFlag = FALSE, FInitFlag = FALSE"),
             {name, databaseName, schemaVersion, programVersion, name, designer,
              QDate::currentDate().toString(Qt::ISODate)});
}

} // namespace salon

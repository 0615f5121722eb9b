// Every built-in report definition runs on both engines, and two workstations run one report at
// once, each under its own slot.
#include "reportbills.h"
#include "reportdefinition.h"
#include "reportquery.h"
#include "reportslots.h"

#include <latch>
#include <thread>

using namespace salon;
using namespace salon::reports;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class ReportRuns : public test::ReportBills {};

// Every seed definition is a valid statement on both engines, whatever period it is run for.
TEST_P(ReportRuns, EverySeedDefinitionRuns)
{
    Connection& c = use_->connection();
    const Recordset ids = c.query(S("SELECT ID FROM OUTINI WHERE Node = ? ORDER BY ID"), {S("方案")});
    ASSERT_GT(ids.rowCount(), 40);
    for (int r = 0; r < ids.rowCount(); ++r) {
        ReportContext k = ReportContextFromSettings(int(variantInteger(ids.at(r, 0))));
        QString error;
        const auto q = BuildReportQuery(c, k, error);
        ASSERT_TRUE(q.has_value()) << k.reportId << " " << error.toStdString();
        Recordset rows;
        EXPECT_NO_THROW(rows = RunReport(c, *q)) << k.reportId << " " << q->statement.toStdString();
    }
    ReportContext k = ReportContextFromSettings(338);
    k.tableKey = S("SALESDETAIL");
    k.filter = S("班次ID = ?");
    k.filterValues = {S("B'1")};
    QString error;
    const auto items = BuildReportQuery(c, k, error);
    ASSERT_TRUE(items.has_value()) << error.toStdString();
    const Recordset rs = RunReport(c, *items);
    ASSERT_EQ(rs.rowCount(), 2);
    EXPECT_EQ(rs.at(1, 0).toString(), S("S02"));
    EXPECT_EQ(Decimal::fromVariant(rs.at(1, 3)), Decimal::fromInt(1));
    EXPECT_EQ(ReportTotals(*items, rs)[4].value_or(Decimal()).toString(), S("100"));
}

// Built-in reports over the fixture's rows give the same rows on both engines: the first cells of
// each row as the grid shows them (rows in text order: ties of the sort may come either way), then
// the totals row.
TEST_P(ReportRuns, SeedDefinitionsGiveTheirRowsOnBothEngines)
{
    Connection& c = use_->connection();
    c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FGoodsPropertyNo, FQty, FIamt) VALUES "
             "('G01', '洗发水', '瓶', 25, 15, 1, 3, 45), ('T01', '桑拿', '次', 50, 0, 3, 0, 0)"));
    c.exec(S("INSERT INTO MMDesk (台号, 名称, 性别, 状态, 押金) VALUES ('A01', 'O''Neil', '男', '占用', 50), ('A02', '张', '女', '占用', 20.5)"));
    const auto shown = [&](int id, int columns) {
        QString error;
        const auto q = BuildReportQuery(c, ReportContextFromSettings(id), error);
        if (!q) return S("error: ") + error;
        const Recordset rs = RunReport(c, *q);
        QStringList rows;
        for (int r = 0; r < rs.rowCount(); ++r) {
            QStringList cells;
            for (int k = 0; k < std::min(columns, int(q->columns.size())); ++k)
                cells << FormatReportValue(rs.at(r, k), q->columns[k].type, q->columns[k].decimals);
            rows << cells.join(u'|');
        }
        rows.sort();
        QStringList totals;
        for (const auto& t : ReportTotals(*q, rs)) totals << (t ? t->toString() : QString());
        return rows.join(S("; ")) + S(" = ") + totals.join(u'|');
    };
    const struct {
        int id, columns;
        const char* shown;
    } cases[] = {
        {100, 3, "2026-12-16|4|1099.00 = |4|1099|0.5|1098.5|1098.5|0|0"},
        {101, 5, "S01|洗剪吹|次|1|38.00; S02|精油护理|次|1|62.00 = |||2|100"},
        {308, 3, "A01|O'Neil|男; A02|张|女 = ||||||70.5||||"},
        {312, 2, "G01|洗发水 = |||||||3|45|"},
        {319, 2, "T01|桑拿 = |||||||||"},
        {340, 3, "消费|0001|2026-12-16 18:00; 消费|0002|2026-12-16 18:00; 消费|0003|2026-12-16 18:00; 退消|0001|2026-12-16 18:00 = "
                  "||||||1099|0.5|1098.5|1098.5|0|0|"},
        {405, 3, "小林|4|1098.50 = |4|1098.5|1098.5|0|0"},
    };
    for (const auto& tc : cases) EXPECT_EQ(shown(tc.id, tc.columns), S(tc.shown)) << tc.id;
}

// Two workstations run one report at once, each with its own conditions in its own slot's copy
// (as the condition entry writes it): each sees its own rows, and once both are done no slot, no
// copy and no stored object is left.
TEST_P(ReportRuns, TwoWorkstationsRunOneReportAtOnce)
{
    const int objectsBefore = storedObjects();
    std::latch start(2), held(2), done(2);
    QString failures[2];
    int slots[2] = {};
    QStringList rows[2];
    const char* shifts[2] = {"B'1", "B2"};
    const auto run = [&](int i) {
        Connection c;
        // A failing workstation still passes every meeting point, so the other never waits for it.
        int passed = 0;
        const auto meet = [&](std::latch& l) {
            ++passed;
            l.arrive_and_wait();
        };
        try {
            if (const QString e = c.open(accountSet_); !e.isEmpty()) throw DbError(e);
            meet(start);
            slots[i] = reports::ClaimReportSlot(c, QString::number(i + 1));
            if (slots[i] == 0) throw DbError(S("no slot"));
            ReportDefinition copy = ReadReportDefinition(c, 339);
            copy.general = {{S("班次"), S("="), S(shifts[i]), {}}};
            WriteReportDefinition(c, slots[i], copy);
            meet(held);  // both hold their slots and copies while they run the report
            ReportContext k = ReportContextFromSettings(339);
            k.schemeId = slots[i];
            QString error;
            const auto q = BuildReportQuery(c, k, error);
            if (!q) throw DbError(error);
            const Recordset rs = RunReport(c, *q);
            const int num = columnIndex(*q, "FNum");
            for (int r = 0; r < rs.rowCount(); ++r) rows[i] << variantText(rs.at(r, num));
            reports::ReleaseReportSlot(c, slots[i]);
        } catch (const std::exception& e) {
            failures[i] = QString::fromUtf8(e.what());
        }
        while (passed < 2) meet(passed == 0 ? start : held);
        done.arrive_and_wait();  // both let go of their connections at once
        c.close();
    };
    std::thread a(run, 0), b(run, 1);
    a.join();
    b.join();
    EXPECT_EQ(failures[0], QString());
    EXPECT_EQ(failures[1], QString());
    EXPECT_NE(slots[0], slots[1]);
    EXPECT_EQ(rows[0].join(u' '), S("0001 0001 0002"));
    EXPECT_EQ(rows[1].join(u' '), S("0003"));
    Connection& c = use_->connection();
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot")).toInt(), 0);
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID BETWEEN ? AND ?"), {reports::kFirstReportSlot, reports::kLastReportSlot})
                  .toInt(),
              0);
    EXPECT_EQ(storedObjects(), objectsBefore);
}

SALON_ENGINE_TESTS(ReportRuns);

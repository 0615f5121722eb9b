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
        if (!q && error.isEmpty()) continue;  // its table is not built yet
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

/*
 * Stores guest events as rows that count 1 each and adds them up again per shift. Both inserts
 * fill the same columns, so CountShiftHeads needs only the shift and the action word to sum either
 * kind.
 */
#include "headcount.h"

namespace salon {

void InsertHeadCount(Connection& c, const HeadCountRow& r)
{
    c.exec(QStringLiteral("INSERT INTO IC人数 (FPeriod, 操作时间, 台号, 属性, 操作, 人数, 班次ID, FEmpNo, FEmpName) "
                          "VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)"),
           {r.period, r.time, r.desk, r.deskProperty, r.action, r.shiftId, r.operatorNo, r.operatorName});
}

void InsertHeadCountsOfMarkedDesks(Connection& c, const HeadCountRow& r, int mark)
{
    // Only the desk number and property come from MMDesk; the bound values repeat on every row.
    // With no desk under the mark, nothing is inserted.
    c.exec(QStringLiteral("INSERT INTO IC人数 (FPeriod, 操作时间, 台号, 属性, 操作, 人数, 班次ID, FEmpNo, FEmpName) "
                          "SELECT ?, ?, 台号, 属性, ?, 1, ?, ?, ? FROM MMDesk WHERE 标记 = ?"),
           {r.period, r.time, r.action, r.shiftId, r.operatorNo, r.operatorName, mark});
}

ShiftHeads CountShiftHeads(Connection& c, const QString& shiftId)
{
    ShiftHeads h;
    const Recordset r = c.query(QStringLiteral("SELECT 操作, SUM(人数) AS 人数 FROM IC人数 WHERE 班次ID = ? GROUP BY 操作"), {shiftId});
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString action = variantText(r.at(i, 0));
        const qint64 n = variantInteger(r.at(i, 1));  // a Null sum reads 0
        // Other action words are skipped; an action without rows keeps its 0.
        if (action == u"来客") h.arrivals = n;
        else if (action == u"退客") h.cancelled = n;
        else if (action == u"结帐") h.settlements = n;
    }
    return h;
}

} // namespace salon

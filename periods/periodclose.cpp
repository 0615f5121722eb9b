#include "periodclose.h"

#include "dialect.h"
#include "postinglocks.h"

#include <optional>

namespace salon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString RunInOneTransaction(Connection& c, QString& step, const std::function<void(Transaction&)>& work)
{
    try {
        Transaction tx(c);
        work(tx);
    } catch (const DbError& e) {
        return step + kCrLf + e.description();
    } catch (const std::exception& e) {
        return step + kCrLf + QString::fromUtf8(e.what());
    }
    return {};
}

ClosingResult ClosePeriod(Connection& c, int closedPeriod, const CalendarPeriod& next, const StepHook& hook)
{
    const auto done = [&hook](const QString& step) {
        if (hook) hook(step);
    };
    std::optional<ClosingResult> refusal;
    const auto refuse = [&refusal](const QString& text) { refusal = ClosingResult{ClosingOutcome::Refused, text}; };
    QString step = QStringLiteral("更新帐套设置表失败！");
    const QString failure = RunInOneTransaction(c, step, [&](Transaction& tx) {
        // The period is claimed first, its gate and then the settings row: a second workstation
        // closing at the same time waits here and then finds the period already closed. Every
        // posting passes the gate shared and holds the row shared until it ends (ClaimPeriod): the
        // closing waits for the postings under way, and a posting that comes after the closing
        // asked waits for it and then finds its period closed.
        ClaimPeriodForClosing(c);
        const Recordset row = c.query(QStringLiteral("SELECT FCurrPeriod, FCurrYear, FPeriodsPerYear, FClosingFlag "
                                                     "FROM MMAisSet")
                                      + dialect::forUpdate(c.engine()));
        if (row.isEmpty() || row.integer(QStringLiteral("FPeriodsPerYear")) <= 0)
            return refuse(QStringLiteral("帐套尚未启用，不能进行结帐。"));
        if (row.boolean(QStringLiteral("FClosingFlag"))) return refuse(QStringLiteral("本帐套为往年数据，不能进行结帐。"));
        const int stored = int(row.integer(QStringLiteral("FCurrPeriod")));
        if (stored != closedPeriod)
            return refuse(QStringLiteral("当前会计期间已经改变（%1），本期间可能已由其他工作站结帐，请重新打开帐套。").arg(stored));
        const auto expected = NextPeriod(int(row.integer(QStringLiteral("FCurrYear"))), stored,
                                         int(row.integer(QStringLiteral("FPeriodsPerYear"))));
        if (!expected || *expected != next) return refuse(QStringLiteral("下一会计期间无效，不能进行结帐。"));
        done(step);

        step = QStringLiteral("程序生成本期间库存数据失败！");
        // The stock stays as it is until the end of the transaction: postings wait for the closing.
        const QString lock = dialect::lockTables(c.engine(), {QStringLiteral("ICGoods_Stock"), QStringLiteral("ICStorage")});
        if (!lock.isEmpty()) c.exec(lock);
        // A snapshot already taken of this period is not looked for: the tables' keys refuse a second
        // row of an item, and the closing then fails under this step with nothing kept.
        c.exec(QStringLiteral("INSERT INTO ICStock_Period (FIncode, FQty, FIamt, FQty0, FIamt0, FPeriod, FFlag) "
                              "SELECT FIncode, FQty, FIamt, FQty0, FIamt0, CAST(? AS INTEGER), FFlag FROM Stock"),
               {closedPeriod});
        c.exec(QStringLiteral("INSERT INTO ICStorage_Period (FPeriod, FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag) "
                              "SELECT CAST(? AS INTEGER), FIncode, FStorageNo, FQty, FIamt, FQty0, FIamt0, FFlag FROM ICStorage"),
               {closedPeriod});
        done(step);

        step = QStringLiteral("更新本期间库存数据失败！");
        // The base rows of the view Stock.
        c.exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty0 = FQty, FIamt0 = FIamt WHERE FGoodsPropertyNo = 1"));
        c.exec(QStringLiteral("UPDATE ICStorage SET FQty0 = FQty, FIamt0 = FIamt"));
        done(step);

        step = QStringLiteral("更新帐套设置表失败！");
        const int moved = c.exec(QStringLiteral("UPDATE MMAisSet SET FCurrPeriod = ?, FCurrYear = ? WHERE FCurrPeriod = ?"),
                                 {next.code(), next.year, closedPeriod});
        if (moved != 1) throw DbError(QStringLiteral("帐套设置表的当前会计期间已经改变。"));
        done(step);
        tx.commit();
    });
    if (refusal) return *refusal;
    if (!failure.isEmpty()) return {ClosingOutcome::Failed, failure};
    dialect::analyzeTables(c, {QStringLiteral("ICStock_Period"), QStringLiteral("ICStorage_Period"), QStringLiteral("ICGoods_Stock"),
                               QStringLiteral("ICStorage")});
    return {ClosingOutcome::Closed, {}};
}

} // namespace salon

/*
 * Adds up one workstation's open shift and then closes it, in two separate calls.
 * ComputeShiftTotals finds the shift through the workstation's row, takes receipts and dropped
 * change from the ledger passed in, reads the rest directly, and returns a ShiftTotals.
 * HandOverShift writes those figures as given, without recomputing them, so anything booked
 * between the two calls is not in them. Both keep the name of the current step, so a database
 * error is reported under the step that failed.
 */
#include "shifthandover.h"

#include "globals.h"
#include "headcount.h"

namespace salon {

ShiftLedger AccountSetShiftLedger()
{
    ShiftLedger l;
    l.receiptsByWord = [](Connection& c, const QString& shiftId) {
        QMap<QString, Decimal> sums;
        const Recordset r = c.query(
            QStringLiteral("SELECT FGroup, SUM(FAmount) AS FAmount FROM CAGathering WHERE 班次ID = ? GROUP BY FGroup"), {shiftId});
        for (int i = 0; i < r.rowCount(); ++i)
            sums[variantText(r.at(i, QStringLiteral("FGroup")))] = Decimal::fromVariant(r.at(i, QStringLiteral("FAmount")));
        return sums;
    };
    l.droppedChange = [](Connection& c, const QString& shiftId) {
        return Decimal::fromVariant(c.scalar(QStringLiteral("SELECT SUM(抹零) FROM ICSales WHERE 班次ID = ?"), {shiftId}));
    };
    return l;
}

ShiftLedger& CurrentShiftLedger()
{
    // Built on the first call and returned by reference, so a ledger assigned through it stays in
    // force for later callers.
    static ShiftLedger ledger = AccountSetShiftLedger();
    return ledger;
}

QString NoOpenShiftText() { return QStringLiteral("本机没有未交班的班次，不能交班！"); }

std::optional<ShiftTotals> ComputeShiftTotals(Connection& c, const QString& posNo, const ShiftLedger& ledger,
                                              int amountPlaces, QString& error)
{
    QString step = QStringLiteral("程序读取POS信息表失败");
    try {
        // The left join keeps the workstation's row even when its shift is missing: no row means
        // an unknown workstation, a null FBeginDate means no such shift.
        const Recordset pos = c.query(
            QStringLiteral("SELECT p.班次ID, b.FEmpName, b.FBeginDate, b.备用金, b.FEndDate FROM MMPos p "
                           "LEFT JOIN IC班次 b ON b.班次ID = p.班次ID WHERE p.FPosNo = ?"),
            {posNo});
        if (pos.isEmpty()) {
            error = QStringLiteral("本机的POS设置不正确，请重新设定！\r\n");
            return std::nullopt;
        }
        ShiftTotals t;
        t.shiftId = pos.text(QStringLiteral("班次ID"));
        // A workstation without an open shift has nothing to hand over: its totals would be those
        // of every bill without a shift.
        if (t.shiftId.isEmpty() || pos.isNull(QStringLiteral("FBeginDate")) || !pos.text(QStringLiteral("FEndDate")).isEmpty()) {
            error = NoOpenShiftText() + QStringLiteral("\r\n");
            return std::nullopt;
        }
        t.operatorName = pos.text(QStringLiteral("FEmpName"));
        t.beginDate = pos.text(QStringLiteral("FBeginDate"));
        t.floatCash = pos.decimal(QStringLiteral("备用金"));

        step = QStringLiteral("打开收款表失败！");
        const QMap<QString, Decimal> receipts = ledger.receiptsByWord(c, t.shiftId);
        // Payments are stored with the opposite sign to 应收, so a 现金 sum of -60 becomes 60 here. A
        // word without receipts gives a default Decimal.
        const auto received = [&](const char* word) { return -receipts.value(QString::fromUtf8(word)); };
        t.due = receipts.value(QStringLiteral("应收"));
        t.cash = received("现金");
        t.card = received("储值卡");
        t.signedOff = received("免单");
        t.voucher = received("现金券");
        t.creditCard = received("信用卡");
        // What no listed payment way covers is on account: 100 due, 60 cash and 30 by card leave
        // 10.
        t.onAccount = t.due - t.cash - t.card - t.signedOff - t.creditCard - t.voucher;

        step = QStringLiteral("生成结帐单汇总数据失败！");
        t.dropped = ledger.droppedChange(c, t.shiftId);
        // Added only after onAccount is worked out, otherwise the dropped change would count as
        // owed. With 2 dropped, the 100 due becomes 102 and onAccount stays 10.
        t.due += t.dropped;

        step = QStringLiteral("打开") + G().DeskWord + QStringLiteral("信息表失败！");
        t.deposits = Decimal::fromVariant(
            c.scalar(QStringLiteral("SELECT SUM(押金) FROM MMDesk WHERE 操作员 = ? AND 班次ID = ?"), {t.operatorName, t.shiftId}));
        // For example, 500 cash, 100 deposits and a float of 200 give 800 to hand over.
        t.cashToHand = t.cash + t.deposits + t.floatCash;

        step = QStringLiteral("打开人数表失败！");
        const ShiftHeads heads = CountShiftHeads(c, t.shiftId);
        t.arrivals = int(heads.arrivals);
        t.cancelled = int(heads.cancelled);
        t.settled = int(heads.settlements);
        // Without settled heads there is nothing to divide by and the average keeps its initial
        // value. The amount due here includes the dropped change.
        if (t.settled > 0)
            t.average = t.due.dividedBy(Decimal::fromInt(t.settled)).value_or(Decimal()).roundedHalfUp(amountPlaces);

        step = QStringLiteral("打开未结帐消费记录表失败！");
        // Not limited to this shift: unsettled lines of every shift are summed.
        t.openAmount = Decimal::fromVariant(
            c.scalar(QStringLiteral("SELECT SUM(FIamt) FROM ICSalesingDetail WHERE 状态 <> '结帐'")));
        // Every desk still on the board, of every workstation, rooms included.
        step = QStringLiteral("打开") + G().DeskWord + QStringLiteral("信息表失败！");
        t.openDesks = c.scalar(QStringLiteral("SELECT COUNT(台号) FROM MMDesk")).toInt();
        return t;
    } catch (const DbError& e) {
        error = step + QStringLiteral("\r\n") + e.description();
        return std::nullopt;
    }
}

QString HandOverShift(Connection& c, const ShiftTotals& t, const QString& posNo, const QString& endTime)
{
    QString step = QStringLiteral("更新POS表失败！");
    try {
        // Both updates stand or fall together: a throw before the commit leaves the workstation's
        // shift open.
        Transaction tx(c);
        // Only the workstation that still has this shift open hands it over, once.
        if (c.exec(QStringLiteral("UPDATE MMPos SET 班次ID = '' WHERE FPosNo = ? AND 班次ID = ?"), {posNo, t.shiftId}) != 1)
            throw DbError(NoOpenShiftText());
        step = QStringLiteral("更新班次信息表失败！");
        const int n = c.exec(
            QStringLiteral("UPDATE IC班次 SET FEndDate = ?, 来客人数 = ?, 退客人数 = ?, 结帐人数 = ?, 押金 = ?, FYS_JE = ?, 抹零 = ?, "
                           "FCashGathering = ?, FCardGathering = ?, FQDGathering = ?, FJQGathering = ?, FJZGathering = ?, "
                           "FXYGathering = ?, FCashJS_JE = ?, 未结帐金额 = ?, 未结帐人数 = ?, 人均消费额 = ? "
                           "WHERE 班次ID = ? AND COALESCE(FEndDate, '') = ''"),
            {endTime, t.arrivals, t.cancelled, t.settled, t.deposits.toVariant(), t.due.toVariant(), t.dropped.toVariant(),
             t.cash.toVariant(), t.card.toVariant(), t.signedOff.toVariant(), t.voucher.toVariant(), t.onAccount.toVariant(),
             t.creditCard.toVariant(), t.cashToHand.toVariant(), t.openAmount.toVariant(), t.openDesks, t.average.toVariant(),
             t.shiftId});
        // A shift row that is gone or already has an end date matches nothing; throwing here also
        // undoes the clearing of MMPos above.
        if (n != 1) throw DbError(NoOpenShiftText());
        step = QStringLiteral("更新事务失败！");
        tx.commit();
    } catch (const DbError& e) {
        return step + QStringLiteral("\r\n") + e.description();
    }
    return {};
}

} // namespace salon

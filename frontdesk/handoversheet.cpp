/*
 * Prints one shift's totals as a titled page, to the printer or the preview. The text is laid out
 * strictly from top to bottom: title, operator and period, rows of up to three label and value
 * pairs, then who printed it and when. The totals arrive ready made and are only formatted here.
 */
#include "handoversheet.h"

#include "printer.h"

namespace salon {

bool PrintHandoverSheet(const ShiftTotals& t, const QString& endTime, const QString& settingsText, const QString& printedBy,
                        const QString& printedAt, bool preview)
{
    print::JobOptions options;
    options.output = preview ? print::PageOutput::Preview : print::PageOutput::Printer;
    auto job = print::PrintJob::begin(print::BackEnd::Page, settingsText, QStringLiteral("操作员交班单"), options);
    // Without a job there is nothing to write to or to end, so the call stops before the first
    // line.
    if (!job) return false;
    // The length test counts the point as well, so more than 3 means more than two decimals.
    // "12.5000" is cut to "12.50", and "12.3450" to "12.345".
    const auto money = [](Decimal d) {
        // "0.00##": two decimals at least, four at most.
        QString s = d.toString(4);
        while (s.endsWith(u'0') && s.indexOf(u'.') >= 0 && s.size() - s.indexOf(u'.') > 3) s.chop(1);
        return s;
    };
    job->setFont(QStringLiteral("宋体"), 16, true);
    job->centredLine(QStringLiteral("操作员交班单"), 9000);
    job->newLine();
    job->setFont(QStringLiteral("宋体"), 10.5);
    job->column(1);
    job->writeText(QStringLiteral("操作员：") + t.operatorName);
    job->column(30);
    job->writeText(QStringLiteral("时间：") + t.beginDate + QStringLiteral("-") + endTime);
    job->newLine();
    job->newLine();
    // The value starts 14 columns after its label, so labels have to stay narrower than that to
    // keep the values aligned.
    const auto pair = [&](int col, const QString& label, const QString& value) {
        job->column(col);
        job->writeText(label);
        job->column(col + 14);
        job->writeText(value);
    };
    // The pairs start at columns 1, 30 and 59, which puts their values at 15, 44 and 73. An empty
    // label leaves its pair out, and the line ends once after the last pair.
    const auto row = [&](const QString& l1, const QString& v1, const QString& l2 = {}, const QString& v2 = {},
                         const QString& l3 = {}, const QString& v3 = {}) {
        pair(1, l1, v1);
        if (!l2.isEmpty()) pair(30, l2, v2);
        if (!l3.isEmpty()) pair(59, l3, v3);
        job->newLine();
    };
    row(QStringLiteral("应收款金额"), money(t.due), QStringLiteral("其中 抹零"), money(t.dropped));
    row(QStringLiteral("现金"), money(t.cash), QStringLiteral("储值卡"), money(t.card), QStringLiteral("现金券"), money(t.voucher));
    row(QStringLiteral("签单"), money(t.signedOff), QStringLiteral("记帐"), money(t.onAccount), QStringLiteral("信用卡"),
        money(t.creditCard));
    row(QStringLiteral("押金"), money(t.deposits), QStringLiteral("备用金"), money(t.floatCash), QStringLiteral("未结帐金额"),
        money(t.openAmount));
    row(QStringLiteral("来客人数"), QString::number(t.arrivals), QStringLiteral("退客人数"), QString::number(t.cancelled),
        QStringLiteral("结帐人数"), QString::number(t.settled));
    row(QStringLiteral("未结帐人数"), QString::number(t.openDesks), QStringLiteral("人均消费额"), money(t.average));
    job->newLine();
    job->column(1);
    job->writeText(QStringLiteral("制单人：") + printedBy);
    job->column(30);
    job->writeText(QStringLiteral("时间：") + printedAt);
    job->newLine();
    // The job's own ending decides the result, so a failure reported only at that point still
    // reaches the caller.
    return job->end();
}

} // namespace salon

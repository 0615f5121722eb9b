/*
 * Registers the command words and report drill-downs that open the two account bill forms. A
 * command word opens its form by bill name alone, while a report row also hands over the mode 浏览
 * and its word, number and period, so that one existing bill is shown. The handlers run after
 * RegisterAccountCommands has returned, so they capture their bill name by value or build it when
 * called.
 */
#include "accountcommands.h"

#include "dispatcher.h"
#include "frmgatherbill.h"
#include "frmpaymentbill.h"
#include "reportwindow.h"

namespace salon::accounts {
namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
} // namespace

void RegisterAccountCommands()
{
    // Word and bill name differ only for 付款单, which opens 现金付款单.
    const std::pair<const char*, const char*> gather[] = {{"应收帐款单", "应收帐款单"},
                                                          {"挂帐结算单", "挂帐结算单"},
                                                          {"应付帐款单", "应付帐款单"},
                                                          {"付款单", "现金付款单"}};
    for (const auto& [word, billName] : gather) {
        const QString name = S(billName);
        RegisterCommand(S(word), [name](const QString&) {
            OpenGatherBill(name);
            return QString();
        });
    }
    for (const auto& [word, billName] : {std::pair{"其他收入", "其他收入单"}, {"费用支出", "费用支出单"}}) {
        const QString name = S(billName);
        RegisterCommand(S(word), [name](const QString&) {
            OpenPaymentBill(name);
            return QString();
        });
    }
    // The bill behind a report row, by the row's period, word and number (bound by the form).
    SetReportBillOpener(S("CAGATHERING"), [](const QString& period, const QString& group, const QString& num, QWidget*) {
        // The trimmed group only picks the bill name: 应收 opens 应收帐款单 and every other group, such
        // as 现金, opens 挂帐结算单. The group itself is passed on untrimmed.
        OpenGatherBill(group.trimmed() == u"应收" ? S("应收帐款单") : S("挂帐结算单"), S("浏览"), group, num, period);
    });
    SetReportBillOpener(S("CAPAYMENT"), [](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenGatherBill(group.trimmed() == u"应付" ? S("应付帐款单") : S("现金付款单"), S("浏览"), group, num, period);
    });
    SetReportBillOpener(S("GLINGATHER"), [](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenPaymentBill(S("其他收入单"), S("浏览"), group, num, period);
    });
    SetReportBillOpener(S("GLPAYOUT"), [](const QString& period, const QString& group, const QString& num, QWidget*) {
        OpenPaymentBill(S("费用支出单"), S("浏览"), group, num, period);
    });
}

} // namespace salon::accounts

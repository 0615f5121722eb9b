#include "reportwindow.h"

#include "uiseam.h"

namespace salon {

namespace {
ReportWindowOpener& reportOpener()
{
    static ReportWindowOpener opener;
    return opener;
}
ReverseCheckoutOpener& reverseOpener()
{
    static ReverseCheckoutOpener opener;
    return opener;
}
} // namespace

void SetReportWindowOpener(ReportWindowOpener opener) { reportOpener() = std::move(opener); }

void OpenReportWindow(ReportArgs& args, QWidget* parent)
{
    if (!reportOpener()) {
        ui::ShowCritical(QStringLiteral("报表程序没有安装！"), QStringLiteral("数据报表"));
        args.Mode = QStringLiteral("ERROR");
        return;
    }
    reportOpener()(args, parent);
}

void SetReverseCheckoutOpener(ReverseCheckoutOpener opener) { reverseOpener() = std::move(opener); }

bool OpenReverseCheckout(const QString& period, const QString& group, const QString& num, QWidget* parent)
{
    return reverseOpener() && reverseOpener()(period, group, num, parent);
}

} // namespace salon

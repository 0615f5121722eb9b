#include "reportwindow.h"

#include "uiseam.h"

#include <QHash>

namespace salon {

namespace {
ReportWindowOpener& reportOpener()
{
    static ReportWindowOpener opener;
    return opener;
}
ReportChildOpener& childOpener()
{
    static ReportChildOpener opener;
    return opener;
}
ReverseCheckoutOpener& reverseOpener()
{
    static ReverseCheckoutOpener opener;
    return opener;
}
QHash<QString, ReportBillOpener>& billOpeners()
{
    static QHash<QString, ReportBillOpener> openers;
    return openers;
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

void SetReportChildOpener(ReportChildOpener opener) { childOpener() = std::move(opener); }

bool OpenReportChild(const QString& mode, int reportId) { return childOpener() && childOpener()(mode, reportId); }

void SetReverseCheckoutOpener(ReverseCheckoutOpener opener) { reverseOpener() = std::move(opener); }

bool OpenReverseCheckout(const QString& period, const QString& group, const QString& num, QWidget* parent)
{
    return reverseOpener() && reverseOpener()(period, group, num, parent);
}

void SetReportBillOpener(const QString& tableKey, ReportBillOpener opener)
{
    const QString key = tableKey.trimmed().toUpper();
    if (opener) billOpeners().insert(key, std::move(opener));
    else billOpeners().remove(key);
}

bool OpenReportBill(const QString& tableKey, const QString& period, const QString& group, const QString& num,
                    QWidget* parent)
{
    const auto it = billOpeners().constFind(tableKey.trimmed().toUpper());
    if (it == billOpeners().constEnd()) return false;
    (*it)(period, group, num, parent);
    return true;
}

} // namespace salon

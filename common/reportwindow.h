#pragma once
// The free-standing report window as its callers see it: a parameter record and one call that
// opens the window modally. The report window itself lives in reports/ and installs itself at
// program start; the forms that open reports (board, sales bill, handover, rule and list windows)
// only know this header, so they sit below the report library.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QWidget;

namespace salon {

struct ReportArgs {
    QString Mode;       // in: "BROWSER" runs the report at once; out: "ERROR" when the window refused
    QString ReportId;   // the report scheme's id as text
    QString TableKey;   // the report's table key (view word), e.g. "SALES", "SALESDETAIL"
    QString TableKey2;
    // An extra condition on the report's view. Values never stand in the text: each is a "?"
    // placeholder bound from FilterValues, in order.
    QString Filter;
    QVariantList FilterValues;
    QString Action;     // "选择单据", "反结帐" or ""
    QString Caption;    // in: the window's caption; out after "选择单据": the chosen bill as
                        // key=value lines FPeriod, FGroup, FNum
    // Where the caller places the window: its top-left corner on the screen, and how much larger
    // than its own size it is made. Unset, the window keeps its own place and size.
    std::optional<QPoint> At;
    QSize Grow;
};

// Opens the report window modally and returns when it closes; the window reads and writes `args`.
using ReportWindowOpener = std::function<void(ReportArgs& args, QWidget* parent)>;
void SetReportWindowOpener(ReportWindowOpener opener);
// Without an installed window the call shows "报表程序没有安装！" (titled "数据报表") and writes
// "ERROR" into args.Mode.
void OpenReportWindow(ReportArgs& args, QWidget* parent);

// The back office's report child window (the report centre and the navigation page's reports):
// opened modeless on a report id, "BROWSER" runs it, "SETUP" opens its designer first. Answers
// false when none is installed or the window refused to open (after its own message).
using ReportChildOpener = std::function<bool(const QString& mode, int reportId)>;
void SetReportChildOpener(ReportChildOpener opener);
bool OpenReportChild(const QString& mode, int reportId);

// The reverse checkout a report window starts on a chosen checkout bill (installed by the front
// desk, which opens the sales bill form in its reverse-checkout mode). Answers false when none is
// installed or the bill form refused.
using ReverseCheckoutOpener =
    std::function<bool(const QString& period, const QString& group, const QString& num, QWidget* parent)>;
void SetReverseCheckoutOpener(ReverseCheckoutOpener opener);
bool OpenReverseCheckout(const QString& period, const QString& group, const QString& num, QWidget* parent);

// The bill behind a report row (调阅): the form that shows bills of a report table key (compared
// without regard to case, e.g. "SALES") registers itself here; it is opened on the row's period,
// word and number. Answers false when no form is registered for the key.
using ReportBillOpener =
    std::function<void(const QString& period, const QString& group, const QString& num, QWidget* parent)>;
void SetReportBillOpener(const QString& tableKey, ReportBillOpener opener);
bool OpenReportBill(const QString& tableKey, const QString& period, const QString& group, const QString& num,
                    QWidget* parent);

// The bill kind a row of a table key opens (调阅) by its word: "" for a key whose rows open no bill
// form (JRJC, keys of no bills), std::nullopt for a word that is no bill of the key's form.
std::optional<QString> ReportBillKindName(const QString& tableKey, const QString& word);

} // namespace salon

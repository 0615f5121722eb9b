#pragma once
// The free-standing report window: runs a report (a built-in scheme, or every column of the
// caller's view) with the caller's extra condition, shows it in a grid with a totals row, prints,
// previews and exports it, and works on the chosen row: opens the bill behind it (调阅), hands it
// back to the opener (选择单据) or starts its reverse checkout (反结帐).
#include "aisconnection.h"
#include "reportquery.h"
#include "reportwindow.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;

namespace salon {

class FrmReportClone : public QDialog {
    Q_OBJECT
public:
    FrmReportClone(ReportArgs& args, QWidget* parent = nullptr);
    ~FrmReportClone() override;

    // The opening: false after its message (titled "数据报表") with "ERROR" in the record's Mode.
    bool load();

    QTableWidget* grid() const { return grid_; }
    int dataRows() const { return dataRows_; }
    const std::optional<reports::ReportQuery>& query() const { return query_; }
    // Runs the command of a toolbar key ("打印", "预览", "PDF", "打印设置", "导出", "调阅",
    // "选择单据", "反结帐", "刷新", "关闭").
    void runCommand(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    bool refreshReport(QString& error);
    void refreshOrShow();
    void fillGrid(const QVector<std::optional<Decimal>>& totals);
    void setTitle();
    bool currentDataRow(int& row) const;
    reports::ReportBillKey rowBillKey(int row) const;
    void refuse(const QString& text);
    void openRowBill();
    void pickBill();
    void reverseCheckout();
    void printReport(const QString& mode);
    void editPrintSettings(const QString& page, bool thenPrint);
    void exportReport();

    ReportArgs& args_;
    std::unique_ptr<AisUse> use_;
    int reportId_ = 0;
    QString filter_;
    QVariantList filterValues_;
    QString action_;
    QString captionSuffix_;
    int currentPeriod_ = 0;
    QString printSettings_;
    std::optional<reports::ReportQuery> query_;
    Recordset rows_;
    int dataRows_ = 0;
    bool hasTotals_ = false;

    QToolBar* toolBar_ = nullptr;
    QLabel* lblBT_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// Installs the window behind OpenReportWindow (both programs, at start-up).
void InstallReportWindow();

} // namespace salon

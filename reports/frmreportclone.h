#pragma once
// The report window, in its two forms: the back office's child window (opened from the report
// centre and the navigation page's report area; it tests the right RP and the report id) and the
// free-standing window the forms open modally. Both run a report definition (or, for an id without
// one, every column of the caller's view) with the caller's extra condition and the window's
// period, show it in a grid with a totals row, change the period, the conditions and the design
// through their dialogs (the changed definition kept under the window's slot), print, preview and
// export it, and work on the chosen row: open the bill behind it (调阅), hand it back to the opener
// (选择单据) or start its reverse checkout (反结帐).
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
    enum class Form { FreeStanding, Child };
    FrmReportClone(ReportArgs& args, QWidget* parent = nullptr, Form form = Form::FreeStanding);
    ~FrmReportClone() override;

    // The opening: false after its message (titled "数据报表"), or quietly when the designer was
    // cancelled, with "ERROR" in the record's Mode.
    bool load();

    Form form() const { return form_; }
    QTableWidget* grid() const { return grid_; }
    QToolBar* toolBar() const { return toolBar_; }
    int dataRows() const { return dataRows_; }
    int slotId() const { return slotId_; }
    int schemeId() const { return schemeId_; }
    int period() const { return context_.period; }
    const QString& periodCompare() const { return context_.periodCompare; }
    const std::optional<reports::ReportQuery>& query() const { return query_; }
    // The totals of the shown rows, by column (what the totals row shows).
    const QVector<std::optional<Decimal>>& totals() const { return totals_; }
    // Runs the command of a toolbar key ("期间", "条件", "设置", "打印", "预览", "PDF", "打印设置",
    // "导出", "调阅", "选择单据", "反结帐", "刷新", "关闭").
    void runCommand(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildControls();
    bool refreshReport(QString& error);
    void refreshOrShow();
    void requery();
    // Fills the grid and its totals; 刷新 keeps the current row and the column widths, a report built
    // anew starts at its first row with its stored widths.
    void fillGrid(bool refresh);
    void setTitle();
    bool currentDataRow(int& row) const;
    reports::ReportBillKey rowBillKey(int row) const;
    void refuse(const QString& text);
    void openRowBill();
    void pickBill();
    void reverseCheckout();
    void choosePeriod();
    bool openWizard(bool conditions, bool refresh = true);
    void printReport(const QString& mode);
    void editPrintSettings(const QString& page, bool thenPrint);
    void exportReport();
    void closeWindow();
    void releaseSlot();

    ReportArgs& args_;
    Form form_;
    std::unique_ptr<AisUse> use_;
    int ownId_ = 0, schemeId_ = 0, slotId_ = 0;
    reports::ReportContext context_;
    QString action_;
    QString captionSuffix_;
    QString printSettings_;
    std::optional<reports::ReportQuery> query_;
    Recordset rows_;
    QVector<std::optional<Decimal>> totals_;
    int dataRows_ = 0;
    bool hasTotals_ = false;

    QToolBar* toolBar_ = nullptr;
    QLabel* lblBT_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

// Installs the windows: the free-standing one behind OpenReportWindow (both programs), and with
// `backOffice` the child window behind the report centre's word and the navigation page's reports.
void InstallReportWindow(bool backOffice = false);

// Opens a child report window of the back office ("BROWSER" or "SETUP") in the main window's
// child area (a window of its own when there is none). Returns the window, or nullptr when it
// refused to open.
FrmReportClone* OpenReportChildWindow(const QString& mode, int reportId);

} // namespace salon

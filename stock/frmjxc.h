#pragma once
// The purchase-sales-stock summary window (商品进销存汇总表): asks for a range in its range dialog,
// shows the summary of that range in a grid under two header rows, finds a goods row by code, and
// prints, previews, writes as PDF and exports to a spreadsheet file the rows it fetched.
#include "aisconnection.h"
#include "dlgselect.h"
#include "stocksummary.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace salon::stock {

struct StockSummaryArgs {
    QString Result;       // "" from the opener; "ERROR" when loading failed or the first range was cancelled
    QString StorageNo;    // out: the warehouse of the range; empty for all warehouses
    QString StorageName;  // out: its name; "全部仓库" for all warehouses
};

// The report id under which the summary's print settings are kept (OUTINI, node "打印"), and their
// default.
inline constexpr int kSummaryReportId = 80001;
QString DefaultSummaryPrintSettings();

class frmJXC : public QDialog {
    Q_OBJECT
public:
    explicit frmJXC(StockSummaryArgs& args, QWidget* parent = nullptr);
    ~frmJXC() override;

    // Takes the connection, checks the right and runs the first range dialog and refresh; false
    // after its message, or when that range was cancelled, with "ERROR" in the record.
    bool load();

    // The command buttons by caption: 查找, 刷新, 过滤, 预览, 打印, PDF, 页面, 关闭, 导出.
    QPushButton* button(const QString& caption) const;
    QTableWidget* grid() const { return grid_; }
    QLabel* titleLabel() const { return lblBT_; }
    const QVector<StockSummaryRow>& rows() const { return rows_; }
    const StockSummaryRange& range() const { return range_; }
    const QString& printSettings() const { return printSettings_; }
    // The text of a header cell: row 0 the group (or the caption of a column over both rows), row 1
    // the caption; column 0 is the marker column.
    QString headerText(int row, int column) const;
    // The data row (0-based) whose code is the code given, trimmed and compared without regard to
    // case; the first wins; -1 when none.
    int findGoodsRow(const QString& code) const;

    void runCommand(const QString& caption);
    bool refreshSummary();

private:
    void build();
    bool chooseRange();
    void fillGrid();
    void moveMarker(int row);
    void findGoods();
    void editPrintSettings(const QString& page, const QString& thenMode);
    void printSummary(const QString& mode);
    void exportSummary();

    StockSummaryArgs& args_;
    std::unique_ptr<AisUse> use_;
    StockSummaryRange range_;
    QString title_;
    QString printSettings_;
    QString moneyFormat_;
    int amountDecimals_ = 2;
    bool built_ = false;
    QVector<StockSummaryRow> rows_;
    int markedRow_ = -1;

    QLabel* lblBT_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QList<QPushButton*> buttons_;
};

// Opens the window as the command 进销存汇总表 does: loads it and shows it unless the load refused.
void OpenStockSummary(QWidget* parent = nullptr);
// The command word 进销存汇总表 of the back office.
void RegisterStockSummaryCommand();

} // namespace salon::stock

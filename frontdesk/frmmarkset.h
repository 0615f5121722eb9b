#pragma once
// The points and discount standards of the front desk: the general points or discount rules of the
// account set, the one standard for all goods, and the standards per goods property, class,
// sub-class and single goods. One window serves both subjects, chosen by the kind word "积分" or
// "折扣". Every edit is written at once in one transaction; settings reach the cache only after the
// commit.
#include "aisconnection.h"
#include "goodsstandards.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;

namespace salon {

// The window's parameter record: Kind "积分" or "折扣"; Result "" after a load, "ERROR" when it
// failed, "OK" after 关闭 (or Esc, or Enter on a data row); Page the tab to open (1 to 6).
struct MarkSetArgsRecord {
    QString Kind;
    QString Result;
    QString Page;
};
MarkSetArgsRecord& MarkSetArgs();

// One value of a row as the edit shows it.
struct StandardSlot {
    QString caption;
    QString value;
    bool locked = false;
    QStringList words;    // a list of these words instead of a text box
    int maxLength = 255;
    bool percent = false;  // a lowest-discount percent: 0 to 100
    bool hidden = false;   // carried through the edit, not shown
};

// Edits the slots of one row; true when confirmed. The default is a small dialog ("dlgStandardEdit":
// lblValue_n, txtValue_n or cboValue_n per slot, cmdOK, cmdCancel) that refuses a percent outside
// 0 to 100; the master-data record dialog may take its place.
using StandardEditor = std::function<bool(const QString& kind, QVector<StandardSlot>& slots, QWidget* parent)>;
StandardEditor& StandardEditorHook();

// Controls (object names): tbsOptions, HFG (the grid), Cbo_0 (class), Cbo_1 (sub-class), cmdGO,
// LabList, cmdClose, cmdEdit, CmdMR, cmdPrint.
class frmMarkSet : public QDialog {
    Q_OBJECT
public:
    explicit frmMarkSet(MarkSetArgsRecord& args = MarkSetArgs(), QWidget* parent = nullptr);
    ~frmMarkSet() override;

    int currentTab() const;  // 1..6
    int dataRows() const { return dataRows_; }
    void selectTab(int tab);  // 1..6
    // Edits the current row (修改...).
    void editCurrent();
    void print();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Column {
        QString caption, source, update;  // update: "NOUPDATE", "N" or "" (text)
        int width = 0;
    };
    void buildControls();
    bool loadTab(int tab, bool loading);
    void setColumns(const QVector<Column>& columns);
    void fillGeneral(int tab);
    bool fillTable(const QString& where, const QVariantList& binds, bool ordered, bool filtering = false);
    void formatGrid();
    void classPicked();
    void filter();
    QString tabCaption(int tab) const;
    QVector<StandardSlot> slotsOfRow(int row) const;
    QString writeRow(int row, const QVector<StandardSlot>& slots);
    void fail(const QString& text, const QString& title);

    MarkSetArgsRecord& args_;
    std::unique_ptr<AisUse> use_;
    QString kind_;
    int tab_ = 1;
    int dataRows_ = 0;
    QString table_;
    QVector<Column> columns_;
    QTabBar* tabs_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QComboBox* cbo_[2] = {};
    QLabel* cboLabel_[2] = {};
    QLabel* listTitle_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDefault_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
};

// Opens the window for a kind ("积分" or "折扣") as its command words do.
QString OpenStandardsWindow(const QString& kind, QWidget* parent = nullptr);
// Connects "积分标准设置" and "折扣标准设置" to the window.
void RegisterStandardsCommands();

} // namespace salon

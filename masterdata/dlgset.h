#pragma once
// The master-data list window dlgSet: the rows of one master-data kind in a grid, with refresh,
// add, edit, delete, print and export, and as a picker ("获取编码") that hands back the chosen row.
// The employee list ("EMPLOYEE") carries one kind per tab and a count per job.
#include "aisconnection.h"
#include "listgrid.h"
#include "masterlistargs.h"
#include "mdtables.h"
#include "recorddialogargs.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;
class QFrame;

namespace salon {

class dlgSet : public ListWindow {
    Q_OBJECT
public:
    // Loads the window from args (see the opening protocol: show it unless args.Result holds "ERROR").
    explicit dlgSet(MasterListArgs& args, QWidget* parent = nullptr);
    ~dlgSet() override;

    // Where to move the window when it is first shown; -1 leaves it.
    int nTop = -1, nLeft = -1;

    ListGrid* grid() const { return grid_; }
    const MasterKind& kind() const { return kind_; }
    const QString& accessWord() const { return access_; }

    void Add();
    void Edit();
    void Delete();
    void Refresh();
    void Print();
    void RefreshCountTable();

protected:
    void choose() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int r) override;

private:
    void applyKind(const QString& word);
    // Places the tab strip, the grid, the button frame, the count table and 刷新 by the window's size.
    void placeControls();
    bool fail(const QString& text);
    void appendResult(const QString& word);
    void placeDialog(RecordDialogArgs& a) const;
    QStringList keyOf(const QStringList& cells, const QVector<int>& columns) const;

    MasterListArgs& args_;
    std::unique_ptr<AisUse> use_;
    QString mode_;
    QString access_;
    QString staffTitle_;  // the title the employee tabs keep ("" each its own)
    QString error_;
    int rows_ = 9;  // the rows the grid shows at once
    bool loading_ = true;
    bool unloaded_ = false;
    bool activated_ = false;
    QPoint home_;
    MasterKind kind_;
    KindContext context_;
    ListQuery query_;
    QString countQuery_;

    QTabBar* tabs_ = nullptr;
    TabStripBody* tabBody_ = nullptr;  // the tab strip's body under its tab row
    QLabel* label_ = nullptr;
    ListGrid* grid_ = nullptr;
    QTableWidget* counts_ = nullptr;
    QFrame* frame_ = nullptr;
    QPushButton* cmdRefresh_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
    QPushButton* cmdPrint_ = nullptr;
};

// Fills the shared record, opens the window modally (unless its load failed) and returns the record.
MasterListArgs& OpenMasterList(const QString& kind, const QString& mode = {}, QWidget* parent = nullptr);
// Installs the window behind the seam of masterlistargs.h.
void RegisterMasterList();

} // namespace salon

#pragma once
// The goods list window dlgGoods: the items of the goods table, one goods kind per tab, filtered by
// class, sub-class and warehouse, with find, add, edit, delete, print and export; opened with
// "获取编码" it is the goods picker, which hands back the code and name of the row chosen.
#include "aisconnection.h"
#include "goodscatalogue.h"
#include "listgrid.h"
#include "saveoutcomereply.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QPushButton;
class QTabBar;
class QWidget;

namespace salon {

struct GoodsListArgs {
    QString Command;    // "" manage, "获取编码" pick; "ERROR" when the window refused to open
    QString Kind;       // "GOODS", "GET_GOODS", "STOCK", "MMGOODS", "MMSERVICES", "MMGOODSITEM"
    QString Code;       // in: a code prefix to list and preselect; out: the code chosen ("" when none)
    QString Name;       // out: the name of the row chosen
    QString StorageNo;  // a warehouse to preselect
};
GoodsListArgs& GoodsListArgsRecord();

class dlgGoods : public ListWindow {
    Q_OBJECT
public:
    explicit dlgGoods(GoodsListArgs& args, QWidget* parent = nullptr);
    ~dlgGoods() override;

    ListGrid* grid() const { return grid_; }
    const GoodsKind& kind() const { return kind_; }
    const QString& accessWord() const { return access_; }
    QTabBar* tabs() const { return tabs_; }

    void Add();
    void Edit();
    void Delete();
    void Find();
    void Filter();
    void Print();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int r) override;

private:
    void applyKind(const QString& word, const QString& title);
    int visibleRows() const;
    void fillSubClasses();
    // A double-click in the grid: a picker closes on the current row, the list otherwise edits it.
    void gridDoubleClicked();
    // Places the controls for the window's size: the tab strip's body runs down to 100 twips above
    // the command bar, or above the window's bottom while the bar is hidden.
    void placeControls();
    void reloadClasses();
    // `stock` goes in and out with the dialog; `again` shows it again with what was typed.
    bool openDialog(const QString& mode, QStringList& slots, const QString& flag, QVector<WarehouseQty>& stock, bool& classesChanged,
                    bool again = false);
    bool updateMode() const { return access_ == u"更新"; }
    // The box of an add's or an edit's outcome and the step after it; `command` is "增加" or "修改".
    // When the dialog comes again as typed, `cells` gets `typed` back and `again` is set.
    AfterSave tellSaveOutcome(const SaveResult& r, const QString& command, ui::Icon refusedIcon, QStringList& cells,
                              const QStringList& typed, bool& again);

    GoodsListArgs& args_;
    std::unique_ptr<AisUse> use_;
    QString access_;
    QString error_;
    bool loading_ = true;
    bool unloaded_ = false;
    bool shown_ = false;
    QPoint active_;
    GoodsKind kind_;
    QString dialogTop_, dialogLeft_;  // where the kind applied last places its record dialogs (twips)
    ListQuery query_;

    QTabBar* tabs_ = nullptr;
    TabStripBody* tabBody_ = nullptr;  // the tab strip's body, down to the command bar
    QWidget* classPanel_ = nullptr;
    QWidget* storagePanel_ = nullptr;
    QWidget* commandBar_ = nullptr;
    QComboBox* cboClass_ = nullptr;
    QComboBox* cboSubClass_ = nullptr;
    QComboBox* cboStorage_ = nullptr;
    ListGrid* grid_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdEdit_ = nullptr;
    QPushButton* cmdDel_ = nullptr;
};

// Fills the shared record, opens the window modally (unless it refused to open) and returns it.
GoodsListArgs& OpenGoodsList(const QString& kind, const QString& command = {}, const QString& code = {},
                             const QString& storageNo = {}, QWidget* parent = nullptr);

} // namespace salon

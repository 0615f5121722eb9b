#pragma once
// The two per-item rule windows, one design: frmConsumeAddSet ("消费储值设置", the share of an
// item's consumption credited to a stored-value card) and frmRebateSet ("品项折扣设置", the item's
// discount rule). A class filter, the goods grid, an edit through the record dialog and the batch
// changes of every item of the current filter.
//
// Controls (object names): tbsOptions (the tab strip, one tab named by the kind word), pic_2 (the
// filter bar) with Cbo_0 (class) and Cbo_1 (sub-class), HFG (grid), pic_1 (the button column) with
// cmdClose, cmdEdit, CmdBat_k and cmdPrint.
#include "aisconnection.h"
#include "itemrules.h"
#include "rulewindow.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QTabWidget;
class QTableWidget;

namespace salon::rules {

enum class ItemRuleKind { ConsumeAdd, Rebate };

struct ItemRuleArgs {
    QString Kind;    // filled by the openers ("储值", "折扣"); not read
    QString Result;  // "" after the load, "ERROR" when refused, "OK" when closed
    QString Page;
};

class frmItemRuleSet : public RuleWindow {
    Q_OBJECT
public:
    frmItemRuleSet(ItemRuleKind kind, ItemRuleArgs& args, QWidget* parent = nullptr);

    void filter();
    void edit();
    void batch(int button);
    void print();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void list(const GoodsFilter& f);
    void classChosen();
    // Keys of the class lists: Backspace and Delete empty the list, Left and Right step through it,
    // nothing else reaches it.
    bool classListKey(int list, QKeyEvent* e);
    void layoutControls() override;
    int currentRow() const;
    QString cell(int row, int column) const;
    QString kindWord() const;
    // Runs one change; false after its message when it changed nothing or failed.
    bool write(const QString& action, const std::function<int()>& change);

    ItemRuleKind kind_;
    ItemRuleArgs& args_;
    std::unique_ptr<AisUse> use_;
    QTabWidget* strip_ = nullptr;
    QWidget* filterBar_ = nullptr;
    QWidget* panel_ = nullptr;
    QComboBox* classes_ = nullptr;
    QComboBox* subs_ = nullptr;
    QTableWidget* grid_ = nullptr;
    int dataRows_ = 0;    // the listed items; empty rows below them fill the view
    GoodsFilter filter_;  // the filter of the last listing, which the batch changes use
};

// Opens a window as its openers do; returns its result.
QString OpenItemRules(ItemRuleKind kind, QWidget* parent = nullptr);

} // namespace salon::rules

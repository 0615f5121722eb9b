#pragma once
// The two per-item rule windows, one design: frmConsumeAddSet ("消费储值设置", the share of an
// item's consumption credited to a stored-value card) and frmRebateSet ("品项折扣设置", the item's
// discount rule). A class filter, the goods grid, an edit through the record dialog and the batch
// changes of every item of the current filter.
//
// Controls (object names): Cbo_0 (class), Cbo_1 (sub-class), HFG (grid), cmdEdit, CmdBat_k, cmdClose.
#include "itemrules.h"

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QTableWidget;

namespace salon::rules {

enum class ItemRuleKind { ConsumeAdd, Rebate };

struct ItemRuleArgs {
    QString Kind;    // filled by the openers ("储值", "折扣"); not read
    QString Result;  // "" after the load, "ERROR" when refused, "OK" when closed
    QString Page;
};

class frmItemRuleSet : public QDialog {
    Q_OBJECT
public:
    frmItemRuleSet(ItemRuleKind kind, ItemRuleArgs& args, QWidget* parent = nullptr);

    void filter();
    void edit();
    void batch(int button);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void list(const GoodsFilter& f);
    void classChosen();
    int currentRow() const;
    QString cell(int row, int column) const;
    QString kindWord() const;
    // Runs one change; false after its message when it changed nothing or failed.
    bool write(const QString& action, const std::function<int()>& change);

    ItemRuleKind kind_;
    ItemRuleArgs& args_;
    QComboBox* classes_ = nullptr;
    QComboBox* subs_ = nullptr;
    QTableWidget* grid_ = nullptr;
    GoodsFilter filter_;  // the filter of the last listing, which the batch changes use
};

// Opens a window as its openers do; returns its result.
QString OpenItemRules(ItemRuleKind kind, QWidget* parent = nullptr);

} // namespace salon::rules

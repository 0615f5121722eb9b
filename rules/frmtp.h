#pragma once
// The package-deal window FrmTP ("套卖管理"): the packages above, the lines of the current package
// below, each added and edited through the record dialog, deleted, moved and switched on and off.
//
// Controls (object names): tbsOptions (the tab strip, one tab "套卖列表"), HFG_0 (packages), HFG_1
// (lines), Frame1_i (the button frame of list i) with CmdAdd_i, cmdEdit_i, CmdDel_i, cmdPrint_i,
// Cmdorder_0 (up), Cmdorder_1 (down), CmdState, cmdClose; CmdRefresh.
#include "aisconnection.h"
#include "rulewindow.h"

#include <QDialog>
#include <QString>
#include <memory>

class QTabWidget;
class QTableWidget;

namespace salon::rules {

struct PackageListArgs {
    QString Kind;
    QString Result;  // "ERROR" after a refused load; "UPDATE" with "ADD", "EDIT", "DEL"; "OK" by 退出
    QString Mode;    // "增加": adding stops after the first saved record
    QString Pick1, Pick2, Pick3, Pick4;  // the current package at closing: code, name, total, state
};

class FrmTP : public RuleWindow {
    Q_OBJECT
public:
    explicit FrmTP(PackageListArgs& args, QWidget* parent = nullptr);

    void refresh();
    void add(int list);
    void edit(int list);
    void remove(int list);
    void move(int direction);  // 0 up, 1 down
    void toggleState();
    void print(int list);

    void done(int r) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void loadPackages(const QString& keep);
    void loadLines(const QString& package);
    QString cell(int list, int row, int column) const;
    int currentRow(int list) const;
    QString currentPackage() const;
    int findRow(int list, const QString& code) const;
    void noteChange(const QString& what);
    void failed(const QString& context, const QString& error, const QString& title);
    void layoutControls() override;

    PackageListArgs& args_;
    std::unique_ptr<AisUse> use_;
    QTabWidget* strip_ = nullptr;
    QWidget* frame_[2] = {};
    QWidget* refresh_ = nullptr;
    QTableWidget* grid_[2] = {};
    QString linesOf_;  // the package whose lines the lower list holds
};

// Opens the window as its command does; returns its result.
QString OpenPackageDeals(QWidget* parent = nullptr);

} // namespace salon::rules

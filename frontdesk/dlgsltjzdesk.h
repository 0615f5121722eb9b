#pragma once
// The desk checkout dialog: gathers the tags settled together in one sales bill, holds them under
// its checkout mark against the other workstations, opens the sales bill and closes the settled
// desks once the bill is posted.
#include "deskcheckout.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QTableWidget;

namespace salon {

class AisUse;
class FrmPos;

// The dialog's parameter record: DeskNo in (the main desk; the tag as stored after loading);
// Result "" after loading, "ERROR" when it failed, "OK" after a checkout, "CANCEL" otherwise.
struct DeskCheckoutArgsRecord {
    QString Result;
    QString DeskNo;
};
DeskCheckoutArgsRecord& DeskCheckoutArgs();

// What the checkout hands the sales bill.
struct CheckoutBillArgs {
    QString Mode = QStringLiteral("开单");
    QString Period;
    QString BillName = QStringLiteral("顾客结帐单");
    QString DeskMark;
    QString MainDesk;
    QString PackageMax = QStringLiteral("0");  // no package deals at checkout
    // How the bill closes the settled desks in its own transaction.
    std::optional<DeskClosing> Closing;
    // The checkout window the bill stands over: closing the bill hands the keys back to it.
    QWidget* Parent = nullptr;
};
// Opens the sales bill for a desk checkout and answers its closing word: "OK" once its bill was
// saved and posted, "CANCEL" when closed without saving, "ERROR" when it could not load. Until the
// sales bill form is connected, the default says so and answers "CANCEL".
using CheckoutBillOpener = std::function<QString(CheckoutBillArgs& args)>;
CheckoutBillOpener& CheckoutBillHook();

// Controls (object names): tbsOptions (the tab strip), HFG (tags), HFG2 (chosen tags), txtField_0 (tag
// entry), txtField_1 (heading), PicSts with LabZSts_0 and LabZSts_1 (counts), Frame1 with Cmd_0
// "选择组-", Cmd_1 "结帐+" and Cmd_2 "取消", CmdRefresh.
class dlgSltJZDesk : public QDialog {
    Q_OBJECT
public:
    explicit dlgSltJZDesk(QWidget* parent = nullptr);
    ~dlgSltJZDesk() override;

    // Loads for DeskCheckoutArgs().DeskNo; DeskCheckoutArgs().Result reads "ERROR" when it failed.
    void load();

    // Takes ("SELECT"), releases ("UNSELECT"), toggles ("") a tag or takes the main desk's group
    // ("团队"). Answers "SELECT", "UNSELECT", "" (the main desk is never released) or "ERROR".
    QString SelectDesk(QString& tag, const QString& mode);
    void refresh();
    // Fills the tag list for a tab; false after a failure, shown.
    bool LoadDeskList(const QString& tabKey);
    void RefreshDeskCounts();
    // 0 group, 1 checkout, 2 cancel.
    void commandClick(int index);

    int checkoutMark() const { return mark_; }
    // The chosen tags, main desk first, and whether each stays open.
    QStringList keptTags() const;
    QStringList keptOpen() const;
    void toggleKeep(int row);  // 0-based data row of the chosen list
    // Leaving without a command cancels first (the close box, Esc).
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildWindow();
    void placeControls();  // the layout's places for the window's size
    void addKept(const QString& tag, const QString& name);
    void removeKept(const QString& tag);
    void setupKeptList();
    // The entry box's check, on Enter and when it is left: takes the tag typed since the last
    // check; false when it was refused (the box stays changed and keeps the focus).
    bool validateEntry();
    // Whether a button may act: the entry box was left (or is left now) without a refusal.
    bool entryLeft();
    std::optional<Recordset> readDeskList(QString* error);
    void showDeskList(const Recordset& r);
    void appendEmptyRow(QTableWidget* grid);
    DeskClosing closing() const;
    bool closeDesks();  // false after a failure, shown
    void cancel();
    void finish(const QString& result);
    QString caption() const;

    std::unique_ptr<AisUse> use_;
    std::unique_ptr<DeskCheckout> checkout_;
    int mark_ = 0;
    bool billPosted_ = false;  // the bill is posted: the rows are only ever closed now, never released
    QString tabKey_;
    int listRows_ = 0;        // data rows of the tag list (its empty row not counted)
    bool listOpen_ = false;   // the tag list was read: choosing a tab closes it first
    int keptRows_ = 0;        // chosen tags in the kept list
    bool entryChanged_ = false;
    bool entryRefused_ = false;  // the last leave of the entry box was refused
    bool shownOnce_ = false;
    QTabWidget* strip_ = nullptr;  // the tab strip round the lists
    QTabBar* tabs_ = nullptr;
    QFrame* panel_ = nullptr;      // PicSts, the counts
    QFrame* frame_ = nullptr;      // Frame1, the number and the three commands
    QPushButton* refresh_ = nullptr;
    QTableWidget* list_ = nullptr;
    QTableWidget* kept_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QLineEdit* heading_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* chosen_ = nullptr;
    QPushButton* cmd_[3] = {};
};

// The board's checkout command: asks for the tag when the board shows none, opens the dialog and
// requeries the board after a checkout.
void OpenDeskCheckout(FrmPos& board);
// The board's shift handover command: hands the shift over and ends the front desk.
void OpenShiftHandover(FrmPos& board);
// Connects 结帐 (toolbar, its menu item and F5) and 交班 on the board.
void RegisterCheckoutCommands();

} // namespace salon

#pragma once
// The front-desk board: Dessaly's main window in the program mode "前台", and Merolin's read-only
// live view in "后台". It shows the desks of the chosen tab as icons, the selected tag's state, its
// group and its open lines, the shift's head counts, and starts every front-desk command from its
// toolbar, line buttons and hot keys (boardcommands.h).
#include "aisconnection.h"
#include "deskboard.h"

#include <QDialog>
#include <QPixmap>
#include <QVector>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QTabBar;
class QTableWidget;
class QTimer;
class QToolBar;

namespace salon {

// The board's parameter record.
struct DeskBoardArgsRecord {
    QString Result;       // "ERROR" when loading failed
    QString ProgramMode;  // "前台" or "后台"
};
DeskBoardArgsRecord& DeskBoardArgs();

inline const QString kFrontMode = QStringLiteral("前台");
inline const QString kBackMode = QStringLiteral("后台");

class FrmPos : public QDialog {
    Q_OBJECT
public:
    explicit FrmPos(QWidget* parent = nullptr);
    ~FrmPos() override;

    // Loads the window for DeskBoardArgs().ProgramMode. The record's result is cleared first and
    // reads "ERROR" afterwards when the window must not be shown (it has said why).
    void load();
    bool backOffice() const { return mode_ == kBackMode; }

    // ---- The icon board ----
    // action "Load" (a newly chosen tab: filterWord) or "Requery" (the same tab again). False after
    // a failure, which has been reported.
    bool LoadDeskBoard(const QString& filterWord, const QString& action);
    // The refresh of the timer and the refresh button: the board, the shown tag and its lines again.
    void refreshBoard();
    int deskCount() const { return int(icons_.size()); }
    QString deskTagAt(int index) const;   // 1..deskCount
    QString iconMark(int index) const;    // "A" female picture, "B" male, "" none
    int boardColumns() const { return boardColumns_; }
    QString boardFilterWord() const { return filterWord_; }

    // ---- Selection and panels ----
    void SelectDeskIcon(int index);
    // Shows a tag's row and lines. Result: its group mark, "FAIL" when there is no such tag, ""
    // after a failure before the row was read.
    QString ShowDeskInfo(const QString& tag);
    void LoadTeamPanel(const QString& groupMark);
    void RefreshHeadCounts();
    int selectedIcon() const { return selectedIcon_; }
    // The hidden values of the information panel that the commands act on.
    QString selectedTag() const { return deskValues_[0]; }
    QString selectedState() const { return deskValues_[2]; }
    QString selectedGroup() const { return deskValues_[3]; }
    QStringList teamTags() const;

    // ---- The consumption list ----
    void LoadTagConsumption(const QString& tag);
    int detailLineCount() const { return detailLineCount_; }
    QTableWidget* detailGrid() const { return grid_; }

    // ---- Commands ----
    void buttonClick(const QString& key);
    void buttonMenuClick(const QString& buttonKey, const QString& itemKey);
    void lineButtonClick(int index);
    // The items of the two popup menus, as chosen (the desk popup's ids, the line popup's button
    // index); the menus themselves call these.
    void deskPopupClick(int id);
    void linePopupClick(int index);
    // The popup menus: "台区域" the desk popup, "加单区域" the line popup, at the pointer shifted by
    // (pnX, pnY) unless either is NoOffset. Answers "" when nothing was chosen, the chosen desk
    // popup id or line button index as text, and any other psOpt itself without a menu.
    QString fMenuRight(const QString& psOpt, int pnX, int pnY);
    // The hot keys; true when the key acted (it is then consumed).
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    // The refresh interval in milliseconds (0 stops the timer); the refresh button tells it.
    void setRefreshInterval(int milliseconds);
    int refreshInterval() const;
    // The refreshes after a command, each requerying the board and ending with the head counts:
    // 'A' after a cancelled registration (the highlighted icon shown again), 'C' after grouping or
    // the reverse checkout (the highlighted icon again, else `tag` shown), 'B' after the checkout
    // of `tag` (that tag read, then the highlighted icon shown, or with none the panels emptied and
    // the group panel given the settled tag's group).
    void refreshAfterCommand(char mode, const QString& tag = {});

    // Set by line commands while their dialogs are open: the refresh leaves the board alone.
    bool boardBusy() const { return boardBusy_; }
    void setBoardBusy(bool busy) { boardBusy_ = busy; }
    QString stepText;
    QString addSlipPrintSettings() const { return addSlipPrintSettings_; }
    void setAddSlipPrintSettings(const QString& text) { addSlipPrintSettings_ = text; }
    const DetailFormats& formats() const { return formats_; }
    QString moneyFormat() const { return moneyFormat_; }

    // Members the main-window role asks for; the board has nothing to do in them.
    void DefRefresh() {}
    void LoadOUTINI_MainFace() {}
    void LoadOUTINI_Menu() {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Icon {
        QLabel* picture = nullptr;
        QLabel* label = nullptr;
        QString mark;  // the picture shown: "A", "B" or ""
    };

    void buildWindow();
    void buildToolbar();
    void buildLeftColumn(QWidget* left);
    void buildMainArea(QWidget* main);
    void readLogo();
    void setupDetailGrid();
    void emptyDetailGrid();
    void fitDetailColumns();
    void finishDetailGrid();
    void applyLineButtonRule();
    void clearDeskInfo();
    void setDeskValue(int line, const QString& text, const QString& hidden);
    void setIconLook(int index, bool selected);
    void ArrangeDeskIcons();
    void UpdateBoardScrollRange();
    void arrangeTeamLabels();
    void paintTeamLabel(int k);
    int columnsThatFit() const;
    void onTabChanged(int index);
    void onIconPressed(int index);
    void onIconReleased(int index);
    void commitLocateBox();
    void showDeskPopup();
    void showLinePopup(const QPoint& at);
    void tickClock();
    // Reports a failure in the window's own box: the step, a line break and the error.
    void reportFailure(const QString& step, const QString& error);
    // The same, then the window unloads (before it is shown: the load's result reads "ERROR").
    void failAndUnload(const QString& step, const QString& error);

    QString mode_;
    std::unique_ptr<AisUse> use_;
    bool loaded_ = false;
    bool ownsStatusPanel_ = false;
    bool firstShown_ = false;
    bool boardBusy_ = false;
    bool locateChanged_ = false;

    // Board state.
    QString filterWord_;
    QString stripTag_;
    QVector<Icon> icons_;  // icon i is icons_[i - 1]
    int boardColumns_ = 6;
    int selectedIcon_ = 0;
    QPixmap pictures_[5];

    // Panels.
    QString deskValues_[6];
    QLabel* deskLabels_[6] = {};
    QLabel* countLabels_[3] = {};
    QVector<QLabel*> teamLabels_;
    QVector<QString> teamMarks_;
    int teamColumns_ = 3;

    // Lines.
    QTableWidget* grid_ = nullptr;
    int detailLineCount_ = 0;
    int lastButtonRow_ = -1;
    QVector<DetailColumnDef> columns_;
    DetailFormats formats_;
    QString moneyFormat_;
    QString addSlipPrintSettings_;

    // Controls.
    QToolBar* toolbar_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QScrollArea* boardArea_ = nullptr;
    QWidget* boardCanvas_ = nullptr;
    QScrollArea* teamArea_ = nullptr;
    QWidget* teamCanvas_ = nullptr;
    QPushButton* lineButtons_[6] = {};
    QPushButton* refreshButton_ = nullptr;
    QLineEdit* locateBox_ = nullptr;
    QLabel* clock_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* statusGeneral_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
};

} // namespace salon

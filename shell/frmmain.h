#pragma once
// The back office's main window: an MDI window holding the navigation page and the child windows
// the dispatcher opens. It opens and closes the account set, offers the operator's functions in its
// menus and toolbar (each sends its command word to the dispatcher) and keeps its place in the
// program's settings.
#include "mainform.h"

#include <QMainWindow>
#include <QVector>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace salon {

class FrmMainFace;

// Controls (object names): mdiArea; menus mnuPad_0 … mnuPad_4 and the top-level action 业务导航
// ("mnuNavigation"); items mnuFile_0 … mnuFile_7, mnuLook_0 … mnuLook_14 (group menus) with their
// items mnuLook<k>_<position>, mnuTools_0 … 2, mnuWindow_0 … 6, mnuHelp_0 … 2; the toolbar tbToolBar
// with its buttons tbButton_1 … tbButton_13; the status bar sbStatusBar with the panels
// sbPanel_0 (status text), sbPanel_Period, sbPanel_POS and sbPanel_用户名. A 功能 item's Tag is
// its "tag" property.
class frmMain : public QMainWindow, public MainFormInterface {
    Q_OBJECT
public:
    // Creates the window and makes it the program's MainForm.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The window's load: place, panels and 功能 menu, shown, the account set of the program-wide
    // values opened, then the reminders the account-set options ask for.
    void load();

    bool CloseAis() override;
    bool OpenAis(const QString& aisCaption, const QString& aisDatabaseName) override;
    void DefRefresh() override;
    void subGNs(const QString& command, const QString& parameter = {}) override;

    QMdiArea* mdiArea() const { return mdi_; }
    // Makes a new navigation page, the program's NavigationForm, shown and focused.
    FrmMainFace* createNavigationPage();
    int lookGroupCount() const { return lookGroupCount_; }
    // The items of 功能 group k, by position.
    const QVector<QAction*>& lookItems(int group) const { return lookItems_[group]; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void setCaption();
    void SetLookMenuItem(int group, const QString& caption, int position, const QString& tag, const QString& action);
    bool RunReportItem(QAction* item);
    void addReportItems(int group);
    void fillWindowList();
    bool failOpen(const QString& message, const QString& description);
    QAction* padAction(int pad) const;
    // Shows the toolbar as its menu item says unless the current child takes its place.
    void fitToolBar();

    QMdiArea* mdi_ = nullptr;
    QVector<QMenu*> pads_;
    QAction* navigationPad_ = nullptr;
    QVector<QAction*> fileItems_, windowItems_, toolItems_, helpItems_;
    QVector<QMenu*> lookMenus_;
    QVector<QVector<QAction*>> lookItems_;
    QVector<QAction*> windowList_;
    QToolBar* toolBar_ = nullptr;
    QVector<QAction*> buttons_;  // index 0 unused: buttons 1 … 13
    QVector<QString> buttonTags_;
    QLabel* panels_[4] = {};
    int lookGroupCount_ = 0;
    QString openMessage_;
};

} // namespace salon

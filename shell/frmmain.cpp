/*
 * Builds the back office window once and then shows or hides its parts as an account set opens and
 * closes. The constructor creates the menus, toolbar and status panels; load() fills the 功能 menu
 * and calls OpenAis, which first calls CloseAis, then reads the POS row, opens the navigation page
 * and reveals what the operator's rights allow. Menu items and buttons do no work of their own:
 * they pass a command word through subGNs to the dispatcher, with a scheme ID added for report
 * items. Account set, operator and workstation are shared through G(), so these values must be in
 * place before load() runs. Closing the window stores its place for the next load().
 */
#include "frmmain.h"

#include "aisconnection.h"
#include "catalogue.h"
#include "dispatcher.h"
#include "frmmainface.h"
#include "globals.h"
#include "params.h"
#include "settings.h"
#include "uiseam.h"
#include "formutilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace salon {

namespace {

// Serves both as the group caption that marks the menu filled from the report schemes and as the
// command word sent for a chosen scheme, so the two uses must stay the same text.
const QString kReportCentre = QStringLiteral("报表中心");
constexpr int kLookGroups = 15;
// Window place and size are kept in the settings in twips and divided by this on reading,
// multiplied on writing.
constexpr int kTwipsPerPixel = 15;

// The toolbar: caption, key (the command word), Tag (the rights that show it), tool tip, picture.
struct ButtonRow {
    const char* caption;
    const char* key;
    // Comma-separated codes of which one is enough to show the button; an empty tag shows it to
    // everybody.
    const char* tag;
    const char* tip;
    QStyle::StandardPixmap picture;
};
// A row's place is its button number, counted from 1 with separators included, so inserting a row
// shifts the numbers below and the tbButton_ names. A separator carries its own tag, so it can
// disappear along with the buttons it sets apart.
const ButtonRow kButtons[] = {
    {"\u3000前台\u3000", "前台查看", "QTCK,QTYY", "前台查看", QStyle::SP_ComputerIcon},
    {"-", "", "QTCK,QTYY", "", {}},
    {"\u3000编码\u3000", "商\u3000\u3000品", "SP,SP-SET", "商品目录", QStyle::SP_FileDialogDetailedView},
    {"\u3000进货\u3000", "进货开单", "JH", "进货开单", QStyle::SP_ArrowDown},
    {"\u3000销售\u3000", "销售开单", "XSD", "销售开单", QStyle::SP_ArrowUp},
    {"\u3000库存\u3000", "库存查询", "KCCX", "库存查询", QStyle::SP_DriveHDIcon},
    {"-", "", "SP,SP-SET,JH,XSD,KCCX,JJKCTX", "", {}},
    {"\u3000客户\u3000", "客\u3000户", "KH", "客户管理", QStyle::SP_DirHomeIcon},
    {"生日提醒", "生日提醒查询", "SRTX", "会员生日提醒", QStyle::SP_MessageBoxInformation},
    {"\u3000员工\u3000", "员\u3000工", "YG", "员工资料", QStyle::SP_FileDialogContentsView},
    {"-", "", "KH,SRTX,YG", "", {}},
    {"\u3000设置\u3000", "系统设置", "XTSZ", "系统设置", QStyle::SP_FileDialogInfoView},
    {"\u3000退出\u3000", "退出系统", "", "退出系统", QStyle::SP_DialogCloseButton},
};
// Numbers of the 进货 and 销售 rows in kButtons, counted from 1; move them together with the table.
constexpr int kPurchaseButton = 4, kSalesButton = 5;
// An index into windowItems_, which leaves the separator out: the item is named mnuWindow_5 but
// stands at 4.
constexpr int kToolbarItem = 4;  // "工具条(&O)" among the 窗口 items

// Asks again on each call, so a change of operator rights counts from the next OpenAis.
bool holds(const QString& code) { return HasRight(code, G().OperatorRights); }

} // namespace

// The parts are built before the area's signal is connected because fitToolBar uses toolBar_ and
// windowItems_.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi_);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    connect(mdi_, &QMdiArea::subWindowActivated, this, &frmMain::fitToolBar);
    SetMainForm(this);
    // The navigation page is the main window's own: the dispatcher's word makes one when none is open.
    RegisterCommand(QStringLiteral("业务导航"), [](const QString&) {
        // Looks the window up at the time of the call instead of capturing this, as the registered
        // command can outlive the window; with no main form set it does nothing.
        if (auto* main = dynamic_cast<frmMain*>(MainForm())) {
            if (NavigationForm()) NavigationForm()->Activate();
            else main->createNavigationPage();
        }
        return QString();
    });
}

frmMain::~frmMain()
{
    // The area's children are hidden after this object's members are gone: the toolbar must not be
    // fitted then.
    disconnect(mdi_, nullptr, this, nullptr);
    // closeEvent may have cleared the pointer already and another window may have taken the place,
    // so only this window's own registration is withdrawn.
    if (MainForm() == this) SetMainForm(nullptr);
    // The status panel is a child label about to be destroyed; the program must not keep a pointer
    // to it.
    SetStatusPanel(nullptr);
}

void frmMain::buildMenus()
{
    // Makes a named item or separator and returns either, so separators take an index too. The
    // command is the caption read at the moment of the click, with its mnemonic such as "(&B)"
    // still in it.
    auto item = [this](QMenu* menu, const QString& caption, const QString& name) {
        QAction* a = caption == u"-" ? menu->addSeparator() : menu->addAction(caption);
        a->setObjectName(name);
        if (caption != u"-") connect(a, &QAction::triggered, this, [this, a] { subGNs(a->text()); });
        return a;
    };
    const QString padCaptions[] = {QStringLiteral("文件(&F)"), QStringLiteral("功能(&V)"), QStringLiteral("工具(&T)"),
                                   QStringLiteral("窗口(&W)"), QStringLiteral("帮助(&H)")};
    for (int i = 0; i < 5; ++i) {
        QMenu* m = menuBar()->addMenu(padCaptions[i]);
        m->setObjectName(QStringLiteral("mnuPad_%1").arg(i));
        pads_ << m;
    }
    const QStringList files{QStringLiteral("帐务数据初始化"), QStringLiteral("-"), QStringLiteral("备    份(&B)"),
                            QStringLiteral("恢    复(&E)"), QStringLiteral("-"), QStringLiteral("连接数据库设置"),
                            QStringLiteral("-"), QStringLiteral("退出系统(&X)")};
    for (int i = 0; i < files.size(); ++i) fileItems_ << item(pads_[0], files[i], QStringLiteral("mnuFile_%1").arg(i));

    // All group menus are made in advance and shown later by load(). Each starts with one blank
    // item at position 0, which SetLookMenuItem fills in but refuses to delete.
    lookItems_.resize(kLookGroups);
    for (int k = 0; k < kLookGroups; ++k) {
        QMenu* group = pads_[1]->addMenu(QString());
        group->setObjectName(QStringLiteral("mnuLook_%1").arg(k));
        group->menuAction()->setVisible(k == 0);
        lookMenus_ << group;
        QAction* first = group->addAction(QString());
        first->setObjectName(QStringLiteral("mnuLook%1_0").arg(k));
        connect(first, &QAction::triggered, this, [this, first] {
            // An item filled from a report scheme is sent with its ID; otherwise the caption is
            // the command.
            if (!RunReportItem(first)) subGNs(first->text());
        });
        lookItems_[k] << first;
    }
    padAction(1)->setVisible(false);

    const QStringList tools{QStringLiteral("更改登录密码(&C)..."), QStringLiteral("-"), QStringLiteral("系统设置(&S)")};
    for (int i = 0; i < tools.size(); ++i) toolItems_ << item(pads_[2], tools[i], QStringLiteral("mnuTools_%1").arg(i));

    const QStringList windows{QStringLiteral("层叠(&C)"),   QStringLiteral("横向平铺(&H)"), QStringLiteral("纵向平铺(&V)"),
                              QStringLiteral("排列图标(&A)"), QStringLiteral("-"),            QStringLiteral("工具条(&O)"),
                              QStringLiteral("状态条(&S)")};
    for (int i = 0; i < windows.size(); ++i) {
        QAction* a = windows[i] == u"-" ? pads_[3]->addSeparator() : pads_[3]->addAction(windows[i]);
        a->setObjectName(QStringLiteral("mnuWindow_%1").arg(i));
        if (windows[i] == u"-") continue;
        // Only 工具条 and 状态条, at 5 and 6, carry a check mark, and both start checked.
        if (i >= 5) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // The dispatcher inverts the check mark itself: undo the one the click made first.
        connect(a, &QAction::triggered, this, [this, a] {
            if (a->isCheckable()) a->setChecked(!a->isChecked());
            subGNs(a->text());
        });
        windowItems_ << a;
    }
    connect(pads_[3], &QMenu::aboutToShow, this, &frmMain::fillWindowList);

    const QStringList help{QStringLiteral("操作手册(&C)"), QStringLiteral("-"), QStringLiteral("关于(&A) ")};
    for (int i = 0; i < help.size(); ++i) helpItems_ << item(pads_[4], help[i], QStringLiteral("mnuHelp_%1").arg(i));

    navigationPad_ = menuBar()->addAction(QStringLiteral("业务导航"));
    navigationPad_->setObjectName(QStringLiteral("mnuNavigation"));
    navigationPad_->setVisible(false);
    connect(navigationPad_, &QAction::triggered, this, [this] { subGNs(QStringLiteral("业务导航")); });
}

QAction* frmMain::padAction(int pad) const { return pads_[pad]->menuAction(); }

// Runs each time the 窗口 menu is about to open. The actions hold plain pointers to child windows,
// so the list is thrown away and made afresh rather than kept across closings. Entries are
// numbered from 1, as in "&1 title", and the separator belongs to the list so that it goes too
// when no child is open.
void frmMain::fillWindowList()
{
    for (QAction* a : windowList_) {
        pads_[3]->removeAction(a);
        delete a;
    }
    windowList_.clear();
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    if (windows.isEmpty()) return;
    windowList_ << pads_[3]->addSeparator();
    int n = 0;
    for (QMdiSubWindow* w : windows) {
        QAction* a = pads_[3]->addAction(QStringLiteral("&%1 %2").arg(++n).arg(w->windowTitle()));
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        windowList_ << a;
    }
}

void frmMain::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("工具栏"));
    toolBar_->setObjectName(QStringLiteral("tbToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->toggleViewAction()->setVisible(false);
    // QMainWindow's own context menu could hide the toolbar without the 工具条 item knowing of it.
    setContextMenuPolicy(Qt::NoContextMenu);
    // A dummy entry in both lists makes the index equal the button number; code walking buttons_
    // must start at 1.
    buttons_ << nullptr;
    buttonTags_ << QString();
    int n = 0;
    for (const ButtonRow& b : kButtons) {
        ++n;
        QAction* a;
        // The view compares the characters; a bare == on the two pointers would compare addresses.
        if (QByteArrayView(b.caption) == "-") {
            a = toolBar_->addSeparator();
        } else {
            a = toolBar_->addAction(style()->standardIcon(b.picture), QString::fromUtf8(b.caption));
            a->setToolTip(QString::fromUtf8(b.tip));
            a->setData(QString::fromUtf8(b.key));
            connect(a, &QAction::triggered, this, [this, a] { subGNs(a->data().toString()); });
        }
        a->setObjectName(QStringLiteral("tbButton_%1").arg(n));
        buttons_ << a;
        buttonTags_ << QString::fromUtf8(b.tag);
    }
}

void frmMain::fitToolBar()
{
    // A report child takes the toolbar's place when it comes forward; the navigation page gives it
    // back, as the 工具条 item stands. Any other child, or none (the program not active), leaves it.
    const QMdiSubWindow* current = mdi_->currentSubWindow();
    const QWidget* child = current ? current->widget() : nullptr;
    if (!child) return;
    if (child->property(kTakesToolbarPlace).toBool()) {
        toolBar_->setVisible(false);
    } else if (NavigationForm() && dynamic_cast<const NavigationFormInterface*>(child) == NavigationForm()) {
        // Reached only with a navigation form set: without that test, a child that fails the cast
        // would give null and match a null form. A missing item counts as checked.
        const QAction* item = windowItems_.size() > kToolbarItem ? windowItems_[kToolbarItem] : nullptr;
        toolBar_->setVisible(!item || item->isChecked());
    }
}

void frmMain::buildStatusBar()
{
    statusBar()->setObjectName(QStringLiteral("sbStatusBar"));
    const QString keys[] = {QStringLiteral("0"), QStringLiteral("Period"), QStringLiteral("POS"), QStringLiteral("用户名")};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("sbPanel_") + keys[i]);
        panels_[i]->setMinimumWidth(120);
        if (i == 0) statusBar()->addWidget(panels_[i], 1);
        else statusBar()->addPermanentWidget(panels_[i]);
    }
    panels_[0]->setText(QStringLiteral("就绪"));
    // From here on other parts of the program can write status text to panel 0; the period panel
    // is filled by OpenAis and the other two by load().
    SetStatusPanel(panels_[0]);
}

void frmMain::setCaption() { setWindowTitle(G().ProductName + QStringLiteral(" V") + G().ProductVersion); }

void frmMain::load()
{
    setCaption();
    auto reg = [](const char* name, int def) {
        // Integer division drops the fraction: the default 1000 gives 66 pixels and 6500 gives
        // 433. A stored text that is not a number gives 0.
        return RegReadString(QString::fromUtf8(name), QString::number(def)).toInt() / kTwipsPerPixel;
    };
    move(reg("MainLeft", 1000), reg("MainTop", 1000));
    // Set before showMaximized, so this is the size the window returns to when it is restored.
    resize(reg("MainWidth", 6500), reg("MainHeight", 6500));
    panels_[2]->setText(QStringLiteral("工作端:") + G().PosNo);
    panels_[3]->setText(QStringLiteral("操作员:") + G().OperatorName);

    if (MenuGroupCount() > 0) {
        padAction(1)->setVisible(true);
        lookGroupCount_ = 0;
        const QVector<MenuGroup>& groups = MenuGroups();
        for (int i = 0; i < groups.size() && i < kLookGroups; ++i) {
            // A blank caption leaves its menu unused, yet the index still moves on, so group i
            // always belongs to lookMenus_[i].
            if (groups[i].Caption.isEmpty()) continue;
            lookMenus_[i]->setTitle(groups[i].Caption);
            lookMenus_[i]->menuAction()->setVisible(true);
            ++lookGroupCount_;
            if (groups[i].Caption == kReportCentre) {
                addReportItems(i);
                continue;
            }
            int position = 0;
            // The group's entries take positions 0, 1, 2 in list order, the first one reusing the
            // blank item. Their rights go into the same tag property that marks reports, so a
            // rights code here must not begin with "RP".
            for (const FunctionEntry& e : MenuEntries())
                if (e.GroupCaption == groups[i].Caption) SetLookMenuItem(i, e.Caption, position++, e.Rights, QStringLiteral("ADD"));
        }
    }
    const bool started = variantBoolean(GetAisSetting(QStringLiteral("FInitFlag")));
    // The 功能 menu was shown above only on account of its groups; an account set that is not
    // started hides it again.
    padAction(1)->setVisible(started);
    showMaximized();
    // CloseAis, called inside, hides the 功能 menu and OpenAis brings it back for a started set. If
    // opening fails, no reminder is tried.
    if (!OpenAis(G().AisCaption, G().AisDatabaseName)) return;
    if (!started) return;
    const QString paras = variantText(GetAisSetting(QStringLiteral("FPARAS")));
    if (holds(QStringLiteral("JJKCTX")) && GetParamLine(paras, QStringLiteral("警戒库存提醒"), QStringLiteral("F")) == u"T") {
        // Lets the pending show and paint events through before the query window opens.
        QApplication::processEvents();
        subGNs(QStringLiteral("警戒库存查询"));
    }
    if (holds(QStringLiteral("SRTX")) && GetParamLine(paras, QStringLiteral("生日提醒"), QStringLiteral("F")) == u"T") {
        QApplication::processEvents();
        subGNs(QStringLiteral("生日提醒查询"));
    }
}

void frmMain::addReportItems(int group)
{
    const QVector<ReportScheme>& schemes = ReportSchemes();
    // Element 0 is passed over, so scheme k goes to position k - 1: a list of three fills
    // positions 0 and 1. The ID is stored with the prefix "RP", for RunReportItem to take off
    // again.
    for (int k = 1; k < schemes.size(); ++k)
        SetLookMenuItem(group, schemes[k].Example, k - 1, QStringLiteral("RP%1").arg(schemes[k].ID), QStringLiteral("ADD"));
    if (schemes.size() <= 1) lookMenus_[group]->menuAction()->setVisible(false);
}

// ADD sets the item at a position, overwriting what is there and appending blank ones until the
// position exists. DEL removes an item but ignores position 0, so a group is never left without
// its first item. A group or position out of range is ignored.
void frmMain::SetLookMenuItem(int group, const QString& caption, int position, const QString& tag, const QString& action)
{
    if (group < 0 || group >= kLookGroups || position < 0) return;
    QVector<QAction*>& items = lookItems_[group];
    if (action == u"ADD") {
        while (position >= items.size()) {
            QAction* a = lookMenus_[group]->addAction(QString());
            a->setObjectName(QStringLiteral("mnuLook%1_%2").arg(group).arg(items.size()));
            connect(a, &QAction::triggered, this, [this, a] {
                if (!RunReportItem(a)) subGNs(a->text());
            });
            items << a;
        }
        QAction* a = items[position];
        a->setText(caption);
        a->setVisible(true);
        a->setProperty("tag", tag);
    } else if (action == u"DEL" && position > 0 && position < items.size()) {
        // Later items move down by one, so a caller deleting several must go from the end, as
        // DefRefresh does; that also keeps the object names in step with the positions.
        QAction* a = items.takeAt(position);
        lookMenus_[group]->removeAction(a);
        delete a;
    }
}

// Returns false for an item without the report mark, which tells the caller to send the caption
// instead. The tag "RP12" sends 报表中心 with the parameter "12".
bool frmMain::RunReportItem(QAction* item)
{
    const QString tag = item->property("tag").toString();
    if (!tag.startsWith(QStringLiteral("RP"))) return false;
    subGNs(kReportCentre, tag.mid(2));
    return true;
}

// Brings the report group in line with the present schemes: cuts it down to its first item, then
// adds from position 0, which overwrites that item.
void frmMain::DefRefresh()
{
    for (int i = 0; i < lookGroupCount_ && i < kLookGroups; ++i) {
        if (lookMenus_[i]->title() != kReportCentre) continue;
        // Every item above the first goes, however many schemes there were before.
        for (int p = int(lookItems_[i].size()) - 1; p >= 1; --p) SetLookMenuItem(i, {}, p, {}, QStringLiteral("DEL"));
        const QVector<ReportScheme>& schemes = ReportSchemes();
        for (int k = 1; k < schemes.size(); ++k)
            SetLookMenuItem(i, schemes[k].Example, k - 1, QStringLiteral("RP%1").arg(schemes[k].ID), QStringLiteral("ADD"));
        if (schemes.size() <= 1) {  // no scheme left: the first item must not offer a deleted one
            lookItems_[i][0]->setVisible(false);
            lookItems_[i][0]->setProperty("tag", QString());
        }
        // The group shows once it has a scheme (hidden at load when it had none), and hides again
        // when the last one is deleted.
        lookMenus_[i]->menuAction()->setVisible(schemes.size() > 1);
    }
}

void frmMain::subGNs(const QString& command, const QString& parameter) { DispatchCommand(command, parameter); }

FrmMainFace* frmMain::createNavigationPage()
{
    auto* page = new FrmMainFace;
    QMdiSubWindow* sub = mdi_->addSubWindow(page);
    // Closing the page also destroys it, which is why CloseAis resets the navigation form
    // afterwards.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Must come before the page is shown: activation runs fitToolBar, which recognises the page by
    // comparing it with NavigationForm().
    SetNavigationForm(page);
    sub->showMaximized();
    mdi_->setActiveSubWindow(sub);
    page->setFocus();
    return page;
}

// The common way out once opening has begun: reports, closes the database and returns false, so
// callers can return its result directly. An empty message closes without a box.
bool frmMain::failOpen(const QString& message, const QString& description)
{
    if (!message.isEmpty()) ui::MsgBox(message + QStringLiteral("\r\n") + description, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
    ForceCloseAisDb(false);
    return false;
}

// Returns false if the present set could not be closed, a name is blank, or the database or the
// POS query fails. The shared names change only after CloseAis succeeds; with a blank name the
// call therefore ends with the old set closed and nothing opened.
bool frmMain::OpenAis(const QString& aisCaption, const QString& aisDatabaseName)
{
    if (!CloseAis()) return false;
    G().AisCaption = aisCaption;
    G().AisDatabaseName = aisDatabaseName;
    if (aisCaption.trimmed().isEmpty() || aisDatabaseName.trimmed().isEmpty()) return false;
    setCaption();

    const bool started = variantBoolean(GetAisSetting(QStringLiteral("FInitFlag")));
    if (started) {
        // The period number is padded to two digits, so number 3 of 2024 reads 期间:2024年03期.
        const qint64 period = variantInteger(GetAisSetting(QStringLiteral("FCurrPeriod")));
        panels_[1]->setText(QStringLiteral("期间:%1年%2期")
                                .arg(variantText(GetAisSetting(QStringLiteral("FCurrYear"))))
                                .arg(PeriodNumber(period), 2, 10, QLatin1Char('0')));
        if (MenuGroupCount() > 0) padAction(1)->setVisible(true);
    } else {
        panels_[1]->clear();
    }
    padAction(2)->setVisible(true);
    // Purchase and sales entry work only in a started set. Enabling is separate from the
    // visibility decided by rights further down, so a button can be visible but greyed.
    buttons_[kPurchaseButton]->setEnabled(started);
    buttons_[kSalesButton]->setEnabled(started);
    navigationPad_->setVisible(true);

    openMessage_ = OpenAisDb(false);
    // The returned text is the error itself; empty means the database is open.
    if (!openMessage_.isEmpty()) return failOpen(openMessage_, {});
    openMessage_ = QStringLiteral("程序读取POS信息表失败");
    try {
        Recordset rs = AisConnection().query(QStringLiteral("SELECT FStorageNo FROM POS WHERE FPosNo = ?"), {G().PosNo});
        // A workstation without a POS row only brings a warning: opening goes on and G().StorageNo
        // keeps its earlier value.
        if (rs.isEmpty())
            ui::MsgBox(QStringLiteral("本机的POS设置不正确，请重新设定！"), ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        else
            G().StorageNo = rs.text(QStringLiteral("FStorageNo"));
    } catch (const DbError& e) {
        return failOpen(openMessage_, e.description());
    }
    CloseAisDb(true);

    createNavigationPage();

    for (int pad : {2, 3, 4}) padAction(pad)->setVisible(true);
    const bool init = holds(QStringLiteral("ZT-INIT")), backup = holds(QStringLiteral("BF")),
               restore = holds(QStringLiteral("HF")), connection = holds(QStringLiteral("SJYSZ"));
    // One flag per 文件 item, in the order of the captions in buildMenus. Separators follow their
    // neighbours: the one at 4 shows when either backup or restore does, and 退出系统 at 7 always
    // shows.
    const bool fileShown[] = {init, init, backup, restore, backup || restore, connection, connection, true};
    for (int i = 0; i < 8; ++i) fileItems_[i]->setVisible(fileShown[i]);

    const bool all = holds(QStringLiteral("ALL"));
    // Stops before the last entry, so buttons 1 to 12 are judged and 退出, number 13, stays visible
    // whatever the rights. CloseAis uses the same range.
    for (int b = 1; b < buttons_.size() - 1; ++b) {
        bool shown = true;
        if (!buttonTags_[b].isEmpty() && !all) {
            shown = false;
            for (const QString& code : buttonTags_[b].split(u','))
                if (holds(code)) {
                    shown = true;
                    break;
                }
        }
        buttons_[b]->setVisible(shown);
    }
    return true;
}

// A child may refuse to close, for instance over unsaved input; the call then returns false with
// the account set still open, though children asked earlier are already gone. The menus are hidden
// only after the database has closed as well.
bool frmMain::CloseAis()
{
    // Works on a copy of the list, as closing a child changes the area's own.
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    for (QMdiSubWindow* w : windows) {
        if (!w->close()) return false;
        QApplication::processEvents();
    }
    // processEvents does not reliably deliver deferred deletions, so they are forced here:
    // children marked for deletion on close must be destroyed before the database is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetNavigationForm(nullptr);
    // A non-empty text means the database did not close.
    if (!ForceCloseAisDb(true).isEmpty()) return false;
    for (int pad : {1, 2, 3}) padAction(pad)->setVisible(false);
    for (int i = 0; i <= 4; ++i) fileItems_[i]->setVisible(false);
    for (int b = 1; b < buttons_.size() - 1; ++b) buttons_[b]->setVisible(false);
    return true;
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Any answer but 0 keeps the window open, and nothing has been stored or closed by then.
    if (ConfirmExit() != 0) {
        event->ignore();
        return;
    }
    // A minimized window has no useful place to store, so the earlier values stay.
    if (!isMinimized()) {
        // pos() matches move() and size() matches resize() in load(). Multiplying and dividing by
        // the same 15 returns the same pixels: 433 is stored as 6495 and read back as 433.
        const QRect r(pos(), size());
        RegWriteString(QStringLiteral("MainLeft"), QString::number(r.x() * kTwipsPerPixel));
        RegWriteString(QStringLiteral("MainTop"), QString::number(r.y() * kTwipsPerPixel));
        RegWriteString(QStringLiteral("MainWidth"), QString::number(r.width() * kTwipsPerPixel));
        RegWriteString(QStringLiteral("MainHeight"), QString::number(r.height() * kTwipsPerPixel));
    }
    event->accept();
    // The object may live on after closing, so it gives up its role now; the destructor checks
    // again for a window that was never closed.
    if (MainForm() == this) SetMainForm(nullptr);
}

} // namespace salon

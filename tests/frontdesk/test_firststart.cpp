// A new salon's first day as the README's "First start" leads the owner through it, on an
// installation made by the installer as the run command makes it: Merolin sets the salon up through
// its navigation page, menus and forms, then Dessaly takes a member's visit to a checkout paid part
// by stored-value card and part in cash, and the receipt lands in a file chosen as the receipt printer.
#include "dlgaisbegin.h"
#include "billform.h"
#include "deskdialog.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgposset.h"
#include "dlgset_dlg.h"
#include "dlgsltjzdesk.h"
#include "enginetest.h"
#include "frmjb.h"
#include "dlgset.h"
#include "frmmain.h"
#include "frmmainface.h"
#include "frmpos.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "mainform.h"
#include "params.h"
#include "profile.h"
#include "programs.h"
#include "startup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

// Drives the programs through their own windows and checks each step against the database, the
// screen or the printed file. Every dialog and message is scripted on a DialogScript before the
// click, menu or key that opens it, and finished() is asserted after the action so a step whose
// script was not used up stops the test there. The steps feed each other: the warehouse, desk
// property, goods, operator and card made in the back office are what the front desk later picks,
// so their order cannot be changed freely. The fixture's cardNo_ and receiptFile_ carry values
// from the set-up steps to the checkout and receipt checks.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A menu caption without its accelerator and dots: "更改登录密码(&C)..." → "更改登录密码".
QString bare(QString caption) { return ReduceCommandWord(caption.remove(u'&')).remove(QStringLiteral("...")).trimmed(); }

// Descends one menu level per caption: {工具, 更改登录密码} finds 工具 in the bar, then searches its submenu
// with the rest of the path. The path must not be empty, because its first element is read at
// once. The first matching submenu decides the result, even when nothing is found inside it; a
// matching entry without a submenu is passed over while captions remain.
QAction* menuItem(const QList<QAction*>& actions, const QStringList& path)
{
    for (QAction* a : actions) {
        if (bare(a->text()) != path.first()) continue;
        if (path.size() == 1) return a;
        if (a->menu()) return menuItem(a->menu()->actions(), path.mid(1));
    }
    return nullptr;
}

// W cannot be deduced, so callers name it. The search covers all descendants and needs both the
// object name and the class to match, so a control of the right name but another class is reported
// as missing too. The failure is recorded before null is returned.
template <class W>
W* child(QWidget& parent, const char* name)
{
    W* w = parent.findChild<W*>(S(name));
    if (!w) ADD_FAILURE() << "no control " << name << " in " << parent.metaObject()->className();
    return w;
}

// The caption must match exactly, dots included. isVisibleTo asks whether the button would show if
// the parent did, so it finds buttons in a window that was never shown while still passing over
// those hidden inside it.
QPushButton* buttonCaptioned(QWidget& parent, const QString& caption)
{
    for (QPushButton* b : parent.findChildren<QPushButton*>())
        if (b->text() == caption && b->isVisibleTo(&parent)) return b;
    ADD_FAILURE() << "no button " << caption.toStdString() << " in " << parent.metaObject()->className();
    return nullptr;
}

void typeInto(QLineEdit* box, const QString& text) { TypedInto(box, text); }

// The login window: number, password, 确定.
std::function<int(QDialog&)> logIn(const QString& no, const QString& password)
{
    // Captures by value because the handler runs after logIn has returned, when temporaries passed
    // for the number and password are gone.
    return [=](QDialog& d) {
        typeInto(child<QLineEdit>(d, "txtField_0"), no);
        typeInto(child<QLineEdit>(d, "txtField_1"), password);
        child<QPushButton>(d, "cmd_0")->click();
        return d.result();
    };
}

// A list window's 增加... (on its tab `tab` when one is named) with its record dialog filled by
// `fill`; the dialog that opens again for the next record is closed, then the list.
void addThroughList(DialogScript& s, const std::function<void(dlgSet_Dlg&)>& fill, const QString& listTitle = {},
                    const QString& tab = {})
{
    // The fill function, title and tab are copied since the list opens only after addThroughList
    // has returned. The script itself is held by reference and must outlive the handler.
    s.form([&s, fill, listTitle, tab](QDialog& list) {
        if (!listTitle.isEmpty()) {
            EXPECT_EQ(list.windowTitle(), listTitle);
        }
        if (!tab.isEmpty()) {
            // Setting the tab does nothing when no caption matches, so the check after the loop is
            // what reports a missing tab.
            auto* tabs = child<QTabBar>(list, "tbsOptions");
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == tab) tabs->setCurrentIndex(i);
            EXPECT_EQ(tabs->tabText(tabs->currentIndex()), tab);
        }
        // Both record dialogs are scripted before 增加... is clicked, in the order they open: the
        // first is filled and confirmed, the second is the one offered for the next record.
        s.form([fill](QDialog& dialog) {
            auto& d = as<dlgSet_Dlg>(dialog);
            d.show();
            fill(d);
            d.cmd(0)->click();
            return d.result();
        });
        s.form([](QDialog& again) {
            as<dlgSet_Dlg>(again).cmd(1)->click();
            return again.result();
        });
        // This click runs through both record dialogs scripted above; the list is closed only once
        // they are done.
        buttonCaptioned(list, S("增加..."))->click();
        child<QPushButton>(list, "cmdClose")->click();
        return list.result();
    });
}

// The box of the record dialog whose label reads `label`.
QLineEdit* labelled(QDialog& d, const QString& label)
{
    // Label and box are paired by the number in their object names: a match on LblField_3 leads to
    // txtField_3. Labels hidden in the dialog are skipped, so an unused slot with the same text is
    // not taken.
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->objectName().startsWith(S("LblField_")) && l->text() == label && l->isVisibleTo(&d))
            return d.findChild<QLineEdit*>(S("txtField_") + l->objectName().section(u'_', 1));
    ADD_FAILURE() << "no box labelled " << label.toStdString();
    return nullptr;
}

// The assertions here leave only this helper; the calling handler goes on, with the failure
// recorded.
void choose(QComboBox* list, const QString& entry)
{
    ASSERT_NE(list, nullptr);
    // Matching on a part of the text lets a caller give just the name when the entry holds more,
    // such as a code beside it. The first entry containing the text wins, so it must be
    // distinctive enough for the list.
    const int i = list->findText(entry, Qt::MatchContains);
    ASSERT_GE(i, 0) << entry.toStdString();
    list->setCurrentIndex(i);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so it is emitted
    // by hand for code that listens for a user's choice.
    Q_EMIT list->activated(i);
}

void typeSlot(dlgSet_Dlg& d, int slot, const QString& text)
{
    typeInto(d.box(slot), text);
    QTest::keyClick(d.box(slot), Qt::Key_Return);
}

} // namespace

// Gives the test a separate installation under home_, on a SQLite file or a PostgreSQL database
// according to the engine, and puts back the process-wide state that running two programs in one
// process changes.
class FirstStart : public EngineTest {
protected:
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // checked before going on. The working directory is recorded right after that check; an empty
    // cwd_ therefore tells TearDown that nothing was recorded.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cwd_ = QDir::currentPath();
        // The run command's installer: a fresh installation folder with its account set.
        InstallRequest r;
        r.home = home_->filePath(S("salon"));
        r.ifMissing = true;
        if (engine() == Engine::SQLite) {
            r.options.database = S("salon.db");
        } else {
            const ConnectionInfo server = postgresInfo(S("postgres"));
            r.options.server = server.host + u':' + QString::number(server.port);
            r.options.user = server.user;
            // The process id in the name keeps test processes running side by side on one server
            // from sharing a database.
            r.options.database = S("salon_first_%1").arg(QCoreApplication::applicationPid());
            QFile passfile(qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
            ASSERT_TRUE(passfile.open(QIODevice::ReadOnly));
            // A PostgreSQL password file line reads host:port:database:user:password. Section 4
            // onwards takes everything after the fourth colon, so host:5432:*:user:a:b yields a:b,
            // and trimming drops the line end. Only the first line of the file is used.
            r.serverPassword = QString::fromUtf8(passfile.readLine()).trimmed().section(u':', 4);
            // Process ids come round again, so a database left under this name by an earlier run
            // is dropped before the installer starts.
            Installer::dropPostgresDatabase(postgresInfo(r.options.database));
            pgDatabases_ << r.options.database;
        }
        QStringList done;
        // The installer returns an error text; an empty one means success.
        ASSERT_EQ(Installer::prepareInstallation(r, &done), QString());
        salonSet_ = engine() == Engine::SQLite ? ConnectionInfo::sqlite(r.home + S("/salon.db")) : postgresInfo(r.options.database);
        setInstallationFolder(r.home);
        // For a trial the receipt printer is a file that exists.
        receiptFile_ = home_->filePath(S("receipt.prn"));
        // Opening for writing creates the file empty, and it closes when SetUp ends. Whatever the
        // test reads from it at the end was therefore written after this point.
        QFile touch(receiptFile_);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    }
    // The program is closed first, while its installation and the base fixture still stand; the
    // shared registry, profile and working directory are restored after it, and the base fixture
    // is torn down last.
    void TearDown() override
    {
        closeProgram();
        ResetCommandRegistry();
        Profile() = ProgramProfile();
        if (!cwd_.isEmpty()) QDir::setCurrent(cwd_);
        EngineTest::TearDown();
    }
    // Also used in the middle of the test, between the back office and the front desk, so it must
    // leave the process ready for another startup. Deleting a null window is harmless. Objects
    // released with deleteLater would otherwise wait for an event loop, so their deferred
    // deletions are delivered here, before the instance lock is released.
    static void closeProgram()
    {
        delete StartupMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReleaseInstanceLock();
    }
    // SALON_SCREENSHOTS=<dir> keeps the pictures the README's first start shows (taken on SQLite).
    void picture(QWidget& w, const char* file, QSize size = {})
    {
        const QString folder = ScreenshotFolder();
        if (folder.isEmpty() || engine() != Engine::SQLite) return;
        if (size.isValid()) w.resize(size);
        w.show();
        // Lets the pending resize, layout and paint events run so that the grab shows the window
        // in its final size.
        QCoreApplication::processEvents();
        QDir().mkpath(folder);
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(S(file))));
    }
    // A button of Merolin's navigation page, in the group shown.
    static void clickNavigation(const QString& caption)
    {
        auto* page = dynamic_cast<FrmMainFace*>(NavigationForm());
        ASSERT_NE(page, nullptr);
        // Captions are counted from 0 but the labels from 1, so the first caption belongs to
        // LblButton_1. An unknown caption gives -1 and fails the next assertion with the list of
        // captions present.
        const int i = int(page->buttonCaptions().indexOf(caption));
        ASSERT_GE(i, 0) << caption.toStdString() << " not among " << page->buttonCaptions().join(u' ').toStdString();
        // The navigation buttons are QLabels, which have no click(), so a real mouse click is
        // sent.
        QTest::mouseClick(page->findChild<QLabel*>(S("LblButton_%1").arg(i + 1)), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // When the path is not found the assertion returns from this helper only; the caller's check
    // of finished() then has to stop the test.
    static void clickMenu(QMainWindow& main, const QStringList& path)
    {
        QAction* a = menuItem(main.menuBar()->actions(), path);
        ASSERT_NE(a, nullptr) << path.join(S(" → ")).toStdString();
        a->trigger();
    }
    // Opens a new connection for each query, so it sees what the programs have committed, not
    // their pending work. Cells are joined by | and rows by line breaks: one row holding 01 and 01
    // becomes 01|01. No rows give an empty string, the same as a single empty cell.
    QString stored(const QString& sql)
    {
        Connection c;
        EXPECT_EQ(c.open(salonSet_), QString());
        const Recordset r = c.query(sql);
        QStringList rows;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int col = 0; col < r.columnCount(); ++col) cells << variantText(r.at(i, col));
            rows << cells.join(u'|');
        }
        return rows.join(u'\n');
    }
    // The account set the installer made, opened by stored() apart from the programs' own
    // connections.
    ConnectionInfo salonSet_;
    QString cwd_;
    // Empty until the cards are created in step 6; from then on it serves as card number and, at
    // the front desk, as the tag.
    QString cardNo_;
    QString receiptFile_;
};

// One script serves all the steps. Handlers may capture locals by reference because they run while
// this function is still active, and a handler may script further dialogs before pressing the
// button that opens them.
TEST_P(FirstStart, TheReadmeLeadsFromAFreshInstallationToACardPaymentAndAPrintedReceipt)
{
    // ---- Merolin: the first login as ADMIN with an empty password, then a password of his own ----
    ResetCommandRegistry();
    SetUpBackOffice();
    DialogScript s;
    // RunStartup opens the login window itself, so its answer must be in place before the call.
    s.form(logIn(S("ADMIN"), QString()));
    ASSERT_TRUE(RunStartup());
    ASSERT_TRUE(s.finished());
    auto* main = dynamic_cast<frmMain*>(StartupMainWindow());
    ASSERT_NE(main, nullptr);
    main->showNormal();
    picture(*main, "merolin-run.png", QSize(1280, 800));
    s.form([](QDialog& d) {
        typeInto(child<QLineEdit>(d, "txtField_1"), QString());  // the old one is empty
        typeInto(child<QLineEdit>(d, "txtField_2"), S("boss-pw"));
        typeInto(child<QLineEdit>(d, "txtField_3"), S("boss-pw"));
        child<QPushButton>(d, "cmdOK")->click();
        return d.result();
    });
    // The success message comes up within the same menu action as the password dialog, so it is
    // scripted before the click too.
    s.message(S("密码更新成功！"));
    clickMenu(*main, {S("工具"), S("更改登录密码")});
    ASSERT_TRUE(s.finished());

    // ---- 1. Warehouses and workstations ----
    addThroughList(s, [](dlgSet_Dlg& d) {
        typeSlot(d, 0, S("01"));
        typeSlot(d, 1, S("总仓"));
    });
    // The caption carries an ideographic space between its characters and must be given exactly
    // so, since captions are compared whole.
    clickNavigation(S("仓\u3000库"));
    ASSERT_TRUE(s.finished());
    s.form([&s](QDialog& list) {
        auto& w = as<dlgSet>(list);
        // The list already holds workstation 01 although the test added none, so this step edits
        // that record instead of adding one.
        EXPECT_EQ(w.grid()->recordCount(), 1);
        EXPECT_EQ(w.grid()->cells(0).value(1), S("01"));
        w.grid()->selectRecord(0);
        s.form([](QDialog& dialog) {
            auto& d = as<dlgSet_Dlg>(dialog);
            d.show();
            EXPECT_EQ(d.box(0)->text(), S("01"));
            d.cbo(0)->setCurrentIndex(d.cbo(0)->findText(S("总仓"), Qt::MatchContains));
            Q_EMIT d.cbo(0)->activated(d.cbo(0)->currentIndex());
            d.cmd(0)->click();
            return d.result();
        });
        buttonCaptioned(list, S("修改..."))->click();
        child<QPushButton>(list, "cmdClose")->click();
        return list.result();
    });
    clickNavigation(S("工作端"));
    ASSERT_TRUE(s.finished());
    // The warehouse was picked by its name 总仓, but the workstation stores its number, hence 01 in
    // both columns.
    EXPECT_EQ(stored(S("SELECT FPosNo, FStorageNo FROM MMPos")), S("01|01"));

    // ---- 2. Desks: the desk properties, the tabs of the board ----
    addThroughList(s, [](dlgSet_Dlg& d) {
        typeSlot(d, 0, S("1"));
        typeSlot(d, 1, S("大厅"));
    });
    clickNavigation(S("类型设置"));
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(stored(S("SELECT FDeskProperty FROM MMDeskProperty")), S("大厅"));

    // ---- 3. Goods and service items: a class, a subclass, a haircut at 88 ----
    addThroughList(s, [](dlgSet_Dlg& d) {
        typeSlot(d, 0, S("01"));
        typeSlot(d, 1, S("美发"));
    });
    clickNavigation(S("大类设置"));
    // The subclass dialog picks its class from a list, so the class 美发 has to be saved before this
    // dialog opens.
    addThroughList(s, [](dlgSet_Dlg& d) {
        typeSlot(d, 0, S("0101"));
        typeSlot(d, 1, S("剪发"));
        choose(d.cbo(0), S("美发"));
    });
    clickNavigation(S("小类设置"));
    ASSERT_TRUE(s.finished());
    // The goods dialog is not a dlgSet_Dlg, so addThroughList cannot drive it; its boxes are found
    // by their label texts instead of by slot.
    s.form([&s](QDialog& list) {
        auto* tabs = child<QTabBar>(list, "tbsOptions");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == S("服务项目")) tabs->setCurrentIndex(i);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), S("服务项目"));
        s.form([](QDialog& d) {
            d.show();
            typeInto(labelled(d, S("编号：")), S("F01"));
            typeInto(labelled(d, S("名称：")), S("剪发"));
            choose(d.findChild<QComboBox*>(S("CboField_0")), S("美发"));
            choose(d.findChild<QComboBox*>(S("CboField_1")), S("剪发"));
            typeInto(labelled(d, S("售价：")), S("88"));
            QTest::keyClick(labelled(d, S("售价：")), Qt::Key_Return);
            child<QPushButton>(d, "Cmd_0")->click();
            return d.result();
        });
        s.form([](QDialog& again) {
            EXPECT_EQ(again.findChild<QLineEdit*>(S("txtField_0"))->text(), S("F02"));  // the next code proposed
            buttonCaptioned(again, S("取消"))->click();
            return again.result();
        });
        buttonCaptioned(list, S("增加..."))->click();
        buttonCaptioned(list, S("关闭"))->click();
        return list.result();
    });
    clickNavigation(S("商\u3000\u3000品"));
    ASSERT_TRUE(s.finished());
    // The price is cast to an integer so that both engines return the same text, 88, whatever
    // decimals they would print.
    EXPECT_EQ(stored(S("SELECT FIncode, FName, FClass1, FClass2, CAST(FSnprc AS INTEGER), FGoodsPropertyNo FROM ICGoods_Stock")),
              S("F01|剪发|美发|剪发|88|2"));

    // ---- 4. A front-desk operator and the rights to run the front desk ----
    addThroughList(s, [](dlgSet_Dlg& d) {
        // Number and password are those the front desk login uses in step 8. The list title is
        // left unchecked, and the tab is named because the operator belongs on 系统操作员.
        typeSlot(d, 0, S("0001"));
        typeSlot(d, 1, S("小美"));
        typeInto(child<QLineEdit>(d, "txtPassword_0"), S("desk-pw"));
    }, {}, S("系统操作员"));
    clickNavigation(S("员\u3000工"));
    ASSERT_TRUE(s.finished());
    s.form([](QDialog& d) {
        auto* no = child<QLineEdit>(d, "txtOperator_0");
        typeInto(no, S("0001"));
        QTest::keyClick(no, Qt::Key_Return);
        // The name appearing after Return shows that the operator's record was loaded before
        // anything in it is changed.
        EXPECT_EQ(child<QLineEdit>(d, "txtOperator_1")->text(), S("小美"));
        buttonCaptioned(d, S("修改"))->click();
        auto* pos = child<QComboBox>(d, "CboField_1");
        choose(pos, S("允许"));
        auto* tabs = child<QTabBar>(d, "tbsOptions");
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == S("前台营业")) tabs->setCurrentIndex(i);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()), S("前台营业"));
        buttonCaptioned(d, S("全选"))->click();
        buttonCaptioned(d, S("保存"))->click();
        buttonCaptioned(d, S("关闭"))->click();
        return d.result();
    });
    clickNavigation(S("权限设置"));
    ASSERT_TRUE(s.finished());
    const QString rights = stored(S("SELECT 权限 FROM MMEmployee WHERE FNo = '0001'"));
    // Each code is checked on its own so that a failure names the missing right along with the
    // stored string.
    for (const char* code : {"POS", "KT", "JZ", "JD", "HY"}) EXPECT_TRUE(HasRight(S(code), rights)) << code << " in " << rights.toStdString();

    // ---- 5. Starting the account set: the wizard's answers as proposed, then 完成 ----
    s.form([this](QDialog& d) {
        auto& w = as<dlgAisBegin>(d);
        d.show();
        // Three presses of the same button walk the pages, the last one finishing the wizard. The
        // visibility test ends the loop if the dialog closes early.
        for (int page = 1; page <= 3 && d.isVisible(); ++page) {
            EXPECT_EQ(w.page(), page);
            if (page == 2) picture(d, "aisbegin.png");
            child<QPushButton>(d, "CmdNext")->click();
        }
        return d.result();
    });
    clickNavigation(S("启用帐套"));
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM MMAisSet WHERE FInitFlag = TRUE")), S("1"));
    // The back office is not restarted after the wizard, so the card menu has to be reachable in
    // the window already open; the next step depends on it.
    ASSERT_NE(menuItem(main->menuBar()->actions(), {S("功能"), S("会员管理"), S("卡片类型设置")}), nullptr);

    // ---- 6. Member cards: a card type that holds money, ten cards, one sold with 300 on it ----
    addThroughList(s, [](dlgSet_Dlg& d) {
        typeSlot(d, 0, S("01"));
        typeSlot(d, 1, S("金卡"));
        EXPECT_EQ(d.label(4)->text(), S("储值："));  // the box laid over its slot
        // A check box reacts to clicks on its indicator and text, not on the empty space beside
        // them. Clicking 4 pixels from the left at half height hits the indicator however wide the
        // box is laid out.
        QTest::mouseClick(d.chk(0), Qt::LeftButton, {}, QPoint(4, d.chk(0)->height() / 2));
        EXPECT_TRUE(d.chk(0)->isChecked());
    });
    clickMenu(*main, {S("功能"), S("会员管理"), S("卡片类型设置")});
    ASSERT_TRUE(s.finished());
    s.form([](QDialog& d) {
        auto& f = as<billform::BillForm>(d);
        d.show();
        typeInto(f.field(5), S("1"));
        QTest::keyClick(f.field(5), Qt::Key_Return);
        typeInto(f.field(6), S("10"));
        QTest::keyClick(f.field(6), Qt::Key_Return);
        buttonCaptioned(d, S("确定"))->click();
        return d.result();
    });
    clickMenu(*main, {S("功能"), S("会员管理"), S("会员卡初始化")});
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM MMCard WHERE FCardState = '待售'")), S("10"));
    // The card number is read back rather than assumed, so the test does not depend on how the
    // numbers are formed.
    cardNo_ = stored(S("SELECT MIN(FCardNo) FROM MMCard"));

    // ---- 7. The receipt printer, on the 页面 of the card sale, then the sale ----
    s.form([&](QDialog& d) {
        auto& f = as<billform::BillForm>(d);
        d.show();
        // The page set-up opens from inside the card sale, so its answer is scripted here, before
        // the action that opens it is triggered. The printer must be chosen before the checkout,
        // which prints to it.
        s.form([&](QDialog& setup) {
            auto* tabs = setup.findChild<QTabWidget*>();
            for (int i = 0; tabs && i < tabs->count(); ++i)
                if (tabs->tabText(i) == S("打印")) tabs->setCurrentIndex(i);
            typeInto(child<QLineEdit>(setup, "txtReceiptPrinter"), receiptFile_);
            child<QPushButton>(setup, "Cmd_0")->click();
            return setup.result();
        });
        d.findChild<QAction*>(S("tb_页面"))->trigger();
        typeInto(f.field(5), S("1"));
        QTest::keyClick(f.field(5), Qt::Key_Return);
        // Only 1 was typed; after Return the box holds the full number, which must be the lowest
        // of the ten cards.
        EXPECT_EQ(f.field(5)->text(), cardNo_);
        choose(d.findChild<QComboBox*>(S("Combo_3")), S("金卡"));
        typeInto(f.field(21), S("M001"));
        QTest::keyClick(f.field(21), Qt::Key_Return);
        typeInto(f.field(6), S("李四"));
        typeInto(f.field(8), S("300"));
        QTest::keyClick(f.field(8), Qt::Key_Return);
        typeInto(f.field(11), S("300"));
        QTest::keyClick(f.field(11), Qt::Key_Return);
        buttonCaptioned(d, S("确定"))->click();
        return d.result();
    });
    clickMenu(*main, {S("功能"), S("会员管理"), S("会员卡销售")});
    ASSERT_TRUE(s.finished());
    // The sold card has gone from 待售 to 使用, belongs to M001 and holds the 300 that the checkout
    // draws on.
    EXPECT_EQ(stored(S("SELECT FCardState, FClientNo, CAST(FMoney AS INTEGER), FAddFlag, FDecFlag FROM MMCard WHERE FCardNo = '") + cardNo_ + u'\''),
              S("使用|M001|300|True|True"));

    // ---- 8. Dessaly: the operator logs in, which opens the workstation's shift ----
    closeProgram();
    ResetCommandRegistry();
    SetUpFrontDesk();
    s.form(logIn(S("0001"), S("desk-pw")));
    ASSERT_TRUE(RunStartup());
    ASSERT_TRUE(s.finished());
    auto* board = dynamic_cast<FrmPos*>(StartupMainWindow());
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(G().ShiftInfo.ShiftId.isEmpty());

    // ---- 9. The member comes: 会员登记 under the card's number, then the haircut on the tag ----
    s.form([&](QDialog& d) {
        auto* box = child<QLineEdit>(d, "txtCardNo");
        typeInto(box, cardNo_);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(d.windowTitle(), S("指定会员卡号"));
        QTest::mouseClick(child<QPushButton>(d, "cmdOK"), Qt::LeftButton);
        return d.result();
    });
    s.form(answer([&](DlgPosSet& d) {
        // The tag box comes filled with the card's number, so the visit runs under that number,
        // and it is what step 10 asks for.
        EXPECT_EQ(d.box(0)->text(), cardNo_);
        EXPECT_EQ(d.box(1)->text(), S("李四"));
        choose(d.propertyList(), S("大厅"));
    }));
    s.form([](QDialog& dialog) {
        auto& d = as<DlgPosSet>(dialog);
        type(d, AddField::Code, S("F01"));
        QTest::keyClick(d.box(AddField::Code), Qt::Key_Return);
        EXPECT_EQ(d.box(AddField::Name)->text(), S("剪发"));
        type(d, AddField::Qty, S("1"));
        d.pressOk();
        return d.result();
    });
    s.form(cancelForm);  // no second line
    // This single key press leads through all four dialogs scripted above, in that order: card
    // number, registration, the line for the haircut, and the next line, which is cancelled.
    QTest::keyClick(board, Qt::Key_Slash, Qt::KeypadModifier);
    ASSERT_TRUE(s.finished());
    EXPECT_EQ(stored(S("SELECT 台号, FIncode, CAST(FIamt AS INTEGER) FROM ICSalesingDetail")), cardNo_ + S("|F01|88"));

    // ---- 10. Checkout: the tag first, then the checkout dialog, then the sales bill ----
    s.form(answer([&](DlgPosSet& d) { type(d, 0, cardNo_); }));
    s.form([](QDialog& dialog) {
        auto& d = as<dlgSltJZDesk>(dialog);
        d.show();
        QTest::keyClick(&d, Qt::Key_Plus, Qt::KeypadModifier);  // 结帐+
        return d.result();
    });
    s.form([&](QDialog& dialog) {
        dialog.show();
        auto* card = child<QLineEdit>(dialog, "会员卡号");
        // Scripted inside the checkout dialog because Return on the card number, just below, is
        // what brings up the password prompt.
        s.form(password({}));  // a new card's password is empty
        typeInto(card, cardNo_);
        QTest::keyClick(card, Qt::Key_Return);
        auto* byCard = child<QCheckBox>(dialog, "储值卡");
        auto* cardPart = child<QLineEdit>(dialog, "储值卡额");
        auto* cash = child<QCheckBox>(dialog, "现金");
        // The card read proposes paying the whole bill from it; the card pays 50 and cash the rest.
        EXPECT_TRUE(byCard->isChecked());
        EXPECT_EQ(cardPart->text(), S("88.00"));
        EXPECT_FALSE(cash->isChecked());
        typeInto(cardPart, S("50"));
        QTest::keyClick(cardPart, Qt::Key_Return);
        EXPECT_EQ(cardPart->text(), S("50"));  // the card amount keeps the text typed
        cash->click();
        // Ticking cash fills in what the card leaves open: 88 for the haircut less 50 from the
        // card is 38. The card amount was confirmed with Return before the tick, so the remainder
        // is worked out from 50 and not from the proposed 88.
        EXPECT_EQ(child<QLineEdit>(dialog, "现金额")->text(), S("38.00"));
        picture(dialog, "checkout-sales-bill.png");
        s.message(S("保存成功！"));
        buttonCaptioned(dialog, S("结帐(F2)"))->click();
        return dialog.result();
    });
    QTest::keyClick(board, Qt::Key_F5);
    ASSERT_TRUE(s.finished());

    // The bill, the card's deduction and what is left on it.
    EXPECT_EQ(stored(S("SELECT CAST(FIamt AS INTEGER), CAST(FCashGathering AS INTEGER), CAST(FCardGathering AS INTEGER), FCardNo FROM ICSales")),
              S("88|38|50|") + cardNo_);
    // The card was sold with 300 and paid 50, which leaves 250; the receipt must show the same
    // balance.
    EXPECT_EQ(stored(S("SELECT CAST(FMoney AS INTEGER) FROM MMCard WHERE FCardNo = '") + cardNo_ + u'\''), S("250"));
    EXPECT_EQ(stored(S("SELECT COUNT(*) FROM MMDesk")), S("0"));

    // The receipt in the file chosen as this workstation's receipt printer.
    QFile printed(receiptFile_);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    const QByteArray bytes = printed.readAll();
    QStringDecoder gb18030("GB18030");
    const QString text = gb18030.decode(bytes);
    // The whole file has to decode as GB18030, so stray bytes anywhere in it fail here and not
    // only in the lines searched below.
    EXPECT_FALSE(gb18030.hasError());
    QStringEncoder toGb18030("GB18030");
    const QByteArray title = toGb18030.encode(S("顾客结帐单"));
    EXPECT_TRUE(bytes.contains(title));
    // In a time written yyyy-MM-dd hh:mm:ss, five characters from position 11 are hh:mm. The size
    // check matters because an empty result would let the receipt line match without any time in
    // it.
    const QString came = stored(S("SELECT 开台时间 FROM ICSalesDesk")).mid(11, 5);
    EXPECT_EQ(came.size(), 5);
    // leftJustified pads the card number with spaces to ten characters and does not cut a longer
    // one, so the arrival time is expected in its column. The bill number is compared only up to
    // XF-01-, leaving the rest of it open.
    for (const QString& line : {S("顾客结帐单"), cardNo_.leftJustified(10) + S("来客时间:") + came, S("会员卡:") + cardNo_ + S("(李四)"), S("收款员:小美"), S("单据字号:XF-01-"),
                                S("剪发"), S("消费合计:88.00"), S("现金:38"), S("储值卡:50"), S("卡余额:250")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << " not in the receipt:\n" << text.toStdString();

    // The handover: 交班 (End) totals the shift, asks, hands it over and ends Dessaly.
    s.form([](QDialog& dialog) {
        auto field = [&](int i) { return dialog.findChild<QLineEdit*>(S("txtField_%1").arg(i))->text(); };
        // The shift has had one checkout, so its totals must equal that bill's 38 in cash and 50
        // by card.
        EXPECT_EQ(field(4), S("38.00"));  // cash
        EXPECT_EQ(field(5), S("50.00"));  // stored-value card
        static_cast<frmJB&>(dialog).commandClick(0);
        return dialog.result();
    });
    // Yes is what lets the handover go through; the notice that the program ends comes only after
    // it, so the two are scripted in this order.
    s.message(S("确认交班吗？"), ui::Answer::Yes);
    s.message(S("系统将自动退出，请重新登录！"));
    QTest::keyClick(board, Qt::Key_End);
    ASSERT_TRUE(s.finished());
    // An empty string would mean no shift row or one without an end date, so this shows that the
    // handover closed the shift opened at login.
    EXPECT_FALSE(stored(S("SELECT FEndDate FROM IC班次")).isEmpty());
}

SALON_ENGINE_TESTS(FirstStart);

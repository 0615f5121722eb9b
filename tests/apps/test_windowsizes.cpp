// Every window of the back office, opened as the program opens it (its command word through the
// dispatcher, over the main window, at the size the program gives it), shows its texts whole: no
// caption, box, list, button or column cuts what it holds. A list window opens its record dialog on
// its first record too. SALON_SCREENSHOTS=<dir> keeps a picture of each window (taken on SQLite).
#include "aisconnection.h"
#include "clippedtext.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "frmcardpassword.h"
#include "frmpassword.h"
#include "globals.h"
#include "mainform.h"
#include "profile.h"
#include "programs.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The picture of each window, by its object name (and its caption where one class shows several
// kinds); the names of the pictures other tests take with their data filled in are left out here.
QString pictureName(const QDialog& d)
{
    const QString name = d.objectName().isEmpty() ? QString::fromUtf8(d.metaObject()->className()) : d.objectName();
    QString title = d.windowTitle();
    title.remove(u' ').remove(QChar(0x3000)).remove(u'/').remove(u'\\');
    return name + u'_' + title + QStringLiteral(".png");
}

// Answers every box of the walk as its safe way out and looks at every form shown.
class WindowWalk : public ui::Handler {
public:
    explicit WindowWalk(bool pictures) : pictures_(pictures) {}

    ui::Answer message(const ui::MessageRequest& r) override
    {
        messages << r.text;
        switch (r.buttons) {
        case ui::Buttons::Ok: return ui::Answer::Ok;
        case ui::Buttons::YesNo: return ui::Answer::No;
        case ui::Buttons::AbortRetryIgnore: return ui::Answer::Abort;
        default: return ui::Answer::Cancel;
        }
    }
    std::optional<QString> input(const ui::InputRequest&) override { return std::nullopt; }

    int form(QDialog& d) override
    {
        look(d);
        // A list window shows its record dialog too: on its first record where it has one.
        if (depth_ == 0) {
            ++depth_;
            for (QTableWidget* grid : d.findChildren<QTableWidget*>())
                if (grid->isVisibleTo(&d) && grid->rowCount() > 0) grid->setCurrentCell(0, 1);
            for (const char* caption : {"修改...", "查看...", "增加..."}) {
                QPushButton* b = button(d, S(caption));
                if (b && b->isEnabled()) {
                    b->click();
                    break;
                }
            }
            --depth_;
        }
        return QDialog::Rejected;
    }

    // Shows a window, checks it and keeps its picture.
    void look(QWidget& w)
    {
        w.show();
        if (!QTest::qWaitForWindowExposed(&w)) faults << w.windowTitle() + S(": not shown");
        QCoreApplication::processEvents();
        seen << w.windowTitle();
        for (const QString& cut : ClippedTexts(w, true)) faults << w.windowTitle() + S(" (") + w.objectName() + S("): ") + cut;
        if (pictures_) {
            auto* d = qobject_cast<QDialog*>(&w);
            const QString file = d ? pictureName(*d) : w.objectName() + u'_' + w.windowTitle() + QStringLiteral(".png");
            if (!w.grab().save(QDir(ScreenshotFolder()).filePath(file))) faults << S("picture not written: ") + file;
        }
    }

    QStringList faults, seen, messages;

private:
    static QPushButton* button(QDialog& d, const QString& caption)
    {
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->text() == caption && b->isVisibleTo(&d)) return b;
        return nullptr;
    }
    bool pictures_;
    int depth_ = 0;
};

class WindowSizes : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        cwd_ = QDir::currentPath();
        QApplication::setQuitOnLastWindowClosed(false);
        seed();
    }
    void TearDown() override
    {
        delete StartupMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReleaseInstanceLock();
        ResetCommandRegistry();
        Profile() = ProgramProfile();
        if (!cwd_.isEmpty()) QDir::setCurrent(cwd_);
        EngineTest::TearDown();
    }

    // One record of each kind a list shows, with values of a working salon's length.
    void seed()
    {
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(S("UPDATE MMAisSet SET FInitFlag = TRUE, FPeriodsPerYear = 12, FAcctYearBeginDate = '2026-01-01', FCurrYear = 2026, FCurrPeriod = 202612, FStartYear = 2026, "
                 "FStartPeriod = 202612, FCurrBeginDate = '2026-12-01', FCurrEndDate = '2026-12-31'"));
        c.exec(S("INSERT INTO MMStorage (FStorageNo, FName, FStartup) VALUES ('01', '总仓', TRUE)"));
        c.exec(S("UPDATE MMPos SET FName = '前台收银一号机', FStorageNo = '01'"));
        c.exec(S("INSERT INTO MMDept (FNo, FName) VALUES ('001', '美发部')"));
        c.exec(S("INSERT INTO MMEmployee (FNo, FName, 工作, 联系电话) VALUES ('0001', '张晓梅', '技师', '13812345678')"));
        c.exec(S("INSERT INTO MMCust (FNo, FName, FTel, FManager, FAddress) VALUES "
                 "('G0001', '丽美美发用品有限公司', '0571-88881234', '王经理', '杭州市西湖区文三路 128 号')"));
        c.exec(S("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '美发')"));
        c.exec(S("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('0101', '剪发', '美发')"));
        c.exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType, FSnprc, FInitMoney, FAddFlag, FSumMarkFlag) "
                 "VALUES ('01', '储值卡', 100, 500, TRUE, TRUE)"));
        c.exec(S("INSERT INTO MMClient (FNo, FName, FSex, FMt, FBirthday) VALUES ('M0001', '张三', '女', '13900001111', '1990-05-12')"));
        c.exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2, FSnprc, FGoodsPropertyNo) VALUES "
                 "('F0001', '精剪造型', '次', '美发', '剪发', 88, 2), ('P0001', '去屑洗发水 500ml', '瓶', '美发', '剪发', 68, 1)"));
    }

    // Merolin started and logged in as ADMIN, its main window at a desk's size.
    QMainWindow* start()
    {
        ResetCommandRegistry();
        SetUpBackOffice();
        DialogScript s;
        s.form([](QDialog& d) {
            d.findChild<QLineEdit*>(S("txtField_0"))->setText(S("ADMIN"));
            d.findChild<QPushButton*>(S("cmd_0"))->click();
            return d.result();
        });
        if (!RunStartup()) return nullptr;
        auto* main = qobject_cast<QMainWindow*>(StartupMainWindow());
        if (main) {
            main->showNormal();
            main->resize(1280, 800);
            QCoreApplication::processEvents();
        }
        return main;
    }

    QString cwd_;
};

TEST_P(WindowSizes, EveryWindowOfTheBackOfficeShowsItsTextsWhole)
{
    QMainWindow* main = start();
    ASSERT_NE(main, nullptr);
    const bool pictures = !ScreenshotFolder().isEmpty() && engine() == Engine::SQLite;
    if (pictures) QDir().mkpath(ScreenshotFolder());
    WindowWalk walk(pictures);
    ui::HandlerScope scope(&walk);
    // The words that open no window of their own or one that is no form of the back office, and
    // those that refuse by design (恢复 asks first and is answered No; the stock alert and the
    // makers have no list yet).
    const QSet<QString> skipped{S("前台查看"), S("业务导航"), S("关于"),   S("连接数据库设置"),
                                S("恢复"),     S("警戒库存查询"), S("生产厂商")};
    QSet<QString> done;
    QStringList silent;
    for (const CommandWord& w : CommandWords()) {
        if (w.form.isEmpty() || done.contains(w.canonical) || skipped.contains(w.canonical)) continue;
        done.insert(w.canonical);
        const qsizetype before = walk.seen.size();
        const QWidgetList before_ = QApplication::topLevelWidgets();
        const QSet<QWidget*> open(before_.cbegin(), before_.cend());
        DispatchCommand(w.word);
        QCoreApplication::processEvents();
        // A window left open beside the main window (a report window, a child window of the main one).
        for (QWidget* t : QApplication::topLevelWidgets())
            if (!open.contains(t) && t->isVisible() && t != main) {
                walk.look(*t);
                t->close();
            }
        if (auto* area = main->findChild<QMdiArea*>())
            for (QMdiSubWindow* sub : area->subWindowList()) {
                if (sub->widget()) walk.look(*sub->widget());
                sub->close();
            }
        if (walk.seen.size() == before) silent << w.canonical + S(" (") + walk.messages.value(walk.messages.size() - 1) + u')';
    }
    EXPECT_EQ(silent, QStringList()) << "words that opened no window";

    // The check of a password, for a login and for a card: its box and its two buttons.
    PasswordArgs login{PasswordMode::Confirm, S("请输入操作员密码"), QString()};
    frmPassWord operatorCheck(login, main);
    ui::ShowModal(operatorCheck);
    cards::CardPasswordArgs card;
    card.Mode = cards::CardPasswordMode::Confirm;
    cards::frmCardPassWord cardCheck(card, main);
    ui::ShowModal(cardCheck);
    for (QDialog* d : {static_cast<QDialog*>(&operatorCheck), static_cast<QDialog*>(&cardCheck)})
        for (const char* button : {"cmdCheckOK", "cmdCheckCancel"}) {
            auto* b = d->findChild<QPushButton*>(S(button));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isVisibleTo(d)) << d->objectName().toStdString() << ' ' << button;
        }
    EXPECT_EQ(walk.faults, QStringList());
}

SALON_ENGINE_TESTS(WindowSizes);

} // namespace

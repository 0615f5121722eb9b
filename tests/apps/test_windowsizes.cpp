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
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The picture of a window: its object name and its caption up to the mode or state the caption
// goes on with ("会员卡销售单—增加" → "FrmCardSend_会员卡销售单.png").
QString pictureName(const QWidget& w)
{
    const QString name = w.objectName().isEmpty() ? QString::fromUtf8(w.metaObject()->className()) : w.objectName();
    QString title = w.windowTitle().section(QRegularExpression(QStringLiteral("\\s*[-—|]")), 0, 0);
    title.remove(u' ').remove(QChar(0x3000)).remove(u'/').remove(u'\\');
    return name + u'_' + title + QStringLiteral(".png");
}

// The windows whose own tests keep their picture, with their data filled in, under these names.
const QHash<QString, QString> kPicturedElsewhere{
    {S("FrmCardSend_会员卡销售单.png"), S("card-sale-bill.png")},
    {S("FrmCardInit_会员卡初始化单.png"), S("card-init-bill.png")},
    {S("FrmCardAdd_储值卡充减单.png"), S("card-add-bill.png")},
    {S("FrmCardCntAdd_计次卡充次单.png"), S("card-count-bill.png")},
    {S("FrmCardMark_积分卡增减单.png"), S("card-points-bill.png")},
    {S("FrmCard_会员卡资料.png"), S("card-register.png")},
    {S("FrmCardEdit_会员资料.png"), S("card-member-editor.png")},
    {S("frmCardMoneySQL_会员储值余额查询.png"), S("card-balance.png")},
    {S("FrmLineBill_进货单.png"), S("purchase-bill.png")},
    {S("FrmLineBill_产品入库单.png"), S("receiving-bill.png")},
    {S("FrmLineBill_仓库调拨单.png"), S("transfer-bill.png")},
    {S("FrmLineBill_领料单.png"), S("requisition-bill.png")},
    {S("FrmLineBill_库存盘点单.png"), S("stocktaking-bill.png")},
    {S("FrmLineBill_库存货品调价单.png"), S("price-adjustment-bill.png")},
    {S("FrmGatherBill_收款单.png"), S("gather-bill.png")},
    {S("FrmGatherBill_现金付款单.png"), S("payment-bill.png")},
    {S("FrmSales_销售单.png"), S("frmsales.png")},
    {S("FrmTP_套卖管理.png"), S("packages.png")},
    {S("frmRebateSet_品项折扣设置.png"), S("item-discounts.png")},
    {S("FrmMainFace_业务导航.png"), S("mainwindow.png")},
    {S("dlgAisBegin_启用帐务.png"), S("aisbegin.png")},
    {S("dlgAisInfo_帐套属性.png"), S("aisinfo.png")},
    {S("dlgAisInit_帐务数据初始化.png"), S("aisinit.png")},
    {S("dlgEndPeriod_本期结帐.png"), S("endperiod.png")},
    {S("dlgDBMan_数据库工具.png"), S("dbtool.png")},
    {S("dlgOptions_选项.png"), S("options.png")},
    {S("dlgPowerSet_权限设置.png"), S("rights.png")},
    {S("dlgSelect_汇总表.png"), S("stock-summary-range.png")},
    {S("dlgCtSQL_明细表.png"), S("query-wizard.png")},
    {S("dlgSet_Dlg_商品项目设置.png"), S("dlgset-goods.png")},
    {S("dlgSet_Dlg_会员管理.png"), S("dlgset-member.png")},
};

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
            const qsizetype before = seen.size();
            for (const char* caption : {"修改...", "查看...", "增加..."}) {
                QPushButton* b = button(d, S(caption));
                if (b && b->isEnabled()) b->click();
                if (seen.size() > before) break;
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
        const QString file = pictureName(w);
        if (pictures_ && !kPicturedElsewhere.contains(file) && !w.grab().save(QDir(ScreenshotFolder()).filePath(file)))
            faults << S("picture not written: ") + file;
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

    // The check of a password, for a login and for a card: its one box, whole.
    PasswordArgs login{PasswordMode::Confirm, S("请输入操作员密码"), QString()};
    frmPassWord operatorCheck(login, main);
    ui::ShowModal(operatorCheck);
    cards::CardPasswordArgs card;
    card.Mode = cards::CardPasswordMode::Confirm;
    cards::frmCardPassWord cardCheck(card, main);
    ui::ShowModal(cardCheck);
    for (QDialog* d : {static_cast<QDialog*>(&operatorCheck), static_cast<QDialog*>(&cardCheck)}) {
        auto* box = d->findChild<QLineEdit*>(S("txtField_0"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisibleTo(d)) << d->objectName().toStdString();
        EXPECT_GE(box->height(), box->sizeHint().height()) << d->objectName().toStdString();
    }
    EXPECT_EQ(walk.faults, QStringList());
}

SALON_ENGINE_TESTS(WindowSizes);

} // namespace

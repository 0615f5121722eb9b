#include "dialogscript.h"
#include "frmmain.h"
#include "frmmainface.h"
#include "shellfixture.h"
#include "formutilities.h"
#include "cipher.h"
#include "installation.h"
#include <QBuffer>
#include <QTemporaryDir>
#include <QImage>

#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <memory>

using namespace salon;

namespace {

// Stands in for the main window: records what the page sends it.
class RecordingMain : public MainFormInterface {
public:
    bool CloseAis() override { return true; }
    bool OpenAis(const QString&, const QString&) override { return true; }
    void DefRefresh() override { ++refreshes; }
    void subGNs(const QString& command, const QString& parameter) override
    {
        sent << (parameter.isEmpty() ? command : command + u'|' + parameter);
    }
    QStringList sent;
    int refreshes = 0;
};

class Navigation : public test::ShellTest {
protected:
    void SetUp() override
    {
        test::ShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        SetMainForm(&recorder);
    }
    void TearDown() override
    {
        page.reset();
        FrmMainFace::setPopupChooser({});
        SetMainForm(nullptr);
        test::ShellTest::TearDown();
    }
    FrmMainFace& open()
    {
        page.reset();
        page = std::make_unique<FrmMainFace>();
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        page->show();
        return *page;
    }
    int groupIndex(const QString& caption) { return int(page->groupCaptions().indexOf(caption)); }
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        QLabel* l = page->findChild<QLabel*>(name);
        ASSERT_NE(l, nullptr) << name.toStdString();
        QTest::mouseClick(l, button);
        QCoreApplication::processEvents();
    }
    QString buttonName(const QString& caption)
    {
        return QStringLiteral("LblButton_%1").arg(page->buttonCaptions().indexOf(caption) + 1);
    }

    RecordingMain recorder;
    std::unique_ptr<FrmMainFace> page;
};

TEST_P(Navigation, GroupsAndButtonsFollowTheOperatorsRights)
{
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    EXPECT_EQ(page->layoutVariant(), 639);  // the branding row names no layout of its own
    EXPECT_EQ(page->reportCentreSlots(), 18);
    const QStringList groups{"基础资料", "营业管理", "进货管理", "仓库管理", "会员管理",
                             "财务管理", "报表中心", "期末处理", "系统维护", "关    闭"};
    EXPECT_EQ(page->groupCaptions(), groups);
    EXPECT_EQ(page->groupPitch(), 430);
    EXPECT_EQ(page->currentGroup(), 0);
    // The report panel's title "报 表": 495 × 180 twips, white bold 9-point 宋体.
    const QLabel* title = page->findChild<QLabel*>(QStringLiteral("LabReportBT_0"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->geometry(), QRect(4, 3, 33, 12));
    EXPECT_EQ(title->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(title->font().pointSize(), 9);
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(page->buttonCaptions().size(), 9);
    EXPECT_EQ(page->buttonCaptions().first(), QStringLiteral("商\u3000\u3000品"));

    // Only a left click selects a group.
    click(QStringLiteral("LblMain_1"), Qt::RightButton);
    EXPECT_EQ(page->currentGroup(), 0);
    click(QStringLiteral("LblMain_1"));
    EXPECT_EQ(page->currentGroup(), 1);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("LblMain_1"))->font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(page->buttonCaptions(), (QStringList{"前台查看", "收银查询", "客\u3000户"}));
    EXPECT_EQ(page->buttonTags().value(1), QStringLiteral("类型=报表,ID=340"));

    // A function button sends its caption; a report button opens its report; other mouse buttons
    // of a function button do nothing.
    // A press sinks the picture a pixel and shrinks it a pixel; the release puts it back.
    QLabel* picture = page->findChild<QLabel*>(QStringLiteral("ImgButton_1"));
    const QRect rest = picture->geometry();
    QTest::mousePress(picture, Qt::LeftButton);
    EXPECT_EQ(picture->geometry(), rest.adjusted(1, 1, 0, 0));
    QTest::mouseRelease(picture, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(picture->geometry(), rest);
    recorder.sent.clear();
    click(buttonName(QStringLiteral("前台查看")));
    click(buttonName(QStringLiteral("前台查看")), Qt::RightButton);
    click(buttonName(QStringLiteral("收银查询")));
    EXPECT_EQ(recorder.sent, (QStringList{"前台查看", "报表中心|340"}));

    // The report centre's button stands for "RP=400-417", whose ID item reads as report 0: the left
    // button opens report 0 and leaves the page as it is.
    recorder.sent.clear();
    page->clickGroup(groupIndex(QStringLiteral("报表中心")));
    EXPECT_EQ(page->buttonTags(), QStringList{QStringLiteral("类型=报表,ID==400-417")});
    EXPECT_EQ(page->reportSlotIds().value(0), 400);
    addReport(405, QStringLiteral("营业日报"));
    click(QStringLiteral("LblButton_1"));
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("报表中心|0")});
    EXPECT_EQ(page->currentGroup(), groupIndex(QStringLiteral("报表中心")));
    EXPECT_EQ(page->reportSlotIds().value(0), 400);  // the page was not laid out again
    recorder.sent.clear();
    // A right click offers the report popup for its id, 0: 删除报表 asks about report 0; 打开报表
    // opens report 0 as the left click does.
    QStringList offered;
    QString choice = QStringLiteral("删除报表");
    FrmMainFace::setPopupChooser([&](const QStringList& items) {
        offered = items;
        return choice;
    });
    {
        test::DialogScript script;
        script.message(QStringLiteral("删除此报表吗？"), ui::Answer::No);
        click(QStringLiteral("LblButton_1"), Qt::RightButton);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(offered, (QStringList{"打开报表", "设计报表", "删除报表"}));
    choice = QStringLiteral("打开报表");
    click(QStringLiteral("LblButton_1"), Qt::RightButton);
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("报表中心|0")});
    EXPECT_EQ(page->currentGroup(), groupIndex(QStringLiteral("报表中心")));

    // Fewer rights: only the groups granted, then 关闭.
    page.reset();
    login(QStringLiteral("JH=T,KH=T"));
    open();
    EXPECT_EQ(page->groupCaptions(), (QStringList{"营业管理", "进货管理", "关    闭"}));
    EXPECT_EQ(page->buttonCaptions(), QStringList{QStringLiteral("客\u3000户")});
}

TEST_P(Navigation, AccountSetNotStartedOffersBasicsRightsAndStart)
{
    startAccountSet(false);
    login(QStringLiteral("ALL=T"));
    open();
    EXPECT_EQ(page->groupCaptions(), (QStringList{"基础资料", "关    闭"}));
    const QStringList buttons = page->buttonCaptions();
    ASSERT_EQ(buttons.size(), 11);
    EXPECT_EQ(buttons.mid(9), (QStringList{"权限设置", "启用帐套"}));
    EXPECT_TRUE(page->reportSlotIds().isEmpty());
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("PicReport_0"))->isVisible());
}

// A started account set with no permitted group: the load ends on its one label "关    闭",
// which sends 退出系统; a refresh while 关闭 is the current group sends it again.
TEST_P(Navigation, ALoadWithNoPermittedGroupQuits)
{
    startAccountSet();
    login(QStringLiteral("NOTHING=T"));
    open();
    EXPECT_EQ(page->groupCaptions(), QStringList{QStringLiteral("关    闭")});
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("退出系统")});
    recorder.sent.clear();
    page->DefRefresh();
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("退出系统")});
    recorder.sent.clear();
    click(QStringLiteral("LblMain_0"));
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("退出系统")});

    // With groups, the 关闭 label lays out an empty group, then sends 退出系统.
    recorder.sent.clear();
    login(QStringLiteral("ALL=T"));
    open();
    page->clickGroup(groupIndex(QStringLiteral("关    闭")));
    EXPECT_TRUE(page->buttonCaptions().isEmpty());
    EXPECT_EQ(recorder.sent, QStringList{QStringLiteral("退出系统")});
    page->DefRefresh();
    EXPECT_EQ(recorder.sent.size(), 2);
}

TEST_P(Navigation, ReportSlotsComeFromOutiniByRights)
{
    startAccountSet();
    for (int id : {109, 112, 110, 119, 300}) addReport(id, QStringLiteral("进货报表%1").arg(id));
    addReport(402, QStringLiteral("营业日报"));
    login(QStringLiteral("ALL=T"));
    open();
    EXPECT_EQ(NavReportButtons().size(), 5);  // 109, 110, 112, 119 after element 0
    page->clickGroup(groupIndex(QStringLiteral("进货管理")));
    EXPECT_EQ(page->reportSlotIds(), (QList<int>{110, 112, 111, 113, 114, 115, 116, 117, 118}));
    EXPECT_EQ(page->reportSlotCaptions().mid(0, 3), (QStringList{"进货报表110", "进货报表112", ""}));
    const QPoint cells[] = {page->ReportSlotCell(1), page->ReportSlotCell(2), page->ReportSlotCell(3), page->ReportSlotCell(9)};
    EXPECT_EQ(cells[0], QPoint(870, 195));
    EXPECT_EQ(cells[1], QPoint(3070, 195));
    EXPECT_EQ(cells[2], QPoint(5270, 195));
    EXPECT_EQ(cells[3], QPoint(5270, 785));

    page->clickGroup(groupIndex(QStringLiteral("报表中心")));
    const QList<int> centre = page->reportSlotIds();
    ASSERT_EQ(centre.size(), 18);
    EXPECT_EQ(centre.mid(0, 3), (QList<int>{402, 400, 401}));
    EXPECT_EQ(centre.last(), 417);

    // A group with no report id shows no panel.
    page->clickGroup(groupIndex(QStringLiteral("系统维护")));
    EXPECT_TRUE(page->reportSlotIds().isEmpty());

    // Report rights alone: the reports held, then the free ids held.
    page.reset();
    login(QStringLiteral("JH=T,RP110=T,RP115=T"));
    open();
    page->clickGroup(groupIndex(QStringLiteral("进货管理")));
    EXPECT_EQ(page->reportSlotIds(), (QList<int>{110, 115}));
    EXPECT_EQ(page->reportSlotCaptions(), (QStringList{"进货报表110", ""}));
}

TEST_P(Navigation, SlotClicksOpenOrOfferThePopup)
{
    startAccountSet();
    addReport(110, QStringLiteral("进货明细"));
    login(QStringLiteral("JH=T,RP110=T,RP111=T"));
    open();
    page->clickGroup(groupIndex(QStringLiteral("进货管理")));
    QStringList offered;
    FrmMainFace::setPopupChooser([&](const QStringList& items) {
        offered = items;
        return QStringLiteral("打开报表");
    });
    click(QStringLiteral("LblRep_1"));  // a report: opened at once
    EXPECT_TRUE(offered.isEmpty());
    click(QStringLiteral("LblRep_2"));  // a free id: the popup, without SJBB only 打开报表
    EXPECT_EQ(offered, QStringList{QStringLiteral("打开报表")});
    EXPECT_EQ(recorder.sent, (QStringList{"报表中心|110", "报表中心|111"}));
    EXPECT_EQ(page->fMenuRight2(QStringLiteral("别的"), NoOffset, NoOffset), QStringLiteral("别的"));

    // An empty slot's picture shows only while the mouse is over it.
    QLabel* img = page->findChild<QLabel*>(QStringLiteral("ImgRep_2"));
    EXPECT_FALSE(img->isVisible());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(page->findChild<QLabel*>(QStringLiteral("LblRep_2")), &enter);
    EXPECT_TRUE(img->isVisible());
    QCoreApplication::sendEvent(page->findChild<QLabel*>(QStringLiteral("LblRep_1")), &enter);
    EXPECT_FALSE(img->isVisible());
}

TEST_P(Navigation, DeletingAReportRemovesAllItsRowsAndRefreshesBothLists)
{
    startAccountSet();
    addReport(112, QStringLiteral("进货明细"), 3);
    addReport(113, QStringLiteral("进货汇总"));
    login(QStringLiteral("ALL=T"));
    open();
    page->clickGroup(groupIndex(QStringLiteral("进货管理")));
    ASSERT_EQ(page->reportSlotCaptions().mid(0, 2), (QStringList{"进货明细", "进货汇总"}));
    QStringList offered;
    FrmMainFace::setPopupChooser([&](const QStringList& items) {
        offered = items;
        return QStringLiteral("删除报表");
    });
    {
        test::DialogScript script;
        script.message(QStringLiteral("删除此报表吗？"), ui::Answer::No);
        script.message(QStringLiteral("删除此报表吗？"), ui::Answer::Yes);
        click(QStringLiteral("LblRep_1"), Qt::RightButton);
        EXPECT_EQ(page->reportSlotCaptions().first(), QStringLiteral("进货明细"));
        click(QStringLiteral("LblRep_1"), Qt::RightButton);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(offered, (QStringList{"打开报表", "设计报表", "删除报表"}));
    EXPECT_EQ(page->reportSlotCaptions().first(), QStringLiteral("进货汇总"));
    EXPECT_EQ(page->currentGroup(), groupIndex(QStringLiteral("进货管理")));
    EXPECT_EQ(recorder.refreshes, 1);
    {
        AisUse use;
        EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM OUTINI WHERE ID = 112")).toInt(), 0);
        EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM OUTINI WHERE ID = 113")).toInt(), 1);
    }

    // Without the report's right nothing is asked and nothing deleted.
    G().OperatorRights = QStringLiteral("JH=T,SJBB=T");
    test::DialogScript script;
    script.message(QStringLiteral("您无［删除本报表］权限！"));
    page->RunReportCommand(QStringLiteral("删除报表"), 113);
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.first().title, QStringLiteral("权限检测"));
    EXPECT_EQ(NavReportButtons().size(), 2);
}

TEST_P(Navigation, ButtonGridFollowsTheCount)
{
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    // 会员管理 (id 160) has ten entries: three rows spread over the area, four columns.
    page->clickGroup(groupIndex(QStringLiteral("会员管理")));
    EXPECT_EQ(page->buttonCaptions().size(), 10);
    EXPECT_EQ(page->buttonColumns(), 4);
    EXPECT_EQ(page->buttonColumnGap(), 800);
    EXPECT_EQ(page->buttonRowGap(), 283);
    EXPECT_EQ(page->ButtonCell(5), QPoint(2900, 1750 + 283 + 1050));

    // More than 12: the columns follow the count; four rows for a group without an id of its own.
    struct Case {
        int count, groupId, columns, columnGap, rowGap;
    };
    const Case cases[] = {
        {14, 120, 5, 438, 283},  // Int(14 / 3 + 0.9) columns, round(6315 / 5 - 825), round(4000 / 3 - 1050)
        {13, 120, 5, 438, 283},
        {13, -1, 4, 754, 148},   // four rows: Int(13 / 4 + 0.9), round(6315 / 4 - 825), round(4790 / 4 - 1050)
        {12, -1, 4, 800, 283},   // 12 stay in the grid of four columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " in group " << c.groupId);
        page->SetButtonGrid(c.count, c.groupId);
        EXPECT_EQ(page->buttonColumns(), c.columns);
        EXPECT_EQ(page->buttonColumnGap(), c.columnGap);
        EXPECT_EQ(page->buttonRowGap(), c.rowGap);
        EXPECT_EQ(page->ButtonCell(c.columns + 1), QPoint(2900, 1750 + c.rowGap + 1050));
    }
}

// Restored from maximised, the page sits at the area's corner, as large as its board and margins,
// the board 50 twips from the left; maximised again, the board is in the middle.
TEST_P(Navigation, ARestoredPageSitsAtTheCornerAsLargeAsItsBoard)
{
    SetMainForm(nullptr);
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    {
        frmMain main;
        main.load();
        main.showNormal();
        main.resize(1024, 700);
        auto* face = dynamic_cast<FrmMainFace*>(NavigationForm());
        ASSERT_TRUE(face);
        auto* sub = qobject_cast<QMdiSubWindow*>(face->parentWidget());
        ASSERT_TRUE(sub);
        QWidget* board = face->findChild<QWidget*>(QStringLiteral("PicMain"));
        sub->showNormal();
        QCoreApplication::processEvents();
        EXPECT_EQ(sub->geometry(), QRect(0, 0, 653, 495));  // (9600 + 200) × (7020 + 400) twips
        EXPECT_EQ(board->x(), 3);
        sub->showMaximized();
        QCoreApplication::processEvents();
        EXPECT_EQ(board->x(), std::max(0, (face->width() - board->width()) / 2));
        main.CloseAis();
    }
    SetMainForm(&recorder);
}

// The main window with its navigation page, drawn offscreen (SALON_SCREENSHOTS names the folder).
TEST_P(Navigation, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    SetMainForm(nullptr);
    startAccountSet();
    addReport(110, QStringLiteral("进货明细表"));
    addReport(111, QStringLiteral("供应商进货汇总"));
    login(QStringLiteral("ALL=T"));
    G().OperatorName = QStringLiteral("ADMIN");
    frmMain main;
    main.load();
    main.showNormal();
    main.resize(1024, 700);
    dynamic_cast<FrmMainFace*>(NavigationForm())->clickGroup(2);
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(main.grab().save(QDir(folder).filePath(QStringLiteral("mainwindow.png"))));
    main.CloseAis();
    SetMainForm(&recorder);
}


namespace {
QByteArray pngOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}
} // namespace

// The logo of the branding is drawn at its place and size in the board's own pixels, over a board
// picture that is shown as it is, not stretched to the board.
TEST_P(Navigation, TheLogoAndTheBoardPictureKeepTheirPixels)
{
    QImage board(1000, 600, QImage::Format_RGB32);
    board.fill(Qt::white);
    for (int x = 700; x < 710; ++x)
        for (int y = 100; y < 110; ++y) board.setPixel(x, y, qRgb(0, 0, 0));
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::red);
    {
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        c.exec(QStringLiteral("UPDATE MMOemSet SET FNavSet = ?, FNavPic = ?, FLogoPic2 = ?"),
               {Encipher(QStringLiteral("方式=自定义800,LOGO显示否=T,LOGOX=100,LOGOY=20,LOGOW=40,LOGOH=20")), pngOf(board),
                pngOf(logo)});
    }
    startAccountSet();
    login(QStringLiteral("ALL=T"));
    open();
    ASSERT_EQ(page->layoutVariant(), 800);
    const QImage shown = page->findChild<QWidget*>(QStringLiteral("PicMain"))->grab().toImage();
    EXPECT_EQ(shown.pixel(110, 30), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(139, 39), qRgb(255, 0, 0));
    EXPECT_NE(shown.pixel(145, 30), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(705, 105), qRgb(0, 0, 0));
}

// The picture of the line 背景图片 is the page's own background: drawn once from its top left corner
// and around the board, not repeated over the page.
TEST_P(Navigation, TheBackgroundPictureOfTheSettingsStandsOnceAtTheCorner)
{
    QTemporaryDir dir;
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(qRgb(0, 200, 0));
    const QString file = dir.filePath(QStringLiteral("back.png"));
    ASSERT_TRUE(picture.save(file));
    startAccountSet();
    exec(QStringLiteral("UPDATE MMAisSet SET FPARAS = ?"), {QStringLiteral("背景图片=") + file});
    login(QStringLiteral("ALL=T"));
    open();
    page->resize(1200, 800);
    QCoreApplication::processEvents();
    const QImage shown = page->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 200, 0));
    EXPECT_NE(shown.pixel(30, 5), qRgb(0, 200, 0));
    EXPECT_NE(shown.pixel(5, 30), qRgb(0, 200, 0));
}

// The design background of the custom layouts is not the default layout's picture 90.
TEST(NavigationPictures, TheDesignBackgroundIsNotPicture90)
{
    EXPECT_NE(NavPicture(-1).toImage(), NavPicture(90).toImage());
}

SALON_ENGINE_TESTS(Navigation);

} // namespace

// The back office's report windows: opened from the report centre and the navigation page's report
// area into the main window's child area, through the report centre's command word; the design
// command opens the designer first.
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgctsql.h"
#include "frmmain.h"
#include "frmmainface.h"
#include "catalogue.h"
#include "frmreportclone.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

using namespace salon;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The shell's set-up, with the account set's own reports.
class ReportCentre : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QApplication::setQuitOnLastWindowClosed(false);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_->filePath(S("settings")));
        G().AisCaption = S("测试帐套");
        G().PosNo = S("01");
        {
            AisUse use;
            Connection& c = use.connection();
            c.exec(S("UPDATE MMAisSet SET FInitFlag = ?, FCurrYear = 2026, FCurrPeriod = 202612"), {true});
            c.exec(S("INSERT INTO MMClient (FNo, FName) VALUES ('K01', '丽人坊'), ('K02', '星光美发'), ('K03', '青禾养生馆')"));
            const char* rows[][3] = {{"K01", "1280", "2026-12-02"}, {"K02", "560.5", "2026-12-05"}, {"K01", "-200", "2026-12-09"},
                                     {"K03", "3300", "2026-12-12"}, {"K02", "99", "2026-12-15"}};
            int n = 0;
            for (const auto& r : rows) {
                ++n;
                c.exec(S("INSERT INTO CAGathering (FSerialNum, FPeriod, FGroup, FNum, FDate, FClientNo, FAmount) "
                         "VALUES (?, 202612, '应收', ?, ?, ?, ?)"),
                       {n, QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), S(r[2]), S(r[0]), Decimal::parse(S(r[1]))->toVariant()});
            }
        }
        G().OperatorName = S("ADMIN");
        G().OperatorRights = S("ALL=T");
        ASSERT_TRUE(LoadAisSettings());
        BuildFunctionCatalogue();
        BuildMenuCatalogue();
        LoadReportSchemes();
    }
    void TearDown() override
    {
        SetReportChildOpener({});
        RestoreBuiltInCommands();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        EngineTest::TearDown();
    }
    FrmMainFace* page() { return dynamic_cast<FrmMainFace*>(NavigationForm()); }
    // The report windows among the main window's children.
    static QList<FrmReportClone*> reports(frmMain& main)
    {
        QList<FrmReportClone*> out;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            if (auto* w = qobject_cast<FrmReportClone*>(sub->widget())) out << w;
        return out;
    }
    void clickSlot(int n)
    {
        QLabel* l = page()->findChild<QLabel*>(QStringLiteral("LblRep_%1").arg(n));
        ASSERT_TRUE(l);
        QTest::mouseClick(l, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

TEST_P(ReportCentre, TheReportCentreAndTheNavigationPageOpenReportWindows)
{
    InstallReportWindow(true);
    frmMain main;
    main.load();
    main.showNormal();
    main.resize(1280, 800);
    // The screenshots are written only when a folder is named for them.
    const QString folder = test::ScreenshotFolder();
    if (!folder.isEmpty()) QDir().mkpath(folder);
    const auto shoot = [&](const char* name) {
        if (!folder.isEmpty()) {
            EXPECT_TRUE(main.grab().save(QDir(folder).filePath(QString::fromUtf8(name))));
        }
    };

    // The report centre lists its reports; a click opens one in a child window, which takes the
    // place of the main window's toolbar.
    page()->clickGroup(int(page()->groupCaptions().indexOf(S("报表中心"))));
    QCoreApplication::processEvents();
    shoot("report-centre.png");
    const QStringList centre = page()->reportSlotCaptions();
    ASSERT_TRUE(centre.contains(S("销售明细"))) << centre.join(u',').toStdString();
    clickSlot(int(centre.indexOf(S("销售明细"))) + 1);
    ASSERT_EQ(reports(main).size(), 1);
    FrmReportClone* w = reports(main).first();
    EXPECT_EQ(w->form(), FrmReportClone::Form::Child);
    EXPECT_EQ(w->windowTitle(), S("销售明细"));
    QToolBar* bar = main.findChild<QToolBar*>(S("tbToolBar"));
    EXPECT_FALSE(bar->isVisible());
    // The navigation page brought forward shows the toolbar again, the report brought back hides it.
    QMdiSubWindow* reportSub = main.mdiArea()->activeSubWindow();
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub != reportSub) main.mdiArea()->setActiveSubWindow(sub);
    EXPECT_TRUE(bar->isVisible());
    main.mdiArea()->setActiveSubWindow(reportSub);
    EXPECT_FALSE(bar->isVisible());
    // Another child brought forward leaves the toolbar as the report left it.
    QMdiSubWindow* other = main.mdiArea()->addSubWindow(new QWidget);
    other->show();
    main.mdiArea()->setActiveSubWindow(other);
    EXPECT_FALSE(bar->isVisible());
    other->close();
    main.mdiArea()->setActiveSubWindow(reportSub);
    // Closing the report gives the toolbar back.
    w->runCommand(S("关闭"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reports(main).isEmpty());
    EXPECT_TRUE(bar->isVisible()) << "the toolbar stayed hidden after the report closed";

    // A report of a navigation group (its ids follow the group's own).
    page()->clickGroup(int(page()->groupCaptions().indexOf(S("进货管理"))));
    const QStringList group = page()->reportSlotCaptions();
    ASSERT_TRUE(group.contains(S("应收帐款汇总"))) << group.join(u',').toStdString();
    clickSlot(int(group.indexOf(S("应收帐款汇总"))) + 1);
    ASSERT_EQ(reports(main).size(), 1);
    FrmReportClone* receivables = reports(main).first();
    EXPECT_EQ(receivables->windowTitle(), S("应收帐款汇总"));
    // Grouped by customer, the totals row below.
    EXPECT_EQ(receivables->dataRows(), 3);
    EXPECT_EQ(receivables->grid()->item(4, 0)->text(), S("合计"));
    EXPECT_EQ(receivables->grid()->item(4, 2)->text(), S("5039.5"));
    QCoreApplication::processEvents();
    shoot("navigation-report.png");

    // 设计报表: the designer first; cancelling it opens nothing.
    test::DialogScript script;
    script.form([](QDialog& d) {
        EXPECT_FALSE(static_cast<reports::DlgCtSQL&>(d).conditionMode());
        return int(QDialog::Rejected);
    });
    page()->RunReportCommand(S("设计报表"), 100);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(reports(main).size(), 1);
    main.CloseAis();
}

SALON_ENGINE_TESTS(ReportCentre);

} // namespace

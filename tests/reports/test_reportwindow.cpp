// The free-standing report window, opened as the forms open it (OpenReportWindow) and driven
// through its grid and toolbar: the caller's condition bound, the totals row, the bill pick, the
// reverse checkout, refusals, print and export.
#include "aisconnection.h"
#include "boxes.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "frmreportclone.h"
#include "globals.h"
#include "printer.h"
#include "printsettings.h"
#include "reportquery.h"
#include "reportdefinition.h"
#include "reportslots.h"
#include "dlgctsql.h"
#include "dlgperiodselect.h"
#include "reportbills.h"
#include "reportwindow.h"
#include "settings.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>
#include <QLabel>
#include <QPushButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QComboBox>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QLineEdit>
#include <QTest>
#include <deque>
#include <latch>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>

using namespace salon;
using namespace salon::reports;
using test::DialogScript;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QString cell(QTableWidget* g, int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); }

// The column of a field in the window's report.
int columnOf(const FrmReportClone& w, const char* field)
{
    for (int c = 0; c < w.query()->columns.size(); ++c)
        if (w.query()->columns[c].field.compare(S(field), Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// The grid row whose column `field` reads `text`.
int rowOf(FrmReportClone& w, const char* field, const QString& text)
{
    const int c = columnOf(w, field);
    for (int r = 0; r < w.dataRows(); ++r)
        if (cell(w.grid(), r, c) == text) return r;
    return -1;
}

void doubleClick(FrmReportClone& w, int row)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTableWidget* g = w.grid();
    ASSERT_TRUE(g->item(row, 0));
    g->scrollToItem(g->item(row, 0));
    const QPoint at = g->visualItemRect(g->item(row, 0)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
}

QAction* action(FrmReportClone& w, const char* key) { return w.findChild<QAction*>(S(key)); }

// The period dialog taken as it opens: 确定.
int acceptPeriod(QDialog& d)
{
    auto& p = static_cast<DlgPeriodSelect&>(d);
    QTest::mouseClick(p.okButton(), Qt::LeftButton);
    return p.result();
}

} // namespace

class ReportWindow : public test::ReportBills {
protected:
    void SetUp() override
    {
        ReportBills::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        InstallReportWindow();
    }
    void TearDown() override
    {
        SetReportWindowOpener({});
        SetReverseCheckoutOpener({});
        ReportBills::TearDown();
    }
    // The shift's checkout bills as the board and the handover open them.
    // Paper wide enough for the shift bills (A4 is not; nor does their table fit the running edge at
    // the column titles' 12 points).
    void printOnWidePaper() { SavePrintSettings(use_->connection(), S("339"), S("YBT3=6\r\nXJ3=6\r\nMRPRN=F\r\nW=1000\r\nH=297")); }
    static ReportArgs shiftBills(const char* tableKey = "SALES")
    {
        ReportArgs a;
        a.Mode = S(" browser ");
        a.ReportId = S("339");
        a.TableKey = a.TableKey2 = S(tableKey);
        a.Filter = S("班次ID = ?");
        a.FilterValues = {S("B'1")};
        return a;
    }
};

TEST_P(ReportWindow, ShowsTheCallersRowsOfTheCurrentPeriodWithTheirTotals)
{
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        QTableWidget* g = w.grid();
        // Three bills of the shift in this period; the other shift and the closed period stay out.
        EXPECT_EQ(w.dataRows(), 3);
        EXPECT_EQ(g->rowCount(), 5);
        EXPECT_EQ(w.windowTitle(), S("本班结帐单"));
        EXPECT_EQ(g->horizontalHeaderItem(columnOf(w, "实收金额"))->text(), S("实收金额"));
        const int total = 4;
        EXPECT_EQ(cell(g, 3, 0), QString());
        EXPECT_EQ(cell(g, total, 0), S("合计"));
        // Without a money format the totals are the plain numbers.
        EXPECT_EQ(cell(g, total, columnOf(w, "FIamt")), S("100"));
        EXPECT_EQ(cell(g, total, columnOf(w, "抹零")), S("0.5"));
        EXPECT_EQ(cell(g, total, columnOf(w, "实收金额")), S("99.5"));
        EXPECT_EQ(cell(g, total, columnOf(w, "台号")), QString());
        EXPECT_EQ(cell(g, rowOf(w, "FNum", S("0002")), columnOf(w, "FIamt")), S("60.25"));
        return int(QDialog::Accepted);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, S("BROWSER"));
    EXPECT_TRUE(args.Filter.isEmpty());
    EXPECT_TRUE(args.FilterValues.isEmpty());
}

// The handover opens the same report over the lines' key: the scheme reads its own bills, and
// a shift without bills shows one empty row and no totals.
TEST_P(ReportWindow, AnEmptyReportShowsOneEmptyRowAndNoTotals)
{
    ReportArgs args = shiftBills("SALESDETAIL");
    args.FilterValues = {S("无此班次")};
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 0);
        EXPECT_EQ(w.grid()->rowCount(), 1);
        EXPECT_EQ(w.query()->tableKey, S("SALES"));
        // The empty row is the current one, highlighted and selected across every column.
        QTableWidget* g = w.grid();
        EXPECT_EQ(g->currentRow(), 0);
        EXPECT_TRUE(g->selectionModel()->isRowSelected(0, {}));
        EXPECT_EQ(g->item(0, g->columnCount() - 1)->background().color().name(), S("#dbdffd"));
        // A double click on the empty row does nothing.
        doubleClick(w, 0);
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

TEST_P(ReportWindow, ChoosingABillHandsItBackInTheCaptionAndCloses)
{
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("347");
    args.TableKey = args.TableKey2 = S("SALES");
    args.Filter = S("FGroup = ?");
    args.FilterValues = {S("消费")};
    args.Action = S("选择单据");
    args.Caption = S("浏览结帐单记录");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.windowTitle(), S("单据浏览（浏览结帐单记录）"));
        EXPECT_EQ(w.dataRows(), 3);
        EXPECT_FALSE(action(w, "选择单据")->isVisible());
        doubleClick(w, rowOf(w, "FNum", S("0002")));
        EXPECT_FALSE(w.isVisible());
        return w.result();
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Caption, S("FPeriod=202612\r\nFGroup=消费\r\nFNum=0002"));
    EXPECT_TRUE(args.Action.isEmpty());
}

TEST_P(ReportWindow, ReverseCheckoutStartsOnlyForACheckoutBillOfThisPeriod)
{
    QStringList calls;
    SetReverseCheckoutOpener([&](const QString& period, const QString& group, const QString& num, QWidget*) {
        calls << period + u'|' + group + u'|' + num;
        // The bill form posts the refund: the report re-reads and shows it.
        use_->connection().exec(S("UPDATE ICSales SET FNote = '已反结帐' WHERE FGroup = '消费' AND FNum = ?"), {num});
        return true;
    });
    ReportArgs args = shiftBills();
    args.Action = S("反结帐");
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.windowTitle(), S("本班结帐单（反结帐）"));
        EXPECT_EQ(action(w, "调阅"), nullptr);
        QAction* reverse = action(w, "反结帐");
        EXPECT_EQ(reverse->text(), S("反结帐"));
        EXPECT_EQ(reverse->toolTip(), S("反结帐前台宾客结帐单"));
        // A refund bill is no checkout bill.
        w.grid()->setCurrentCell(rowOf(w, "FGroup", S("退消")), 0);
        reverse->trigger();
        doubleClick(w, rowOf(w, "FNum", S("0002")));
        // The totals row is no bill.
        w.grid()->setCurrentCell(w.dataRows() + 1, 0);
        reverse->trigger();
        return int(QDialog::Rejected);
    });
    script.message(S("只有顾客结帐单才能［反结帐］！"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(calls, QStringList{S("202612|消费|0002")});
    // Closing the window clears the word, as every report window does.
    EXPECT_TRUE(args.Action.isEmpty());
}

TEST_P(ReportWindow, ReverseCheckoutRefusesABillOfAClosedPeriodAndAReportOfNoBills)
{
    bool called = false;
    SetReverseCheckoutOpener([&](const QString&, const QString&, const QString&, QWidget*) { return called = true; });
    // The bill of 202611 shows once the account set's period says so; then the period moves on.
    ASSERT_TRUE(SetAisSetting(S("FCurrPeriod"), 202611));
    ReportArgs args = shiftBills();
    args.Action = S("反结帐");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 1);
        EXPECT_TRUE(SetAisSetting(S("FCurrPeriod"), 202612));
        doubleClick(w, 0);
        return int(QDialog::Rejected);
    });
    script.message(S("只有本会计期间的顾客结帐单才能［反结帐］！"));
    ReportArgs lines;
    lines.Mode = S("BROWSER");
    lines.ReportId = S("338");
    lines.TableKey = S("SALESDETAIL");
    lines.Action = S("反结帐");
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        doubleClick(w, 0);
        return int(QDialog::Rejected);
    });
    script.message(S("选择记录不是结帐单，不能使用［反结帐］功能！"));
    OpenReportWindow(args, nullptr);
    OpenReportWindow(lines, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(called);
}

// A report without the period, word and number columns hands no bill back and starts no reverse
// checkout; the totals row is no bill: nothing happens there, and the window stays open.
TEST_P(ReportWindow, BillPickAndReverseCheckoutRefuseARowWithoutItsBill)
{
    bool reversed = false;
    SetReverseCheckoutOpener([&](const QString&, const QString&, const QString&, QWidget*) { return reversed = true; });
    ReportArgs items = shiftBills("SALESDETAIL");
    items.ReportId = S("338");
    items.Action = S("选择单据");
    items.Caption = S("浏览结帐单记录");
    ReportArgs days;
    days.Mode = S("BROWSER");
    days.ReportId = S("100");
    days.TableKey = S("SALES");
    days.Action = S("反结帐");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 2);
        doubleClick(w, w.dataRows() + 1);  // the totals row: nothing
        doubleClick(w, 0);
        EXPECT_TRUE(w.isVisible());
        return int(QDialog::Rejected);
    });
    script.message(S("选择单据报表中无期间、单字、单号列，无法进行操作！"));
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_GE(w.dataRows(), 1);
        doubleClick(w, 0);
        EXPECT_TRUE(w.isVisible());
        return int(QDialog::Rejected);
    });
    script.message(S("选择单据报表中无期间、单字、单号列，无法进行操作！"));
    OpenReportWindow(items, nullptr);
    OpenReportWindow(days, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(items.Caption, S("浏览结帐单记录"));
    EXPECT_FALSE(reversed);
}

TEST_P(ReportWindow, OpeningTheBillBehindARowGoesToTheFormRegisteredForTheTableKey)
{
    QStringList opened;
    SetReportBillOpener(S("sales"), [&](const QString& p, const QString& g, const QString& n, QWidget*) { opened << p + g + n; });
    ReportArgs args = shiftBills();
    ReportArgs desks;
    desks.Mode = S("BROWSER");
    desks.ReportId = S("308");
    desks.TableKey = S("mmdesk");
    use_->connection().exec(S("INSERT INTO MMDesk (台号, 名称, 押金) VALUES ('A01', '王', 50)"));
    // A word that is no bill kind of the sales form is refused, never opened as another kind.
    bill(6, 202612, "怪", "0008", "B'1", "1", "0", "A09");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        doubleClick(w, rowOf(w, "FNum", S("0001")));
        doubleClick(w, rowOf(w, "FGroup", S("怪")));
        return int(QDialog::Rejected);
    });
    script.message(S("单字“怪”不是本报表可调阅的单据"));
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.windowTitle(), S("手牌信息"));
        EXPECT_EQ(cell(w.grid(), 2, columnOf(w, "押金")), S("50"));
        // A table of no bills: nothing opens, nothing is said.
        action(w, "调阅")->trigger();
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    OpenReportWindow(desks, nullptr);
    SetReportBillOpener(S("SALES"), {});
    EXPECT_TRUE(script.finished());
    // 消费 0001 and 退消 0001 share the number: the row double-clicked is the first of them.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0] == S("202612消费0001") || opened[0] == S("202612退消0001")) << opened[0].toStdString();
}

// The lists print through this window: each list's report opens on the list's kind with its
// built-in definition; a report id without one offers the designer on the kind's table, and closes
// when it is cancelled.
TEST_P(ReportWindow, TheListsReportsOpenOnTheirKinds)
{
    Connection& c = use_->connection();
    c.exec(S("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('001', '总仓')"));
    c.exec(S("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('01', '阿美', '技师'), ('02', '小杰', '服务生'), ('03', '阿丽', '技师')"));
    std::deque<ReportArgs> records;  // each window keeps its record for its life
    const auto open = [&records](const char* id, const char* kind) {
        ReportArgs& a = records.emplace_back();
        a.Mode = S("BROWSER");
        a.ReportId = S(id);
        a.TableKey = a.TableKey2 = S(kind);
        auto w = std::make_unique<FrmReportClone>(a);
        EXPECT_TRUE(w->load()) << id;
        EXPECT_NE(a.Mode, S("ERROR")) << id;
        return w;
    };
    const std::pair<const char*, const char*> lists[] = {
        {"300", "MMGOODS"}, {"301", "MMCUST"},    {"302", "MMCLIENT"},  {"303", "MMDEPT"},    {"304", "MMSTORAGE"},
        {"305", "MMCLASS1"}, {"306", "MMCLASS2"}, {"307", "MMEMPLOYEE"}, {"309", "MMSERVICES"}, {"311", "STOCK"},
        {"315", "GOODS_STOCK"}, {"318", "GY_SYSTEM"}, {"328", "MMCARDTYPE"}, {"331", "GY_JS"}, {"332", "GY_FWS"},
        {"333", "GY_YYY"}, {"336", "POS"}, {"308", "MMDESK"}, {"312", "MMGOODS"}, {"319", "MMGOODS"}};
    for (const auto& [id, kind] : lists) {
        const auto w = open(id, kind);
        ASSERT_TRUE(w->query()) << id;
        EXPECT_GT(w->query()->columns.size(), 1) << id;
    }
    const auto storages = open("304", "MMSTORAGE");
    EXPECT_EQ(storages->windowTitle(), S("仓库"));
    EXPECT_EQ(storages->query()->columns[1].caption, S("名称"));
    EXPECT_EQ(cell(storages->grid(), 0, 1), S("总仓"));
    const auto technicians = open("331", "GY_JS");
    ASSERT_EQ(technicians->dataRows(), 2);
    EXPECT_EQ(cell(technicians->grid(), 1, 1), S("阿丽"));
    // An id without a definition: no message, the designer on the kind's table; cancelled, the
    // window does not open.
    DialogScript script;
    script.form([](QDialog& d) {
        auto& wizard = static_cast<reports::DlgCtSQL&>(d);
        EXPECT_EQ(wizard.queryTableKey(), S("MMSTORAGE"));
        EXPECT_FALSE(wizard.conditionMode());
        return int(QDialog::Rejected);
    });
    ReportArgs plain;
    plain.Mode = S("BROWSER");
    plain.ReportId = S("4998");
    plain.TableKey = plain.TableKey2 = S("MMSTORAGE");
    FrmReportClone w(plain);
    EXPECT_FALSE(w.load());
    EXPECT_EQ(plain.Mode, S("ERROR"));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownMessages.isEmpty());
}

TEST_P(ReportWindow, RefusesToOpenOnATableKeyOutsideTheSchemaOrAMismatchedFilter)
{
    struct Case {
        const char* id;
        const char* tableKey;
        const char* filter;
        int values;
        const char* message;
    };
    const Case cases[] = {
        {"999", "NoSuchView", "", 0, "报表数据表“NoSuchView”不存在！"},
        {"999", "Sales WHERE 1=1; DROP TABLE ICSales", "", 0, "不存在"},
        {"339", "SALES x", "", 0, "不存在"},
        {"339", "SALES", "班次ID = ? AND FGroup = ?", 1, "报表条件的参数个数不符！"},
    };
    for (const Case& k : cases) {
        ReportArgs args;
        args.Mode = S("BROWSER");
        args.ReportId = S(k.id);
        args.TableKey = S(k.tableKey);
        args.Filter = S(k.filter);
        for (int i = 0; i < k.values; ++i) args.FilterValues << S("B'1");
        DialogScript script;
        script.message(S(k.message));
        OpenReportWindow(args, nullptr);
        EXPECT_TRUE(script.finished()) << k.tableKey;
        EXPECT_EQ(script.shownMessages.value(0).title, S("数据报表"));
        EXPECT_EQ(args.Mode, S("ERROR")) << k.tableKey;
    }
    EXPECT_EQ(use_->connection().scalar(S("SELECT COUNT(*) FROM ICSales")).toInt(), 5);
}

TEST_P(ReportWindow, ExportWritesTheRowsAndPreviewLaysOutTheTotals)
{
    const QString file = home_->filePath(S("本班结帐单.xlsx"));
    printOnWidePaper();
    ReportArgs args = shiftBills();
    print::PrintCapture capture;
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        action(w, "导出")->trigger();
        action(w, "预览")->trigger();
        return int(QDialog::Rejected);
    });
    script.saveFile(file);
    script.message(S("报表导出完成。"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(script.shownFileDialogs.value(0).contains(S("|本班结帐单|")));
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QString page = capture.pageJobs[0].text();
    EXPECT_TRUE(page.contains(S("本班结帐单"))) << page.toStdString();
    EXPECT_EQ(capture.pageJobs[0].pages.size(), 1);
    EXPECT_TRUE(page.contains(S("第 1 页  共 1 页"))) << page.toStdString();
    EXPECT_TRUE(page.contains(S("实收金额"))) << page.toStdString();
    EXPECT_TRUE(page.contains(S("合计")));
    EXPECT_TRUE(page.contains(S("99.50")));
    EXPECT_TRUE(page.contains(S("操作员：小林")));
}

// A report without rows has no first row to copy: the export says so, answers no and leaves an
// earlier file of the same name as it was.
TEST_P(ReportWindow, ExportingAnEmptyReportFailsAndWritesNothing)
{
    const QString file = home_->filePath(S("本班结帐单.xlsx"));
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    ReportArgs args = shiftBills();
    args.FilterValues = {S("no such shift")};
    DialogScript script;
    script.form([](QDialog& d) {
        action(static_cast<FrmReportClone&>(d), "导出")->trigger();
        return int(QDialog::Rejected);
    });
    script.saveFile(file);
    script.message(S("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。3021"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, S("BOF 或 EOF 中有一个是“真”，或者当前记录已被删除。3021"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

// 打印 asks the page settings first and prints only after 确定; a stored style other than the
// plain report prints nothing.
TEST_P(ReportWindow, PrintAsksThePageSettingsFirstAndKeepsToThePlainStyle)
{
    print::PrintCapture capture;
    printOnWidePaper();
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        action(w, "打印")->trigger();
        action(w, "打印")->trigger();
        return int(QDialog::Rejected);
    });
    script.form([](QDialog& d) {
        d.findChild<QPushButton*>(S("Cmd_0"))->click();
        return d.result();
    });
    script.form([](QDialog& d) {
        d.reject();
        return d.result();
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(capture.pageJobs.size(), 1);
    EXPECT_TRUE(capture.pageJobs[0].text().contains(S("本班结帐单")));

    // Only the word itself names the plain style: an empty or padded one is no style either.
    for (const char* style : {"DR=58mm", "DR=", "DR= 普通报表 "}) {
        SavePrintSettings(use_->connection(), S("339"), S(style));
        args = shiftBills();
        script.form([](QDialog& d) {
            action(static_cast<FrmReportClone&>(d), "预览")->trigger();
            return int(QDialog::Rejected);
        });
        script.message(S("指定报表打印模式不存在！"));
        OpenReportWindow(args, nullptr);
        EXPECT_TRUE(script.finished()) << style;
        EXPECT_EQ(capture.pageJobs.size(), 1) << style;
    }
}

// Each time the report is built anew it reads the report's print settings again: what another
// window of the report stored since is the one printed.
TEST_P(ReportWindow, ABuiltReportPrintsWithThePrintSettingsStoredLast)
{
    print::PrintCapture capture;
    printOnWidePaper();
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        SavePrintSettings(use_->connection(), S("339"), S("DR=58mm"));
        action(w, "期间")->trigger();
        action(w, "预览")->trigger();
        return int(QDialog::Rejected);
    });
    script.form([](QDialog& d) {
        auto& p = static_cast<DlgPeriodSelect&>(d);
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
        return p.result();
    });
    script.message(S("指定报表打印模式不存在！"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(capture.pageJobs.isEmpty());
}

// The window's slot: claimed in the account set when it opens, its copy of the definition written
// by the condition entry and shown from then on, and both gone when it closes.
TEST_P(ReportWindow, ConditionsGoToTheWindowsSlotWhichClosingClears)
{
    Connection& c = use_->connection();
    // The window creates no stored object in the shared database.
    const QString objects = engine() == Engine::SQLite ? S("SELECT COUNT(*) FROM sqlite_master")
                                                        : S("SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace");
    const int before = c.scalar(objects).toInt();
    ReportArgs args = shiftBills();
    int slot = 0;
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        slot = w.slotId();
        EXPECT_GE(slot, reports::kFirstReportSlot);
        EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot WHERE FSlotID = ?"), {slot}).toInt(), 1);
        EXPECT_EQ(w.dataRows(), 3);
        action(w, "条件")->trigger();
        // The report shows the slot's copy: the condition entered, the report's own rows untouched.
        EXPECT_EQ(w.schemeId(), slot);
        EXPECT_EQ(w.dataRows(), 1);
        EXPECT_EQ(cell(w.grid(), 0, columnOf(w, "FNum")), S("0001"));
        EXPECT_EQ(ReadReportDefinition(c, 339).general.size(), 0);
        EXPECT_EQ(c.scalar(objects).toInt(), before);
        // The second entry starts from the copy.
        action(w, "条件")->trigger();
        return int(QDialog::Rejected);
    });
    script.form([](QDialog& d) {
        auto& q = static_cast<DlgCtSQL&>(d);
        EXPECT_TRUE(q.conditionMode());
        QTableWidget* g = q.conditionGrid(1);
        // The field is chosen in its list, which makes the new row a condition.
        q.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&q));
        g->setCurrentCell(0, 1);
        auto* field = g->viewport()->findChild<QComboBox*>(S("cellEditor"));
        EXPECT_TRUE(field);
        if (!field) return int(QDialog::Rejected);
        field->setCurrentIndex(field->findText(S("手牌号")));
        Q_EMIT field->activated(field->currentIndex());
        g->setCurrentItem(nullptr);
        g->setItem(0, 2, new QTableWidgetItem(S("LIKE")));
        g->setItem(0, 3, new QTableWidgetItem(S("*01")));
        q.okButton()->click();
        return q.result();
    });
    script.form([&](QDialog& d) {
        auto& q = static_cast<DlgCtSQL&>(d);
        EXPECT_EQ(q.windowTitle().section(S("报表ID："), 1), QString::number(slot));
        EXPECT_EQ(q.conditionGrid(1)->item(0, 3)->text(), S("*01"));
        q.cancelButton()->click();
        return q.result();
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot")).toInt(), 0);
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID = ?"), {slot}).toInt(), 0);
}

// Condition values compare as they are written: a date and time is its instant (a range up to
// 23:59 ends there), a date field holds days (a time typed with the date stands for its day), a
// typed % or _ in a LIKE value is a wildcard, and a computed field whose expression cannot be read
// stops the report with the reason.
TEST_P(ReportWindow, ConditionValuesCompareAsWritten)
{
    Connection& c = use_->connection();
    c.exec(S("UPDATE ICSales SET FDate = '2026-12-16 09:30' WHERE FSerialNum = 1"));
    c.exec(S("UPDATE ICSales SET FDate = '2026-12-16 23:59:30' WHERE FSerialNum = 2"));
    c.exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, Expression, FSerial) "
             "VALUES ('SALES', '坏字段', 'Bad', 200, '[FNum] + sleep(1)', 99)"));
    c.exec(S("INSERT INTO ICRuku (FSerialNum, FPeriod, FGroup, FNum, FDate) VALUES "
             "(1, 202612, '入', 'R1', '2026-12-16'), (2, 202612, '入', 'R2', '2026-12-17')"));
    const struct {
        const char* field;
        const char* symbol;
        const char* value;
        const char* rows;  // the bills shown by number, or the message
        const char* table = "SALES";
    } cases[] = {
        {"结帐时间", "范围", "2026-12-16 09:30 至 2026-12-16 23:59", "0001 0001 0003"},
        {"结帐时间", "=", "2026-12-16 09:30", "0001"},
        {"结帐时间", ">", "2026-12-16 18:00", "0002"},
        {"手牌号", "LIKE", "%1", "0001"},
        {"手牌号", "LIKE", "A_2", "0001 0002"},
        {"坏字段", "=", "x", "字段输出表达式错误：\r\n不支持的函数：sleep"},
        {"日期", "=", "2026-12-16 10:30", "R1", "RUKU"},
        {"日期", ">", "2026-12-16 10:30", "R2", "RUKU"},
        {"日期", "范围", "2026-12-16 23:00 至 2026-12-17 01:00", "R1 R2", "RUKU"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        WriteReportDefinition(c, 462, ReportDefinition{S("条件"), 0, S(k.table), {}, {}, {},
                                                       {{S(k.field), S(k.symbol), S(k.value), {}}},
                                                       {{S("单号"), S("单号"), {}, S("升序"), S("Yes")}}});
        ReportArgs args;
        args.Mode = S("BROWSER");
        args.ReportId = S("462");
        DialogScript script;
        QString shown;
        if (QString(S(k.rows)).startsWith(S("字段"))) {
            script.message(S(k.rows));
            script.form([](QDialog& d) { return int(QDialog::Rejected); });
        } else {
            script.form([&shown](QDialog& d) {
                auto& w = static_cast<FrmReportClone&>(d);
                QStringList rows;
                for (int r = 0; r < w.dataRows(); ++r) rows << cell(w.grid(), r, columnOf(w, "FNum"));
                shown = rows.join(u' ');
                return int(QDialog::Rejected);
            });
        }
        OpenReportWindow(args, nullptr);
        EXPECT_TRUE(script.finished());
        const bool refused = QString(S(k.rows)).startsWith(S("字段"));
        EXPECT_EQ(refused ? script.shownMessages.value(0).text : shown, S(k.rows));
    }
}

// A report that cannot be built shows why and opens the designer; cancelling it closes quietly.
TEST_P(ReportWindow, AReportThatCannotBeBuiltOpensTheDesigner)
{
    WriteReportDefinition(use_->connection(), 461, ReportDefinition{S("无输出"), 0, S("SALES"), {}, {}, {}, {}, {}});
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("461");
    DialogScript script;
    script.message(S("查询方案未指定输出字段。"));
    script.form([](QDialog& d) {
        auto& q = static_cast<DlgCtSQL&>(d);
        EXPECT_FALSE(q.conditionMode());
        EXPECT_EQ(q.titleBox()->text(), S("无输出"));
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(0).title, S("查询导向"));
    EXPECT_EQ(args.Mode, S("ERROR"));
    EXPECT_EQ(use_->connection().scalar(S("SELECT COUNT(*) FROM MMReportSlot")).toInt(), 0);
}

// A report built anew shows money in the decimals the account-set settings give at that moment,
// also when they were changed since the window opened.
TEST_P(ReportWindow, ARebuiltReportShowsMoneyInTheDecimalsSetSince)
{
    ASSERT_TRUE(SetAisSetting(S("FDecimalJE"), 2));
    WriteReportDefinition(use_->connection(), 462,
                          ReportDefinition{S("实收"), 0, S("SALES"), {}, {}, {}, {}, {{S("单号"), S("单号"), {}, S("升序"), S("Yes")},
                                                                                      {S("实收"), S("实收金额"), {}, {}, S("Yes")}}});
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("462");
    QStringList shown;
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        shown << cell(w.grid(), 0, 1);
        EXPECT_TRUE(SetAisSetting(S("FDecimalJE"), 3));
        action(w, "期间")->trigger();
        shown << cell(w.grid(), 0, 1);
        return int(QDialog::Rejected);
    });
    script.form(acceptPeriod);
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(shown, (QStringList{S("99.50"), S("99.500")}));
}

// 今天 is the day the report is built: a window left open past midnight reads the new day.
TEST_P(ReportWindow, ARebuiltReportReadsTodayAnew)
{
    WriteReportDefinition(use_->connection(), 463,
                          ReportDefinition{S("今天"), 0, S("SALES"), {}, {}, {{S("结帐时间"), S("="), S("今天"), {}}}, {},
                                           {{S("单号"), S("单号"), {}, S("升序"), S("Yes")}}});
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("463");
    QList<int> rows;
    ReportDay = [] { return QDate(2026, 12, 16); };
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        rows << w.dataRows();
        ReportDay = [] { return QDate(2026, 12, 17); };
        action(w, "期间")->trigger();
        rows << w.dataRows();
        return int(QDialog::Rejected);
    });
    script.form(acceptPeriod);
    OpenReportWindow(args, nullptr);
    ReportDay = [] { return QDate::currentDate(); };
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(rows, (QList<int>{4, 0}));
}

// The period command runs the report for the period and comparison chosen; 刷新 keeps the totals
// right however often it runs, and shows what was posted meanwhile.
TEST_P(ReportWindow, PeriodAndRefreshKeepTheTotalsOfTheRowsShown)
{
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int received = columnOf(w, "实收金额");
        action(w, "期间")->trigger();
        EXPECT_EQ(w.periodCompare(), S("小于"));
        EXPECT_EQ(w.dataRows(), 1);
        EXPECT_EQ(cell(w.grid(), 2, received), S("777"));
        action(w, "期间")->trigger();
        EXPECT_EQ(w.dataRows(), 3);
        for (int i = 0; i < 3; ++i) {
            action(w, "刷新")->trigger();
            EXPECT_EQ(cell(w.grid(), 4, received), S("99.5"));
        }
        bill(6, 202612, "消费", "0005", "B'1", "10", "0", "A05");
        w.grid()->setCurrentCell(2, 0);
        action(w, "刷新")->trigger();
        EXPECT_EQ(w.dataRows(), 4);
        EXPECT_EQ(cell(w.grid(), 5, received), S("109.5"));
        // 刷新 keeps the row current; a report built anew stands on its totals row, selected across
        // all columns, which 刷新 takes back to the first row.
        EXPECT_EQ(w.grid()->currentRow(), 2);
        action(w, "期间")->trigger();
        EXPECT_EQ(w.grid()->currentRow(), 5);
        EXPECT_EQ(w.grid()->selectedItems().size(), w.grid()->columnCount());
        action(w, "刷新")->trigger();
        EXPECT_EQ(w.grid()->currentRow(), 0);
        return int(QDialog::Rejected);
    });
    script.form([](QDialog& d) {
        auto& p = static_cast<DlgPeriodSelect&>(d);
        p.compareBox()->setCurrentText(S("小于"));
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
        return p.result();
    });
    script.form([](QDialog& d) {
        auto& p = static_cast<DlgPeriodSelect&>(d);
        EXPECT_EQ(p.compareBox()->currentText(), S("小于"));
        p.compareBox()->setCurrentText(S("等于"));
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
        return p.result();
    });
    script.form([](QDialog& d) {
        auto& p = static_cast<DlgPeriodSelect&>(d);
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
        return p.result();
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

// 刷新 runs the rows again and leaves the columns as wide as the user has dragged them; a report
// built anew takes its stored widths.
TEST_P(ReportWindow, RefreshKeepsTheColumnWidthsTheUserSet)
{
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int received = columnOf(w, "实收金额");
        const int stored = w.grid()->columnWidth(received);
        w.grid()->horizontalHeader()->resizeSection(received, stored + 40);
        action(w, "刷新")->trigger();
        EXPECT_EQ(w.grid()->columnWidth(received), stored + 40);
        action(w, "期间")->trigger();
        EXPECT_EQ(w.grid()->columnWidth(received), stored);
        return int(QDialog::Rejected);
    });
    script.form([](QDialog& d) {
        auto& p = static_cast<DlgPeriodSelect&>(d);
        QTest::mouseClick(p.okButton(), Qt::LeftButton);
        return p.result();
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

// Ten windows of one program at most; a slot another program left behind when it died is cleared
// with its copy; the back office's window tests the report's right, the free-standing one none.
TEST_P(ReportWindow, SlotsRightsAndTheChildWindow)
{
    Connection& c = use_->connection();
    c.exec(S("INSERT INTO MMReportSlot (FSlotID, FHost, FPid, FStarted) VALUES (?, ?, 999999, 'gone/1')"),
           {reports::kFirstReportSlot, QSysInfo::machineHostName()});
    WriteReportDefinition(c, reports::kFirstReportSlot, ReportDefinition{S("旧副本"), 0, S("SALES"), {}, {}, {}, {}, {}});
    std::vector<std::unique_ptr<ReportArgs>> records;
    std::vector<std::unique_ptr<FrmReportClone>> windows;
    for (int i = 0; i < 10; ++i) {
        records.push_back(std::make_unique<ReportArgs>(shiftBills()));
        records.back()->Mode = S("OPEN");
        windows.push_back(std::make_unique<FrmReportClone>(*records.back()));
        ASSERT_TRUE(windows.back()->load());
    }
    EXPECT_EQ(windows[0]->slotId(), reports::kFirstReportSlot);
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID = ?"), {reports::kFirstReportSlot}).toInt(), 0);
    ReportArgs eleventh = shiftBills();
    DialogScript script;
    script.message(S("没有足够的资源再运行报表程序。"));
    OpenReportWindow(eleventh, nullptr);
    EXPECT_EQ(eleventh.Mode, S("ERROR"));
    const int freed = windows[3]->slotId();
    windows[3].reset();
    ReportArgs again = shiftBills();
    again.Mode = S("OPEN");
    FrmReportClone next(again);
    ASSERT_TRUE(next.load());
    EXPECT_EQ(next.slotId(), freed);
    windows.clear();

    // The child window: the right RP and the id, then the report in a window of its own.
    InstallReportWindow(true);
    G().OperatorRights = S("RP401=T");
    script.message(S("您无“使用本报表”权限！"));
    EXPECT_EQ(OpenReportChild(S("BROWSER"), 339), false);
    FrmReportClone* child = OpenReportChildWindow(S("BROWSER"), 401);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->form(), FrmReportClone::Form::Child);
    EXPECT_EQ(child->windowTitle(), S("销售明细"));
    EXPECT_TRUE(action(*child, "剪切")->isVisible());
    QPointer<FrmReportClone> alive(child);
    QTest::keyClick(child, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(script.finished());
    SetReportChildOpener({});
}

// A workstation killed while its report window is open (its connection dropped, nothing closed)
// leaves its slot and copy behind; the next window another workstation opens clears them, and once
// that one closes nothing is left.
TEST_P(ReportWindow, AKilledWorkstationsSlotIsClearedByTheNextWindow)
{
    const int objectsBefore = storedObjects();
    use_.reset();  // the killed workstation opens its own connection
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Connection c;
        if (!c.open(accountSet_).isEmpty()) _exit(3);
        int slot = 0;
        try {
            slot = reports::ClaimReportSlot(c, S("9"));
            ReportDefinition copy = ReadReportDefinition(c, 339);
            copy.general = {{S("班次"), S("="), S("B2"), {}}};
            WriteReportDefinition(c, slot, copy);
        } catch (const DbError&) {
            _exit(4);
        }
        const ssize_t written = write(pipeEnds[1], &slot, sizeof slot);
        Q_UNUSED(written);
        raise(SIGKILL);
    }
    close(pipeEnds[1]);
    int dead = 0;
    ASSERT_EQ(read(pipeEnds[0], &dead, sizeof dead), ssize_t(sizeof dead));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    use_ = std::make_unique<AisUse>(false);
    Connection& c = use_->connection();
    ASSERT_GE(dead, reports::kFirstReportSlot);
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot WHERE FSlotID = ?"), {dead}).toInt(), 1);
    EXPECT_GT(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID = ?"), {dead}).toInt(), 0);

    ReportArgs args = shiftBills();
    {
        FrmReportClone w(args);
        ASSERT_TRUE(w.load());
        EXPECT_EQ(w.dataRows(), 3);  // its own report, not the dead copy's
        EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot")).toInt(), 1);
        EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID BETWEEN ? AND ?"),
                           {reports::kFirstReportSlot, reports::kLastReportSlot})
                      .toInt(),
                  0);
    }
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMReportSlot")).toInt(), 0);
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM OUTINI WHERE ID BETWEEN ? AND ?"), {reports::kFirstReportSlot, reports::kLastReportSlot})
                  .toInt(),
              0);
    EXPECT_EQ(storedObjects(), objectsBefore);
}

// A report of 35 columns: only the template's 30 column slots print, so with every column shown
// the print stops with the report's message and shows nothing; with the last five hidden the 30
// print side by side on one page with their totals, in the preview and in the PDF.
TEST_P(ReportWindow, OnlyThirtyColumnsPrint)
{
    Connection& c = use_->connection();
    ReportDefinition d{S("宽报表"), 600, S("SALES"), {}, {}, {}, {}, {}};
    for (int i = 0; i < 35; ++i)
        d.columns.append({QStringLiteral("列%1").arg(i + 1), i % 2 ? S("实收金额") : S("单号"), {}, i == 0 ? S("升序") : QString(), S("Yes"),
                          i % 2 ? S("合计") : QString(), 500});
    WriteReportDefinition(c, 460, d);
    SavePrintSettings(c, S("460"), S("XJ3=8\r\nMRPRN=F\r\nW=1000\r\nH=297"));
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("460");
    const QString file = home_->filePath(S("宽报表.pdf"));
    std::optional<print::PrintCapture> capture(std::in_place);
    QList<print::PageDocument> previews;
    DialogScript script;
    script.form([&](QDialog& w) {
        auto& form = static_cast<FrmReportClone&>(w);
        action(form, "预览")->trigger();
        EXPECT_TRUE(capture->pageJobs.isEmpty());
        for (int col = 30; col < 35; ++col) form.grid()->setColumnHidden(col, true);
        action(form, "预览")->trigger();
        previews = capture->pageJobs;
        capture.reset();  // the PDF is written for real
        action(form, "PDF")->trigger();
        return int(QDialog::Rejected);
    });
    script.message(S("程序在执行刷新过程中发生错误！\r\n下标越界"));
    script.saveFile(file);
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, S("报表"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Information);
    ASSERT_EQ(previews.size(), 1);
    const print::PageDocument& doc = previews[0];
    ASSERT_EQ(doc.pages.size(), 1);
    const QString all = doc.text();
    // The column titles stand in boxes as high as the definition's header row.
    ASSERT_FALSE(doc.pageBoxes(0).isEmpty());
    EXPECT_EQ(doc.pageBoxes(0).first().boxHeight, 600);
    for (int i = 1; i <= 30; ++i) EXPECT_TRUE(all.contains(QStringLiteral("列%1").arg(i))) << i;
    EXPECT_FALSE(all.contains(S("列31")));
    EXPECT_TRUE(all.contains(S("1098.5"))) << all.toStdString();
    EXPECT_TRUE(all.contains(S("合计")));
    EXPECT_GT(QFileInfo(file).size(), 1000);

    // The PDF reads back: the columns, the totals and the page number.
    QProcess extract;
    extract.start(S("pdftotext"), {S("-layout"), file, S("-")});
    ASSERT_TRUE(extract.waitForFinished());
    // Fonts may map ideographs to their radical forms; compatibility normalisation folds them back.
    const QString pdf = QString::fromUtf8(extract.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (int i = 1; i <= 30; ++i) EXPECT_TRUE(pdf.contains(QStringLiteral("列%1").arg(i))) << i;
    EXPECT_TRUE(pdf.contains(S("1098.5"))) << pdf.toStdString();
    // (页 may come back as its radical form, which no normalisation folds.)
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("第\\s*1\\s*\\S\\s+共\\s*1\\s*\\S")))) << pdf.toStdString();
}

// Money totals take the account set's money format, in the grid, after any number of 刷新 and
// on the printed page.
TEST_P(ReportWindow, MoneyTotalsTakeTheMoneyFormatThroughRefreshAndPrint)
{
    ASSERT_TRUE(SetAisSetting(S("FCurrencyFormat"), S("￥#,##0.00")));
    bill(6, 202612, "消费", "0005", "B'1", "1000", "0", "A05");
    printOnWidePaper();
    print::PrintCapture capture;
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int received = columnOf(w, "实收金额"), total = w.dataRows() + 1;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(cell(w.grid(), total, received), S("￥1,099.50")) << i;
            EXPECT_EQ(cell(w.grid(), total, columnOf(w, "抹零")), S("￥0.50")) << i;
            EXPECT_EQ(cell(w.grid(), total, 0), S("合计")) << i;
            // The rows keep their own numbers.
            EXPECT_EQ(cell(w.grid(), rowOf(w, "FNum", S("0005")), received), S("1000.00")) << i;
            // Numbers right, texts left, the totals' word centred.
            const int row = rowOf(w, "FNum", S("0005"));
            EXPECT_EQ(w.grid()->item(row, received)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
            EXPECT_EQ(w.grid()->item(row, columnOf(w, "台号"))->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            EXPECT_EQ(w.grid()->item(row, columnOf(w, "FNum"))->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
            EXPECT_EQ(w.grid()->item(total, 0)->textAlignment(), int(Qt::AlignCenter));
            action(w, "刷新")->trigger();
        }
        action(w, "预览")->trigger();
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(capture.pageJobs.size(), 1);
    EXPECT_TRUE(capture.pageJobs[0].text().contains(S("￥1,099.50"))) << capture.pageJobs[0].text().toStdString();
}

// A money column the money format does not reach shows its values as they are: the money field of
// a report set to FORMAT-CURRENCY=F as its plain number, a text column summed into the totals as
// its text.
TEST_P(ReportWindow, MoneyColumnsOutsideTheMoneyFormatShowTheirValues)
{
    WriteReportDefinition(use_->connection(), 465,
                          ReportDefinition{S("不格式化"), 0, S("SALES"), S("FORMAT-CURRENCY=F"), {}, {}, {},
                                           {{S("单号"), S("单号"), {}, S("升序"), S("Yes")},
                                            {S("实收"), S("实收金额"), {}, {}, S("Yes"), S("合计")},
                                            {S("手牌"), S("手牌号"), {}, {}, S("Yes"), S("合计")}}});
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("465");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int row = rowOf(w, "FNum", S("0001")), total = w.dataRows() + 1;
        EXPECT_EQ(cell(w.grid(), row, 1), S("99.5"));
        EXPECT_EQ(cell(w.grid(), row, 2), S("A01"));
        EXPECT_EQ(cell(w.grid(), total, 1), S("1098.5"));
        EXPECT_EQ(cell(w.grid(), total, 2), S("0"));
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

// Columns of the codes the grid sets no alignment for stand as their values go, numbers right and
// texts left (a period right, a bill number typed as text left); a column with a total stands right
// whatever its code (the bill numbers summed).
TEST_P(ReportWindow, ColumnsOfOtherCodesStandByTheirValuesAndTotalledColumnsRight)
{
    WriteReportDefinition(use_->connection(), 466,
                          ReportDefinition{S("对齐"), 0, S("SALES"), {}, {}, {}, {},
                                           {{S("台号"), S("手牌号"), {}, S("升序"), S("Yes")},
                                            {S("期间"), S("期间"), {}, {}, S("Yes")},
                                            {S("单号"), S("单号"), {}, {}, S("Yes"), S("合计")},
                                            {S("实收"), S("实收金额"), {}, {}, S("Yes"), S("合计")}}});
    ReportArgs args;
    args.Mode = S("BROWSER");
    args.ReportId = S("466");
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int row = rowOf(w, "FNum", S("0001")), total = w.dataRows() + 1;
        const int desk = columnOf(w, "台号"), period = columnOf(w, "FPeriod"), num = columnOf(w, "FNum"),
                  received = columnOf(w, "实收金额");
        EXPECT_GE(std::min({desk, period, num, received}), 0);
        if (std::min({desk, period, num, received}) < 0) return int(QDialog::Rejected);
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter), right = int(Qt::AlignRight | Qt::AlignVCenter);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(cell(w.grid(), row, period), S("202612"));
            EXPECT_EQ(w.grid()->item(row, desk)->textAlignment(), left) << i;
            EXPECT_EQ(w.grid()->item(row, period)->textAlignment(), right) << i;
            EXPECT_FALSE(cell(w.grid(), total, num).isEmpty());
            EXPECT_EQ(w.grid()->item(row, num)->textAlignment(), right) << i;
            EXPECT_EQ(w.grid()->item(total, num)->textAlignment(), right) << i;
            EXPECT_EQ(w.grid()->item(row, received)->textAlignment(), right) << i;
            action(w, "刷新")->trigger();
        }
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

// The back office's window shows the wait box while its report is built, the free-standing one
// does not; both show it while the rows are exported, and close it before saying they are done.
TEST_P(ReportWindow, WaitBoxesWhileBuildingAndExporting)
{
    QStringList waits;
    ui::setWaitShower([&](const QString& text) -> std::function<void()> {
        waits << S("+") + text;
        return [&] { waits << S("-"); };
    });
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { ui::setWaitShower({}); });
    DialogScript script;
    QPointer<FrmReportClone> child = OpenReportChildWindow(S("BROWSER"), 339);
    ASSERT_TRUE(child);
    EXPECT_EQ(waits, QStringList({S("+正在生成报表数据，请稍等..."), S("-")}));
    child->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(child);

    waits.clear();
    const QString file = home_->filePath(S("本班结帐单.xlsx"));
    ReportArgs args = shiftBills();
    script.form([&](QDialog& d) {
        EXPECT_TRUE(waits.isEmpty());
        action(static_cast<FrmReportClone&>(d), "导出")->trigger();
        return int(QDialog::Rejected);
    });
    script.saveFile(file);
    script.message(S("报表导出完成。"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(waits, QStringList({S("+正在进行数据导出，请稍等......"), S("-")}));
}

// A print that fails, whatever the cause, says the paper is smaller than the print: a file that
// cannot be written, and a report wider than the paper (A4 at 6 points), which is not narrowed to
// fit and shows no preview either.
TEST_P(ReportWindow, AFailedPrintSaysThePaperIsTooSmall)
{
    printOnWidePaper();
    ReportArgs args = shiftBills();
    DialogScript script;
    // A file that cannot be written says so, as the stock summary's PDF does: the paper is not to blame.
    script.form([](QDialog& d) {
        action(static_cast<FrmReportClone&>(d), "PDF")->trigger();
        return int(QDialog::Rejected);
    });
    script.saveFile(S("/no-such-folder/本班结帐单.pdf"));
    script.message(S("无法写入 /no-such-folder/本班结帐单.pdf"));
    OpenReportWindow(args, nullptr);
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_FALSE(script.shownMessages[0].text.contains(S("指定纸张"))) << script.shownMessages[0].text.toStdString();
    script.shownMessages.clear();

    SavePrintSettings(use_->connection(), S("339"), S("YBT3=6\r\nMRPRN=F\r\nO=1\r\nW=210\r\nH=297"));
    print::PrintCapture capture;
    args = shiftBills();
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        action(w, "预览")->trigger();
        action(w, "PDF")->trigger();
        return int(QDialog::Rejected);
    });
    script.saveFile(home_->filePath(S("本班结帐单.pdf")));
    script.message(S("指定纸张小于实际打印尺寸！"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    EXPECT_FALSE(QFile::exists(home_->filePath(S("本班结帐单.pdf"))));
    // A table wider than the paper: the preview says nothing, the PDF the paper's words.
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].title, S("报表打印"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Information);
}

// Without a printer installed neither the print nor the preview goes on.
TEST_P(ReportWindow, NoPrinterNoPrintAndNoPreview)
{
    print::PrintCapture capture;
    print::SetPrinterInstalledAnswer(false);
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        action(w, "预览")->trigger();
        action(w, "打印")->trigger();
        return int(QDialog::Rejected);
    });
    script.message(S("系统未安装打印机！"));
    script.form([](QDialog& d) {
        d.findChild<QPushButton*>(S("Cmd_0"))->click();
        return d.result();
    });
    script.message(S("系统未安装打印机！"));
    OpenReportWindow(args, nullptr);
    print::SetPrinterInstalledAnswer(std::nullopt);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(capture.pageJobs.isEmpty());
    for (const auto& m : script.shownMessages) {
        EXPECT_EQ(m.title, S("设置打印机"));
        EXPECT_EQ(m.icon, ui::Icon::Critical);
    }
}

// The column titles stand in a row as high as the definition's header row (7 mm without one; the
// key YBT1 plays no part), the rows as high as XJ1 makes them, and a text taller than its cell is
// cut at the cell's bottom.
TEST_P(ReportWindow, PrintedRowsKeepTheirSetHeights)
{
    Connection& c = use_->connection();
    for (const int headerRow : {0, 150}) {
        SCOPED_TRACE(headerRow);
        ReportDefinition d{S("行高"), headerRow, S("SALES"), {}, {}, {}, {}, {}};
        d.columns.append({S("单号"), S("单号"), {}, S("升序"), S("Yes"), {}, 1200});
        WriteReportDefinition(c, 464, d);
        SavePrintSettings(c, S("464"), S("YBT1=20\r\nXJ1=3"));
        ReportArgs args;
        args.Mode = S("BROWSER");
        args.ReportId = S("464");
        print::PrintCapture capture;
        DialogScript script;
        script.form([](QDialog& w) {
            action(static_cast<FrmReportClone&>(w), "预览")->trigger();
            return int(QDialog::Rejected);
        });
        OpenReportWindow(args, nullptr);
        EXPECT_TRUE(script.finished());
        ASSERT_EQ(capture.pageJobs.size(), 1);
        const QList<print::PageItem>& page = capture.pageJobs[0].pages.value(0);
        const QList<print::PageItem> boxes = capture.pageJobs[0].pageBoxes(0);
        ASSERT_GE(boxes.size(), 2);
        const int headerH = headerRow > 0 ? headerRow : 397;
        EXPECT_EQ(boxes[0].boxHeight, headerH);
        EXPECT_EQ(boxes[1].boxHeight, 170);
        int cut = 0;
        for (const print::PageItem& item : page) {
            // 0002 stands in the third row.
            const int bottom = item.text == u"单号" ? boxes[0].y + headerH : item.text == u"0002" ? boxes[1].y + 170 * 3 : 0;
            if (bottom == 0) continue;
            EXPECT_GT(item.clipHeight, 0) << item.text.toStdString();
            EXPECT_LE(item.y + item.clipHeight, bottom) << item.text.toStdString();
            ++cut;
        }
        EXPECT_EQ(cut, 2);
    }
}

// Where a row's text fits in it, the row's field box reaches 10 twips below its cell, so the rows
// stand XJ1 + 10 twips apart; the blank row and the totals row after them stand XJ1 apart, and the
// closing lines 3 mm under the totals row. Every text, the title and the column titles too, is in
// regular weight.
TEST_P(ReportWindow, PrintedRowsStandTheirFieldsApart)
{
    bill(6, 202612, "消费", "0005", "B'1", "1000", "0", "A05");
    SavePrintSettings(use_->connection(), S("339"), S("YBT3=6\r\nXJ3=6\r\nXJ1=10\r\nMRPRN=F\r\nW=1000\r\nH=297"));
    print::PrintCapture capture;
    DialogScript script;
    int rows = 0;
    script.form([&rows](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        rows = w.dataRows();
        action(w, "预览")->trigger();
        return int(QDialog::Rejected);
    });
    ReportArgs args = shiftBills();
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(capture.pageJobs.size(), 1);
    ASSERT_GE(rows, 2);
    QList<int> tops;  // the first column's cells: the rows, the blank row and the totals row
    for (const print::PageItem& b : capture.pageJobs[0].pageBoxes(0))
        if (b.x == 57 && b.boxHeight == 567) tops << b.y;
    ASSERT_EQ(tops.size(), rows + 2);
    for (int r = 1; r <= rows; ++r) EXPECT_EQ(tops[r] - tops[r - 1], 577) << r;
    EXPECT_EQ(tops[rows + 1] - tops[rows], 567);
    int operatorTop = 0;
    QStringList bold;
    for (const print::PageItem& i : capture.pageJobs[0].pages.value(0)) {
        if (i.text.startsWith(S("操作员："))) operatorTop = i.y;
        if (!i.isBox() && i.font.bold) bold << i.text;
    }
    EXPECT_EQ(operatorTop, tops[rows + 1] + 567 + 170);
    EXPECT_EQ(bold, QStringList());
}

// A mode word that runs nothing opens the window on an empty grid under its own caption; 刷新
// there has no report to run again and says so, leaving the window as it was. A 刷新 whose
// statement fails says the same.
TEST_P(ReportWindow, AWindowOpenedWithoutRunningHasNoReportToRefresh)
{
    ReportArgs args = shiftBills();
    args.Mode = S("PERIOD");
    // The print style is looked at before anything else of the print.
    SavePrintSettings(use_->connection(), S("339"), S("DR=58mm"));
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 0);
        EXPECT_EQ(w.windowTitle(), S("综合报表"));
        action(w, "刷新")->trigger();
        EXPECT_EQ(w.windowTitle(), S("综合报表"));
        EXPECT_EQ(w.grid()->rowCount(), 0);
        action(w, "预览")->trigger();
        return int(QDialog::Rejected);
    });
    script.message(S("程序在执行刷新过程中发生错误！"));
    script.message(S("指定报表打印模式不存在！"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(0).title, S("查询导向"));
    EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Information);
    EXPECT_EQ(script.shownMessages.value(1).title, S("报表打印"));

    args = shiftBills();
    script.form([this](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        EXPECT_EQ(w.dataRows(), 3);
        use_->connection().exec(engine() == Engine::PostgreSQL ? S("DROP VIEW Sales CASCADE") : S("DROP VIEW Sales"));
        action(w, "刷新")->trigger();
        EXPECT_EQ(w.dataRows(), 3);
        return int(QDialog::Rejected);
    });
    script.message(S("程序在执行刷新过程中发生错误！"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    for (const auto& m : script.shownMessages.mid(2)) EXPECT_EQ(m.text, S("程序在执行刷新过程中发生错误！"));
}

// A window whose slot cannot be claimed (the slot table is gone) says the database's error after a
// line break, titled "数据报表", and does not open.
TEST_P(ReportWindow, AFailedSlotClaimShowsTheErrorAndOpensNothing)
{
    use_->connection().exec(S("DROP TABLE MMReportSlot"));
    ReportArgs args = shiftBills();
    DialogScript script;
    script.message(S("\r\n"));
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(args.Mode, S("ERROR"));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(S("\r\n"))) << script.shownMessages[0].text.toStdString();
    EXPECT_GT(script.shownMessages[0].text.size(), 2);
    EXPECT_EQ(script.shownMessages[0].title, S("数据报表"));
}

// One wheel notch over the focused grid turns a page of the report.
TEST_P(ReportWindow, TheWheelPagesTheFocusedGrid)
{
    for (int i = 0; i < 80; ++i)
        bill(10 + i, 202612, "消费", QStringLiteral("1%1").arg(i, 3, 10, QChar(u'0')).toUtf8().constData(), "B'1", "1", "0", "A09");
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.grid()->setFocus();
        QScrollBar* bar = w.grid()->verticalScrollBar();
        EXPECT_GT(bar->pageStep(), 1);
        const QPointF at = w.grid()->viewport()->rect().center();
        QWheelEvent notch(at, w.grid()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.grid()->viewport(), &notch);
        EXPECT_EQ(bar->value(), bar->pageStep());
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

// Writes the report window's screenshot when SALON_SCREENSHOTS names a folder.
// Both forms of the window carry one toolbar of eighteen buttons: each with its caption, tip and
// picture, the editing buttons in the child window only, the bill pick never.
TEST(ReportWindowToolbar, EachButtonHasItsCaptionTipAndPicture)
{
    struct Button {
        const char* key;
        const char* caption;
        const char* tip;  // the free-standing window's where the two differ
        const char* picture;
    };
    const Button buttons[] = {
        {"|", "", "", ""},
        {"期间", "  期间 ", "报表设置", "new"},
        {"条件", " 条件", "", "preview"},
        {"打印", " 打印 ", "打印报表", "print"},
        {"预览", "预览", "打印预览报表", "preview"},
        {"打印设置", "页面", "打印页面设置", "form"},
        {"|", "", "", ""},
        {"导出", "导出", "报表导出到EXCEL", "export"},
        {"剪切", "剪切", "", "cut"},
        {"复制", "复制", "", "copy"},
        {"粘贴", "粘贴", "", "paste"},
        {"|", "", "", ""},
        {"调阅", "调阅", "查看原始单据", "locate"},
        {"选择单据", "选择单据", "", ""},
        {"设置", "设置", "", "filter"},
        {"刷新", "刷新", "刷新报表", "refresh"},
        {"|", "", "", ""},
        {"关闭", "关闭", "关闭", "exit"},
    };
    for (const FrmReportClone::Form form : {FrmReportClone::Form::FreeStanding, FrmReportClone::Form::Child}) {
        const bool child = form == FrmReportClone::Form::Child;
        SCOPED_TRACE(child ? "FrmReport" : "FrmReportClone");
        ReportArgs args;
        FrmReportClone w(args, nullptr, form);
        QToolBar* bar = w.findChild<QToolBar*>(S("ToolBar"));
        ASSERT_TRUE(bar);
        QList<QAction*> actions = bar->actions();
        actions.removeIf([](QAction* a) { return a->data().toString() == u"PDF"; });  // the PDF output beside the print
        ASSERT_EQ(actions.size(), int(std::size(buttons)));
        for (int i = 0; i < actions.size(); ++i) {
            const Button& b = buttons[i];
            QAction* a = actions[i];
            SCOPED_TRACE(b.key);
            if (S(b.key) == u"|") {
                EXPECT_TRUE(a->isSeparator());
                continue;
            }
            EXPECT_EQ(a->data().toString(), S(b.key));
            EXPECT_EQ(a->text(), S(b.caption));
            const QString tip = child && S(b.key) == u"导出" ? S("报表数据导出到EXCEL") : S(b.tip);
            EXPECT_EQ(a->toolTip(), tip.isEmpty() ? a->text().trimmed() : tip);
            EXPECT_EQ(a->property("imageKey").toString(), S(b.picture));
            EXPECT_EQ(a->icon().isNull(), S(b.picture).isEmpty());
            const bool editing = S(b.key) == u"剪切" || S(b.key) == u"复制" || S(b.key) == u"粘贴";
            EXPECT_EQ(a->isVisible(), S(b.key) != u"选择单据" && (!editing || child));
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a))) {
                EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
            }
        }
    }
}

TEST_P(ReportWindow, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    ReportArgs args = shiftBills();
    args.Action = S("反结帐");
    DialogScript script;
    FrmReportClone w(args);
    ASSERT_TRUE(w.load());
    w.show();
    QTest::qWait(50);
    ASSERT_TRUE(w.grab().save(folder + S("/report-window.png")));
}

SALON_ENGINE_TESTS(ReportWindow);

// The column-title row is as high as the definition stores it, lower than its natural height too.
TEST_P(ReportWindow, TheTitleRowTakesTheStoredHeight)
{
    for (int twips : {240, 600}) {
        use_->connection().exec(S("UPDATE OUTINI SET FWidth = ? WHERE ID = 339 AND Node = ?"), {twips, S("方案")});
        ReportArgs args = shiftBills();
        DialogScript script;
        script.form([&](QDialog& d) {
            auto& w = static_cast<FrmReportClone&>(d);
            w.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
            EXPECT_EQ(w.grid()->horizontalHeader()->height(), int(std::lround(twips * w.grid()->logicalDpiX() / 1440.0))) << twips;
            return int(QDialog::Rejected);
        });
        OpenReportWindow(args, nullptr);
        EXPECT_TRUE(script.finished());
    }
}

// A column stands as wide as the definition stores it, narrower than a word too.
// A column without a stored width is as wide as its field's length in the grid's half-width
// characters, one more for the margin: the card number's ten, on either engine.
TEST_P(ReportWindow, AColumnWithoutAStoredWidthTakesItsFieldsLength)
{
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        // The card number's length comes from its table; a date and time takes its 16 characters.
        const struct {
            const char* field;
            const char* caption;
            int length;
        } cases[] = {{"FCardNo", "会员卡号", 10}, {"FDate", "结帐时间", 16}};
        for (const auto& k : cases) {
            const int col = columnOf(w, k.field);
            EXPECT_GE(col, 0) << k.field;
            if (col < 0) continue;
            EXPECT_EQ(w.grid()->horizontalHeaderItem(col)->text(), S(k.caption));
            EXPECT_EQ(w.grid()->columnWidth(col), int(std::lround((k.length + 1) * 120 * w.grid()->logicalDpiX() / 1440.0))) << k.field;
        }
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

TEST_P(ReportWindow, ColumnsTakeTheirStoredWidthsHoweverNarrow)
{
    use_->connection().exec(S("UPDATE OUTINI SET FWidth = 150 WHERE ID = 339 AND Node = ?"), {S("输出")});
    ReportArgs args = shiftBills();
    DialogScript script;
    script.form([&](QDialog& d) {
        auto& w = static_cast<FrmReportClone&>(d);
        const int shown = int(std::lround(150 * w.grid()->logicalDpiX() / 1440.0));
        for (int c = 0; c < w.grid()->columnCount(); ++c) {
            if (w.grid()->isColumnHidden(c)) continue;
            EXPECT_EQ(w.grid()->columnWidth(c), shown) << c;
        }
        return int(QDialog::Rejected);
    });
    OpenReportWindow(args, nullptr);
    EXPECT_TRUE(script.finished());
}

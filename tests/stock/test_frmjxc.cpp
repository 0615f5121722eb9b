// The purchase-sales-stock summary window: the range dialog, the rows under two header rows, 查找,
// 刷新 and 过滤, the print, the PDF and the export, through the real controls.
#include "cardlists.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgselect.h"
#include "formdriving.h"
#include "dlggoods.h"
#include "frmjxc.h"
#include "printer.h"
#include "params.h"
#include "printsettings.h"
#include "settings.h"
#include "summaryfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QMenu>
#include <QTimer>
#include <QComboBox>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <tuple>

using namespace salon;
using namespace salon::stock;
using namespace salon::test;

namespace {

// One part of a spreadsheet file (an .xlsx is a zip archive).
QString zipPart(const QString& file, const QString& name)
{
    QProcess p;
    p.start(S("unzip"), {S("-p"), file, name});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList gridRow(const frmJXC& w, int row)
{
    QStringList out;
    for (int c = 0; c < w.grid()->columnCount(); ++c)
        if (!w.grid()->isColumnHidden(c)) out << (w.grid()->item(row, c) ? w.grid()->item(row, c)->text() : QString());
    return out;
}

// The rows that hold a summary row (the grid shows empty rows below them).
int filledRows(const frmJXC& w)
{
    int n = 0;
    for (int r = 0; r < w.grid()->rowCount(); ++r) n += w.grid()->item(r, 1) && !w.grid()->item(r, 1)->text().isEmpty();
    return n;
}

// The range dialog answered with a range: a warehouse (by number), a scope, a class and sub-class.
std::function<int(QDialog&)> answerRange(const char* storage, int scope, const char* code = "", const char* sub = "")
{
    return [=](QDialog& d) {
        auto& r = test::as<dlgSelect>(d);
        for (int i = 0; i < r.storageList()->count(); ++i)
            if (r.storageList()->itemText(i).startsWith(S(storage))) r.storageList()->setCurrentIndex(i);
        r.option(scope)->click();
        if (scope == 1) r.goodsCodeBox()->setText(S(code));
        if (scope == 2) {
            r.classBox()->setCurrentIndex(r.classBox()->findText(S(code)));
            Q_EMIT r.classBox()->activated(r.classBox()->currentIndex());
            r.subClassBox()->setCurrentText(S(sub));
        }
        r.okButton()->click();
        return r.result();
    };
}

} // namespace

class StockSummaryWindow : public StockSummaryFixture {
protected:
    void TearDown() override
    {
        ResetCommandRegistry();
        StockRangeArgsRecord() = {};  // the next test's dialog starts from no range
        StockSummaryFixture::TearDown();
    }
    // Opens the window on all goods of a warehouse ("   ": all of them) and hands it to `work`.
    void withWindow(DialogScript& script, const char* storage, const std::function<void(frmJXC&)>& work)
    {
        script.form(answerRange(storage, 0));
        script.form([&](QDialog& d) {
            work(test::as<frmJXC>(d));
            return int(QDialog::Rejected);
        });
        StockSummaryArgs args;
        frmJXC w(args);
        ASSERT_TRUE(w.load());
        ui::ShowModal(w);
    }
    // The print settings dialog answered with 确定 (true) or 取消.
    // Paper wide enough for the whole summary (A4 is not).
    static void printOnWidePaper(const char* more = "")
    {
        SavePrintSettings(AisConnection(), QString::number(kSummaryReportId),
                                 S("YBT1=12\r\nMRPRN=F\r\nW=1000\r\nH=297") + S(more));
    }
    // The one page job of 预览 on a warehouse's summary after the print settings' 确定; `before`
    // acts on the window first.
    print::PageDocument previewed(const char* storage, const std::function<void(frmJXC&)>& before = {})
    {
        print::PrintCapture capture;
        DialogScript script;
        withWindow(script, storage, [&](frmJXC& w) {
            if (before) before(w);
            answerPrintSetup(script, true);
            w.button(S("预览"))->click();
        });
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(capture.pageJobs.size(), 1);
        return capture.pageJobs.value(0);
    }
    static void answerPrintSetup(DialogScript& script, bool ok)
    {
        script.form([ok](QDialog& s) {
            if (ok) s.findChild<QPushButton*>(S("Cmd_0"))->click();
            else s.reject();
            return s.result();
        });
    }
};


// Through the command word: the first range dialog (the current period, all goods, all warehouses),
// the window with its rows under two header rows and the transfers hidden, 查找 moving the one
// marker, and 过滤 with one warehouse and a class, which shows the transfers.
TEST_P(StockSummaryWindow, TheWindowShowsTheRangeChosen)
{
    RegisterStockSummaryCommand();
    StockRangeArgsRecord() = {};
    DialogScript script;
    script.form([](QDialog& d) {
        auto& r = test::as<dlgSelect>(d);
        EXPECT_EQ(r.windowTitle(), S("汇总表"));
        EXPECT_EQ(r.periodBox()->text(), S("202612"));
        EXPECT_TRUE(r.option(0)->isChecked());
        EXPECT_EQ(r.storageList()->currentText(), S("   |全部仓库"));
        EXPECT_EQ(r.storageList()->itemText(1), S("001|总仓"));
        // The blanks before the bar are as wide as a warehouse number: the bars stand in one column.
        const QFontMetrics metrics(r.storageList()->font());
        EXPECT_EQ(metrics.horizontalAdvance(S("   |")), metrics.horizontalAdvance(S("001|")));
        EXPECT_FALSE(r.goodsCodeBox()->isEnabled());
        EXPECT_FALSE(r.classBox()->isEnabled());
        r.okButton()->click();
        return r.result();
    });
    script.form([&](QDialog& d) {
        auto& w = test::as<frmJXC>(d);
        EXPECT_EQ(w.windowTitle(), S("商品进销存汇总表"));
        EXPECT_EQ(w.titleLabel()->text(), S("全部仓库(第202612期)进销存汇总表"));
        EXPECT_EQ(filledRows(w), 4);
        // Only the export (and the PDF output) explains itself in a tip.
        for (const auto& [caption, tip] : {std::pair{"查找", ""}, {"刷新", ""}, {"过滤", ""}, {"预览", ""}, {"打印", ""},
                                           {"页面", ""}, {"导出", "导出到EXCEL"}, {"关闭", ""}})
            EXPECT_EQ(w.button(S(caption))->toolTip(), S(tip)) << caption;
        // A window taller than the summary shows empty rows down to the bottom; a smaller one keeps
        // every summary row.
        w.show();
        w.resize(w.width(), 900);
        QCoreApplication::processEvents();
        EXPECT_GE(w.grid()->rowCount() * w.grid()->verticalHeader()->defaultSectionSize(), w.grid()->viewport()->height());
        EXPECT_GT(w.grid()->rowCount(), 4);
        EXPECT_EQ(filledRows(w), 4);
        w.resize(w.width(), 200);
        QCoreApplication::processEvents();
        EXPECT_GE(w.grid()->rowCount(), 4);
        EXPECT_EQ(filledRows(w), 4);
        EXPECT_TRUE(w.grid()->isColumnHidden(10));
        EXPECT_TRUE(w.grid()->isColumnHidden(11));
        EXPECT_EQ(gridRow(w, 0), (QStringList{S(" >> "), S("G1"), S("洗发水"), S("瓶"), S("15"), S("60"), {}, {}, {}, {}, {}, {},
                                               {}, {}, S("6"), S("0.03"), {}, {}, S("9"), S("36")}));
        EXPECT_EQ(gridRow(w, 1).mid(4, 4), (QStringList{S("5"), S("15"), S("4"), S("13.33")}));
        for (const auto& [row, column, text] : {std::tuple{0, 0, "标志"}, {1, 0, "标志"}, {0, 1, "编号"}, {1, 1, "编号"},
                                                 {0, 3, "单位"}, {0, 4, "期初余额"}, {1, 4, "数量"}, {1, 5, "金额"},
                                                 {0, 10, "本期调拨"}, {0, 21, "本期结存"}, {1, 21, "金额"}})
            EXPECT_EQ(w.headerText(row, column), S(text)) << row << "," << column;

        // 查找, its box a third across and half down: blanks and letter case do not matter; exactly one
        // row bears the marker.
        script.input(S(" g3 "));
        w.button(S("查找"))->click();
        EXPECT_EQ(script.shownInputs.last().title, S("按编号查找指定商品"));
        EXPECT_EQ(script.shownInputs.last().place, std::optional<QPointF>(QPointF(1.0 / 3, 0.5)));
        EXPECT_EQ(w.grid()->currentRow(), 2);
        int marked = 0;
        for (int r = 0; r < w.grid()->rowCount(); ++r) marked += w.grid()->item(r, 0) && w.grid()->item(r, 0)->text() == S(" >> ");
        EXPECT_EQ(marked, 1);
        EXPECT_EQ(w.grid()->item(2, 0)->text(), S(" >> "));
        script.input(S("X9"));
        script.message(S("指定的商品编号不存在。"));
        w.button(S("查找"))->click();
        script.input(S("  "));
        w.button(S("查找"))->click();
        EXPECT_EQ(w.grid()->currentRow(), 2);

        // 刷新 reads the bills as they now stand.
        bill("ICJinhuo", "ICJinhuoDetail", 4, 202612, "进", "002", {{"G4", "5", "10", "50"}});
        w.button(S("刷新"))->click();
        EXPECT_EQ(gridRow(w, 3).mid(1, 7), (QStringList{S("G4"), S("发膜"), S("罐"), S("2"), S("20"), S("5"), S("50")}));

        // 过滤: the dialog comes up with the last range; one warehouse and a class.
        script.form(answerRange("001", 2, "洗护"));
        w.button(S("过滤"))->click();
        EXPECT_EQ(w.titleLabel()->text(), S("总仓(第202612期)进销存汇总表"));
        EXPECT_FALSE(w.grid()->isColumnHidden(10));
        EXPECT_EQ(filledRows(w), 2);
        EXPECT_EQ(gridRow(w, 0).mid(1, 5), (QStringList{S("G1"), S("洗发水"), S("瓶"), S("11"), S("44")}));
        EXPECT_EQ(gridRow(w, 0).value(17), S("-3.97"));

        // A cancelled range keeps the summary, its title and its warehouse.
        script.form([](QDialog& d) { return int(QDialog::Rejected); });
        w.button(S("过滤"))->click();
        EXPECT_EQ(w.range().storageNo, S("001"));
        EXPECT_EQ(filledRows(w), 2);
        w.button(S("关闭"))->click();
        return w.result();
    });
    EXPECT_EQ(DispatchCommand(S("进销存汇总表")), DispatchOutcome::Done);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(StockRangeArgsRecord().Storage, S("001|总仓"));
    EXPECT_EQ(StockRangeArgsRecord().Scope, S("2"));
}

// Without the right, or with the first range cancelled, there is no window.
TEST_P(StockSummaryWindow, NoWindowWithoutTheRightOrARange)
{
    RegisterStockSummaryCommand();
    DialogScript script;
    G().OperatorRights = S("JH=T,JXCHZ=F");
    script.message(S("您无“进销存汇总表查看”权限！"));
    DispatchCommand(S("进销存汇总表"));
    EXPECT_TRUE(script.finished());

    G().OperatorRights = S("JXCHZ=T");
    script.form([](QDialog& d) { return int(test::as<dlgSelect>(d).result()); });
    StockSummaryArgs args;
    {
        frmJXC w(args);
        EXPECT_FALSE(w.load());
    }
    EXPECT_EQ(args.Result, S("ERROR"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownForms, QStringList{S("dlgSelect")});
}

// The range dialog comes up again with a warehouse, a class and a sub-class chosen before; its goods
// button copies the picker's current row; OK checks nothing.
TEST_P(StockSummaryWindow, TheRangeDialogKeepsTheLastRangeAndChecksNothing)
{
    StockRangeArgs args;
    args.Storage = S("001|总仓");
    args.Scope = S("2");
    args.Code = S("洗护");
    args.Name = S("洗发");
    args.Period = S("202611");
    dlgSelect d(args);
    ASSERT_TRUE(d.load());
    // A fixed dialog of 5715 x 4215 twips in which every control fits.
    EXPECT_EQ(d.size(), QSize(381, 281));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());
    EXPECT_LE(d.layout()->minimumSize().height(), 281);
    EXPECT_LE(d.layout()->minimumSize().width(), 381);
    EXPECT_EQ(d.storageList()->currentText(), S("001|总仓"));
    EXPECT_TRUE(d.option(2)->isChecked());
    EXPECT_TRUE(d.classBox()->isEnabled());
    EXPECT_EQ(d.classBox()->currentText(), S("洗护"));
    EXPECT_EQ(d.subClassBox()->currentText(), S("洗发"));
    EXPECT_EQ(d.subClassBox()->count(), 2);
    EXPECT_EQ(d.periodBox()->text(), S("202611"));
    // Enter closes nothing, and a class typed into its box and entered leaves the sub-classes
    // as they are.
    d.show();
    d.classBox()->setFocus();
    d.classBox()->setEditText(S("洗护"));
    QTest::keyClick(d.classBox()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.subClassBox()->currentText(), S("洗发"));
    QTest::keyClick(d.periodBox(), Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(args.Result, S("CANCEL"));
    d.hide();

    // The period menu opens on the release of any mouse button over its button, 75 pixels left of
    // the button and 17 below its top wherever the button was hit; closed without a choice, it
    // leaves the period as it was.
    d.move(300, 200);
    d.show();
    QPoint menuAt;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menuAt = menu->pos();
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    });
    const QPoint hit(6, 9);
    QCursor::setPos(d.periodButton()->mapToGlobal(hit));
    QTest::mouseRelease(d.periodButton(), Qt::RightButton, {}, hit);
    EXPECT_EQ(menuAt, d.periodButton()->mapToGlobal(QPoint(-75, 17)));
    EXPECT_EQ(d.periodBox()->text(), S("202611"));

    // Only digits reach the period box, as many as are typed; a paste does not.
    d.periodBox()->clear();
    QTest::keyClicks(d.periodBox(), S("2026-1a2345"));
    EXPECT_EQ(d.periodBox()->text(), S("202612345"));
    QGuiApplication::clipboard()->setText(S("7"));
    QTest::keyClick(d.periodBox(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(d.periodBox()->text(), S("202612345"));
    d.periodBox()->setText(S("202612"));

    d.option(1)->click();
    EXPECT_FALSE(d.classBox()->isEnabled());
    EXPECT_TRUE(d.goodsCodeBox()->isEnabled());
    // The goods window lists the stock goods of the chosen warehouse; closed with Esc, without a
    // choice, it still hands back the code and name of its current row.
    ConnectCardLists();
    DialogScript script;
    script.form([](QDialog& window) {
        auto& goods = test::as<dlgGoods>(window);
        EXPECT_EQ(GoodsListArgsRecord().StorageNo, S("001"));
        goods.grid()->selectRecord(goods.grid()->findRow(S("G2"), 1));
        QTest::keyClick(&goods, Qt::Key_Escape);
        return goods.result();
    });
    d.goodsButton()->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(GoodsListArgsRecord().Kind, S("MMGOODS"));
    EXPECT_EQ(d.goodsCodeBox()->text(), S("G2"));
    EXPECT_EQ(d.goodsNameBox()->text(), S("护发素"));
    // Closed at once it hands back the list's first row, current since the list was read, and the
    // dialog takes it.
    script.form([](QDialog& window) {
        QTest::keyClick(&window, Qt::Key_Escape);
        return window.result();
    });
    d.goodsButton()->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(d.goodsCodeBox()->text() + d.goodsNameBox()->text(), S("G1洗发水"));
    // Seven characters are typed; the picker fills a longer code whole.
    d.goodsCodeBox()->clear();
    QTest::keyClicks(d.goodsCodeBox(), S("ABCDEFGHIJ"));
    EXPECT_EQ(d.goodsCodeBox()->text(), S("ABCDEFG"));
    const QString code = S("ABCDEFGHIJ");
    billform::CardServices().listGoodsPicker = [&](const QString&, const QString&, const QString&) {
        return billform::PickedGoods{code, S("长码商品")};
    };
    d.goodsButton()->click();
    billform::CardServices().listGoodsPicker = {};
    EXPECT_EQ(d.goodsCodeBox()->text(), code);
    d.okButton()->click();
    EXPECT_EQ(args.Result, S("OK"));
    EXPECT_EQ(args.Period, S("202612"));
    EXPECT_EQ(args.Scope, S("1"));
    EXPECT_EQ(args.Code, code);

    // OK checks nothing: a period outside the calendar, or none, goes to the window as typed.
    for (const char* period : {"99999999", ""}) {
        dlgSelect again(args);
        ASSERT_TRUE(again.load());
        again.periodBox()->setText(S(period));
        again.okButton()->click();
        EXPECT_EQ(args.Result, S("OK")) << period;
        EXPECT_EQ(args.Period, S(period));
    }
    // The last period comes back as its number.
    args.Period = S("00202611");
    dlgSelect again(args);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.periodBox()->text(), S("202611"));
}

// The last warehouse is found by its whole number: a number longer than the item's three
// characters matches none and all warehouses stand chosen. A failed read of the last class's
// sub-classes ends the load like the other lists: the dialog is not shown.
TEST_P(StockSummaryWindow, TheRangeDialogFindsTheLastWarehouseWholeAndFailsItsLoadOnTheSubClasses)
{
    AisConnection().exec(S("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('0011', '长号仓', 'Y')"));
    StockRangeArgs args;
    {
        args.Storage = S("001|总仓");
        dlgSelect d(args);
        ASSERT_TRUE(d.load());
        EXPECT_EQ(d.storageList()->currentText(), S("001|总仓"));
    }
    AisConnection().exec(S("DELETE FROM MMStorage WHERE FStorageNo = '001'"));
    {
        args.Storage = S("001|长号仓");
        dlgSelect d(args);
        ASSERT_TRUE(d.load());
        EXPECT_EQ(d.storageList()->currentText(), S("   |全部仓库"));
    }

    AisConnection().exec(S("DROP TABLE MMClass2"));
    args.Scope = S("2");
    args.Code = S("洗护");
    DialogScript script;
    script.message(QString());
    dlgSelect d(args);
    EXPECT_FALSE(d.load());
    ASSERT_TRUE(script.finished());
    EXPECT_EQ(args.Result, S("ERROR"));
    EXPECT_EQ(script.shownMessages.value(0).title, S("商品进销存汇总"));
    EXPECT_EQ(script.shownMessages.value(0).icon, ui::Icon::Critical);
}

// A period the account set does not have, none, or one beyond every whole number reaches the window
// unchecked: the summary of that period code is empty, and nothing fails.
TEST_P(StockSummaryWindow, APeriodOutsideTheCalendarGivesAnEmptySummary)
{
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        const struct {
            const char* typed;
            const char* title;
        } periods[] = {{"99999999", "全部仓库(第99999999期)进销存汇总表"}, {"", "全部仓库(第0期)进销存汇总表"},
                       {"99999999999", "全部仓库(第0期)进销存汇总表"}};
        for (const auto& p : periods) {
            SCOPED_TRACE(p.typed);
            script.form([&](QDialog& d) {
                auto& r = test::as<dlgSelect>(d);
                r.periodBox()->setText(S(p.typed));
                r.okButton()->click();
                return r.result();
            });
            w.button(S("过滤"))->click();
            EXPECT_TRUE(script.finished());
            EXPECT_EQ(w.titleLabel()->text(), S(p.title));
            EXPECT_EQ(filledRows(w), 0);
        }
    });
}

// 预览 after the page settings: the rows as the grid shows them under the two header rows, the
// hidden transfers left out; 打印 after a cancelled settings dialog prints nothing; the PDF reads
// back; a failed print says why.
TEST_P(StockSummaryWindow, PrintPreviewAndPdf)
{
    print::SetPrintClock([] { return QDateTime(QDate(2026, 12, 20), QTime(9, 0)); });
    const QString pdf = home_->filePath(S("summary.pdf"));
    printOnWidePaper();
    std::optional<print::PrintCapture> capture(std::in_place);
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
        answerPrintSetup(script, false);
        w.button(S("打印"))->click();
        EXPECT_EQ(capture->pageJobs.size(), 1);
        // A print that fails says so in the paper's words, whatever the cause.
        capture->failPageWith = S("printer offline");
        answerPrintSetup(script, true);
        script.message(S("指定纸张小于实际打印尺寸！"));
        w.button(S("打印"))->click();
        EXPECT_TRUE(script.finished());

        capture.reset();
        script.saveFile(pdf);
        w.button(S("PDF"))->click();
        script.saveFile(S("/no-such-folder/summary.pdf"));
        script.message(S("无法写入 /no-such-folder/summary.pdf"));
        w.button(S("PDF"))->click();
    });
    EXPECT_TRUE(script.finished());
    print::SetPrintClock({});

    QProcess extract;
    extract.start(S("pdftotext"), {S("-layout"), pdf, S("-")});
    ASSERT_TRUE(extract.waitForFinished());
    // Fonts may map ideographs to their radical forms; compatibility normalisation folds them back.
    const QString text = QString::fromUtf8(extract.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    for (const char* part : {"全部仓库(第202612期)进销存汇总表", "编制单位：丽人坊", "期初余额", "本期结存", "洗发水", "13.33",
                             "操作员：小王", "打印日期：2026年12月20日"})
        EXPECT_TRUE(text.contains(S(part).normalized(QString::NormalizationForm_KC))) << part << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(S("本期调拨")));
}

// The preview, titled 报表打印, opens inside the screen, frame included, also where the program's main window covers
// it and the preview is taller than the screen: it is made smaller and stands in the free area.
TEST_P(StockSummaryWindow, ThePreviewOpensInsideTheScreen)
{
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    const QRect free = main.screen()->availableGeometry();
    main.setGeometry(free);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QRect shown;
    printOnWidePaper();
    DialogScript script;
    print::SetPrinterInstalledAnswer(true);
    withWindow(script, "   ", [&](frmJXC& w) {
        answerPrintSetup(script, true);
        script.form([&](QDialog& preview) {
            EXPECT_EQ(preview.objectName(), S("PagePreview"));
            EXPECT_EQ(preview.windowTitle(), S("报表打印"));
            preview.show();
            QCoreApplication::processEvents();
            shown = preview.frameGeometry();
            preview.reject();
            return int(QDialog::Rejected);
        });
        w.button(S("预览"))->click();
    });
    print::SetPrinterInstalledAnswer({});
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(free.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
}

// The page laid out for the preview: the two header rows and the rows as the grid shows them, every
// column side by side on paper wide enough, the header rows YBT1 and the rows XJ1 high.
TEST_P(StockSummaryWindow, ThePrintedPageHasTheGroupsOverTheirColumns)
{
    printOnWidePaper("\r\nXJ1=4");
    print::PrintCapture capture;
    DialogScript script;
    withWindow(script, "002", [&](frmJXC& w) {
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
    });
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const print::PageDocument& doc = capture.pageJobs[0];
    ASSERT_EQ(doc.pages.size(), 1);
    const QStringList first = doc.pageLines(0);
    const std::string all = doc.text().toStdString();
    // The group words in the upper row, the columns alone centred over both rows, the pairs below.
    EXPECT_TRUE(first.contains(S("期初余额 本期进货 产品入库 本期调拨 库存变动 本期领料 本期销售 盘点盈亏 本期结存"))) << all;
    EXPECT_TRUE(first.contains(S("编号 品名规格 单位"))) << all;
    EXPECT_TRUE(first.contains(QStringList(9, S("数量 金额")).join(u' '))) << all;
    // The cell outlines always print: every heading cell and every cell of every row has its box;
    // the heading is 12 mm high in two halves, a row 4 mm, lower than its 12-point text.
    const QList<print::PageItem> boxes = doc.pageBoxes(0);
    ASSERT_EQ(boxes.size(), 3 + 9 + 18 + 3 * 21);
    EXPECT_EQ(boxes[0].boxHeight, 680);
    EXPECT_EQ(boxes[3].boxHeight, 340);
    EXPECT_EQ(boxes.last().boxHeight, 227);
    for (const print::PageItem& i : doc.pages[0])
        if (i.text == u"洗发水") {
            EXPECT_EQ(i.clipHeight, 227);
        }
}

// The print shows the values as the summary delivers them: under a money format the grid shows
// its amounts formatted, the page as plain numbers.
TEST_P(StockSummaryWindow, ThePrintShowsTheAmountsAsPlainNumbers)
{
    ASSERT_TRUE(SetAisSetting(S("FCurrencyFormat"), S("￥#,##0.00")));
    printOnWidePaper();
    print::PrintCapture capture;
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        EXPECT_EQ(gridRow(w, 1).value(7), S("￥13.33"));
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
    });
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const QStringList lines = capture.pageJobs[0].pageLines(0);
    EXPECT_TRUE(lines.filter(S("G2 护发素")).join(QString()).contains(S(" 13.33"))) << lines.join(u'\n').toStdString();
    EXPECT_FALSE(capture.pageJobs[0].text().contains(S("￥")));
    // A number ends at the right edge of its box: half a millimetre in, 1 mm narrower than the
    // cell, so 29 twips short of the cell's right edge.
    const print::PageDocument& doc = capture.pageJobs[0];
    print::JobOptions measuring;
    measuring.output = print::PageOutput::Preview;
    const auto job = print::PrintJob::begin(print::BackEnd::Page, {}, S("measure"), measuring);
    int checked = 0;
    for (const print::PageItem& i : doc.pages[0]) {
        if (i.isBox() || i.text != u"13.33") continue;
        job->setFont(i.font);
        for (const print::PageItem& cell : doc.pageBoxes(0))
            if (cell.x <= i.x && i.x < cell.x + cell.boxWidth && cell.y <= i.y && i.y < cell.y + cell.boxHeight) {
                EXPECT_EQ(i.x + job->width(i.text), cell.x + cell.boxWidth - 29);
                ++checked;
            }
    }
    job->discard();
    EXPECT_GT(checked, 0);
}

// On paper narrower than the summary nothing is narrowed or left out: the preview shows nothing
// and says nothing, the print says the paper is too small. The window's own settings are "YBT1=12",
// which leave the paper the printer's (A4 here).
TEST_P(StockSummaryWindow, ASummaryWiderThanThePaperDoesNotPrint)
{
    print::PrintCapture capture;
    DialogScript script;
    withWindow(script, "002", [&](frmJXC& w) {
        EXPECT_EQ(w.printSettings(), S("YBT1=12"));
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
        answerPrintSetup(script, true);
        script.message(S("指定纸张小于实际打印尺寸！"));
        w.button(S("打印"))->click();
    });
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(capture.pageJobs.isEmpty());
}

// With MRPRN other than "F" the summary prints on the default printer's paper as it stands: it is
// refused only where that paper, in its orientation, is narrower than the summary.
TEST_P(StockSummaryWindow, WithoutPrinterSetUpTheDefaultPrintersPaperHoldsThePage)
{
    SavePrintSettings(AisConnection(), QString::number(kSummaryReportId), S("YBT1=12\r\nMRPRN=T"));
    struct Reset {
        ~Reset() { print::SetSystemPrintersAnswer({}); }
    } reset;
    for (const auto& [paper, prints] : {std::pair{print::PrinterPaper{1000, 1200, 1}, true},
                                        {print::PrinterPaper{297, 1000, 2}, true},
                                        {print::PrinterPaper{297, 1000, 1}, false},
                                        {print::PrinterPaper{}, false}}) {
        print::SetSystemPrintersAnswer(print::SystemPrinters{{S("Buero")}, S("Buero"), paper});
        print::PrintCapture capture;
        DialogScript script;
        withWindow(script, "002", [&](frmJXC& w) {
            answerPrintSetup(script, true);
            if (!prints) script.message(S("指定纸张小于实际打印尺寸！"));
            w.button(S("打印"))->click();
            EXPECT_EQ(GetParamLine(w.printSettings(), S("MRPRN"), {}), S("T"));
        });
        EXPECT_TRUE(script.finished()) << paper.widthMm << " " << paper.orientation;
        EXPECT_EQ(capture.pageJobs.size(), prints ? 1 : 0) << paper.widthMm << " " << paper.orientation;
    }
}

// The print lays the grid out as it shows it: each column as wide per point of the grid's font as
// the grid shows it, times the heading's size, one below 20 twips a point left out; every text in
// regular weight, the company line at 12 points and the page numbers and closing line at 11
// whatever the heading's size; a column alone centred over both heading rows.
TEST_P(StockSummaryWindow, ThePrintFollowsTheGridAtTheHeadingsSize)
{
    printOnWidePaper("\r\nYBT3=14");
    print::PrintCapture capture;
    DialogScript script;
    double twipsPerPixel = 15;
    withWindow(script, "002", [&](frmJXC& w) {
        QFont font = w.grid()->font();
        font.setPointSize(9);
        w.grid()->setFont(font);
        twipsPerPixel = 1440.0 / w.logicalDpiX();
        w.grid()->setColumnWidth(1, 60);  // 编号
        w.grid()->setColumnWidth(2, int(19 * 9 / twipsPerPixel));  // 品名规格: 19 twips a point
        answerPrintSetup(script, true);
        w.button(S("预览"))->click();
    });
    ASSERT_EQ(capture.pageJobs.size(), 1);
    const print::PageDocument& doc = capture.pageJobs[0];
    ASSERT_FALSE(doc.pages.isEmpty());
    const std::string all = doc.text().toStdString();
    EXPECT_EQ(doc.pageBoxes(0).value(0).boxWidth, int(std::lround(60 * twipsPerPixel / 9 * 14)));
    EXPECT_FALSE(doc.text().contains(S("品名规格"))) << all;
    EXPECT_FALSE(doc.text().contains(S("洗发水"))) << all;
    const auto item = [&](int page, const QString& start) {
        for (const print::PageItem& i : doc.pages[page])
            if (!i.isBox() && i.text.startsWith(start)) return i;
        ADD_FAILURE() << "no text " << start.toStdString() << "\n" << all;
        return print::PageItem();
    };
    const int last = int(doc.pages.size()) - 1;
    EXPECT_EQ(item(0, S("编制单位：")).font.size, 12);
    EXPECT_EQ(item(0, S("第")).font.size, 11);
    EXPECT_EQ(item(last, S("操作员：")).font.size, 11);
    EXPECT_EQ(item(last, S("打印日期：")).font.size, 11);
    EXPECT_EQ(item(0, S("编号")).font.size, 14);
    QStringList bold;
    for (const QList<print::PageItem>& page : doc.pages)
        for (const print::PageItem& i : page)
            if (i.font.bold) bold << i.text;
    EXPECT_EQ(bold, QStringList());
    // 编号 stands in the middle of the 12 mm heading; the 14-point words are taller than a half
    // row, so each fills its half from the top.
    const auto job = print::PrintJob::begin(print::BackEnd::Page, {}, S("measure"));
    job->setFont(S("宋体"), 14);
    const int textH = job->lineHeight();
    job->discard();
    const int headTop = doc.pageBoxes(0).value(0).y;
    ASSERT_GT(textH, 340);
    EXPECT_EQ(item(0, S("编号")).y, headTop + (680 - textH) / 2);
    EXPECT_EQ(item(0, S("期初余额")).y, headTop);
    EXPECT_EQ(item(0, S("数量")).y, headTop + 340);
}

// The rows' outlines are XJ1 high; a row whose text fits in it reaches 5 twips further, so rows
// stand XJ1 + 5 twips apart and the closing line 3 mm under the last one's reach; a row lower
// than its text is cut at XJ1 and the next follows at once.
TEST_P(StockSummaryWindow, RowsStandApartByTheirBands)
{
    for (const auto& [xj1, outline, step] : {std::tuple{"7", 397, 402}, {"4", 227, 227}}) {
        printOnWidePaper((std::string("\r\nXJ1=") + xj1).c_str());
        const print::PageDocument doc = previewed("002");
        ASSERT_EQ(doc.pages.size(), 1);
        const QList<print::PageItem> boxes = doc.pageBoxes(0);
        ASSERT_EQ(boxes.size(), 3 + 9 + 18 + 3 * 21);
        const int firstRow = 3 + 9 + 18;
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(boxes[firstRow + 21 * r].boxHeight, outline) << xj1;
            EXPECT_EQ(boxes[firstRow + 21 * r].y, boxes[firstRow].y + r * step) << xj1 << " row " << r;
        }
        for (const print::PageItem& i : doc.pages[0])
            if (i.text.startsWith(S("操作员："))) {
                EXPECT_EQ(i.y, boxes[firstRow].y + 3 * step + 170) << xj1;
            }
    }
}

// A caption wider than its heading cell stands in a box as wide as the cell, 1 mm in, cut to the
// box and centred in it.
TEST_P(StockSummaryWindow, AWideCaptionStandsCentredInItsBox)
{
    printOnWidePaper();
    const print::PageDocument doc = previewed("002", [](frmJXC& w) {
        QFont font = w.grid()->font();
        font.setPointSize(9);
        w.grid()->setFont(font);
        // 品名规格 at 30 twips a point, narrower than its four characters.
        w.grid()->setColumnWidth(2, int(std::lround(30 * 9 * w.logicalDpiX() / 1440.0)));
    });
    ASSERT_FALSE(doc.pages.isEmpty());
    const print::PageItem cell = doc.pageBoxes(0).value(1);
    print::JobOptions measuring;
    measuring.output = print::PageOutput::Preview;
    const auto job = print::PrintJob::begin(print::BackEnd::Page, {}, S("measure"), measuring);
    bool found = false;
    for (const print::PageItem& i : doc.pages[0])
        if (!i.isBox() && i.text.startsWith(u'品')) {
            found = true;
            job->setFont(i.font);
            ASSERT_GT(job->width(S("品名规格")), cell.boxWidth);
            EXPECT_LT(job->width(i.text), cell.boxWidth) << i.text.toStdString();
            EXPECT_EQ(i.x, cell.x + 57 + (cell.boxWidth - job->width(i.text)) / 2) << i.text.toStdString();
        }
    job->discard();
    EXPECT_TRUE(found) << doc.text().toStdString();
}

// The export: the two header rows with the group titles merged over their columns (the transfers
// too), the rows from row 3 with numbers as numbers, the sheet named after the title.
TEST_P(StockSummaryWindow, ExportWritesTwoHeaderRowsAndTheRows)
{
    const QString file = home_->filePath(S("汇总.xlsx"));
    // The wait box is up while the workbook is written, and down before the answer is shown.
    QStringList waits;
    int open = 0;
    ui::setWaitShower([&](const QString& text) -> std::function<void()> {
        waits << text;
        ++open;
        return [&] { --open; };
    });
    const std::shared_ptr<void> uninstall(nullptr, [](void*) { ui::setWaitShower({}); });
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        script.saveFile(file);
        script.message(S("报表导出完成。"));
        w.button(S("导出"))->click();
        EXPECT_EQ(waits, QStringList{S("正在进行数据导出，请稍等......")});
        EXPECT_EQ(open, 0);
    });
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownFileDialogs.value(0).contains(S("|全部仓库(第202612期)进销存汇总表|")));
    const QString sheet = zipPart(file, S("xl/worksheets/sheet1.xml"));
    for (const char* merged : {"A1:A2", "B1:B2", "C1:C2", "D1:E1", "J1:K1", "T1:U1"})
        EXPECT_TRUE(sheet.contains(S("<mergeCell ref=\"%1\"/>").arg(S(merged)))) << merged << sheet.toStdString();
    EXPECT_TRUE(zipPart(file, S("xl/workbook.xml")).contains(S("name=\"全部仓库(第202612期)进销存汇总表\"")));
    const QString strings = zipPart(file, S("xl/sharedStrings.xml"));
    // The amounts as the money format writes them, as the grid shows them.
    for (const char* s : {"编号", "本期调拨", "数量", "金额", "洗发水", "染膏", "60", "0.03", "36"})
        EXPECT_TRUE(strings.contains(S(s))) << s;
    // Row 3 is G1: opening 15, no net transfer, sales 6, closing 9 as numbers; row 7 is past the
    // last goods.
    static const QRegularExpression number(S("<c r=\"([A-Z]+3)\"( s=\"[0-9]+\")?><v>([^<]*)</v></c>"));
    QStringList numbers;
    for (auto it = number.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        numbers << m.captured(1) + u'=' + m.captured(3);
    }
    EXPECT_EQ(numbers, (QStringList{S("D3=15"), S("J3=0"), S("P3=6"), S("T3=9")}))
        << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(S("<row r=\"6\""))) << sheet.toStdString();
    EXPECT_FALSE(sheet.contains(S("<row r=\"7\"")));
}

// Writes the summary window's and its range dialog's pictures when SALON_SCREENSHOTS names a folder.
TEST_P(StockSummaryWindow, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    DialogScript script;
    script.form([&](QDialog& d) {
        d.show();
        QTest::qWait(50);
        EXPECT_TRUE(d.grab().save(folder + S("/stock-summary-range.png")));
        return answerRange("   ", 0)(d);
    });
    StockSummaryArgs args;
    frmJXC w(args);
    ASSERT_TRUE(w.load());
    w.show();
    QTest::qWait(50);
    ASSERT_TRUE(w.grab().save(folder + S("/stock-summary.png")));
}

// Without a money format the amounts are plain numbers. Without a printer neither the preview nor
// the print goes on; a failed print is titled 报表打印; a failed build gives its error number.
TEST_P(StockSummaryWindow, PlainAmountsNoPrinterAndFailuresInTheirWords)
{
    printOnWidePaper();  // the paper takes the summary: the failure is the printer's
    std::optional<print::PrintCapture> capture(std::in_place);
    DialogScript script;
    withWindow(script, "   ", [&](frmJXC& w) {
        EXPECT_EQ(gridRow(w, 1).mid(4, 4), (QStringList{S("5"), S("15"), S("4"), S("13.33")}));
        print::SetPrinterInstalledAnswer(false);
        for (const char* button : {"预览", "打印"}) {
            answerPrintSetup(script, true);
            script.message(S("系统未安装打印机！"));
            w.button(S(button))->click();
            const ui::MessageRequest said = script.shownMessages.value(script.shownMessages.size() - 1);
            EXPECT_EQ(said.title, S("设置打印机")) << button;
            EXPECT_EQ(said.icon, ui::Icon::Information) << button;
        }
        EXPECT_TRUE(capture->pageJobs.isEmpty());
        print::SetPrinterInstalledAnswer({});
        capture->failPageWith = S("printer offline");
        answerPrintSetup(script, true);
        script.message(S("指定纸张小于实际打印尺寸！"));
        w.button(S("打印"))->click();
        EXPECT_EQ(script.shownMessages.last().title, S("报表打印"));
        AisConnection().exec(S("DROP VIEW JinhuoDetail"));
        script.message(S("程序在汇总数据时发生错误！"));
        w.button(S("刷新"))->click();
        const QString failed = script.shownMessages.last().text;
        EXPECT_TRUE(failed.startsWith(S("程序在汇总数据时发生错误！\r\n错误号："))) << failed.toStdString();
        EXPECT_TRUE(failed.contains(S("  信息："))) << failed.toStdString();
    });
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(StockSummaryWindow);

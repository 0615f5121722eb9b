#include "clippedtext.h"
#include "dlggoods_dlg.h"
#include "dlggoods.h"
#include "formdriving.h"
#include "formutilities.h"
#include "dlgset.h"
#include "mdfixture.h"
#include "reportwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace salon;

namespace {

class GoodsList : public test::MasterDataFixture {
protected:
    void SetUp() override
    {
        MasterDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('01', '总仓'), ('02', '分仓')"));
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '护肤'), ('02', '美发')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FGoodsPropertyNo, FAvgInprc, FSnprc, FFlag) VALUES "
                            "('SP001', '补水面膜', '片', '护肤', 1, 8, 20, 'N'), ('SP002', '洗发水', '瓶', '美发', 1, 15, 38, 'Y'), "
                            "('F01', '洗剪吹', '次', '美发', 2, 5, 30, 'N')"));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalQty"), 2));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalSnprc"), 2));
    }
    GoodsListArgs& args(const char* kind, const char* command = "", const char* code = "")
    {
        GoodsListArgs& a = GoodsListArgsRecord();
        a = GoodsListArgs{QString::fromUtf8(command), QString::fromUtf8(kind), QString::fromUtf8(code), QString(), QString()};
        return a;
    }
    static void type(QDialog& d, int box, const QString& text)
    {
        auto* e = d.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(box));
        e->setFocus();
        e->selectAll();
        e->insert(text);  // typed: the box sees an edit
        QTest::keyClick(e, Qt::Key_Return);
    }
    static void typeCodeAndName(QDialog& d, const QString& code, const QString& name)
    {
        type(d, 0, code);
        type(d, 1, name);
    }
    // The record of a new stock item as the goods list opens the dialog.
    static GoodsDialogArgs newItem()
    {
        GoodsDialogArgs a;
        a.Mode = QStringLiteral("增加");
        a.Kind = QStringLiteral("MMGOODS");
        a.Flag = QStringLiteral("N");
        a.Values = QStringList(dlgGoods_Dlg::FieldCount);
        return a;
    }
    static int column(const dlgGoods& w, const char* caption)
    {
        return int(w.grid()->captions().indexOf(QString::fromUtf8(caption)));
    }
};
SALON_ENGINE_TESTS(GoodsList);

} // namespace

TEST_P(GoodsList, TabsRightsAndTheCostColumn)
{
    {
        GoodsListArgs& a = args("Goods");
        dlgGoods w(a);
        ASSERT_NE(a.Command, QStringLiteral("ERROR"));
        EXPECT_EQ(w.tabs()->count(), 3);
        EXPECT_EQ(w.tabs()->tabText(1), QStringLiteral("库存商品"));
        EXPECT_EQ(a.Kind, QStringLiteral("GOODS_STOCK"));
        EXPECT_EQ(w.grid()->recordCount(), 3);
        EXPECT_EQ(w.accessWord(), QStringLiteral("更新"));
        EXPECT_FALSE(w.grid()->isColumnHidden(column(w, "成本价")));
        EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("CmdAdd"))->isEnabled());
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("CmdDel"))->isEnabled());
        w.tabs()->setCurrentIndex(2);
        EXPECT_EQ(a.Kind, QStringLiteral("MMSERVICES"));
        EXPECT_EQ(w.grid()->recordCount(), 1);
        EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("CmdAdd"))->isEnabled());
    }
    // Looking only: no command bar, no cost, and double-click or Delete change nothing.
    G().OperatorRights = QStringLiteral("SP-查看=T");
    {
        GoodsListArgs& a = args("GOODS");
        dlgGoods w(a);
        EXPECT_EQ(w.accessWord(), QStringLiteral("浏览"));
        EXPECT_FALSE(w.findChild<QWidget*>(QStringLiteral("Pic_2"))->isVisibleTo(&w));
        EXPECT_TRUE(w.grid()->isColumnHidden(column(w, "成本价")));
        w.grid()->selectRecord(0);
        test::DialogScript none;
        w.Delete();
        w.Edit();
    }
    G().OperatorRights = QStringLiteral("SP=T");
    test::DialogScript script;
    script.message(QStringLiteral("您无“商品库存查询”权限！")).message(QStringLiteral("未指定选项"));
    EXPECT_EQ(OpenGoodsList(QStringLiteral("Stock")).Command, QStringLiteral("ERROR"));
    EXPECT_EQ(OpenGoodsList(QStringLiteral("Other")).Command, QStringLiteral("ERROR"));
    EXPECT_TRUE(script.finished());
}

// The stock alert has no list kind: its tab is refused under the caption the tab gives the window.
TEST_P(GoodsList, TheStockAlertTabIsRefusedUnderItsOwnCaption)
{
    G().OperatorRights = QStringLiteral("KCCX=T");
    test::DialogScript script;
    script.message(QStringLiteral("未指定选项"));
    EXPECT_EQ(OpenGoodsList(QStringLiteral("GET_QTYLOW")).Command, QStringLiteral("ERROR"));
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, QStringLiteral("未指定选项\r\n"));
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("警戒库存查询 - 基础资料"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
}

// 打印 of every tab opens the report window on that kind's report, whatever the list's filter.
TEST_P(GoodsList, PrintOpensTheTabsReport)
{
    QStringList opened;
    SetReportWindowOpener([&](ReportArgs& r, QWidget*) {
        opened << r.Mode + u'|' + r.ReportId + u'|' + r.TableKey + u'|' + r.TableKey2 + u'|' + r.Filter;
    });
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    auto* print = w.findChild<QPushButton*>(QStringLiteral("cmdPrint"));
    for (int tab = 0; tab < w.tabs()->count(); ++tab) {
        w.tabs()->setCurrentIndex(tab);
        QTest::mouseClick(print, Qt::LeftButton);
    }
    SetReportWindowOpener({});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("BROWSER|315|GOODS_STOCK|GOODS_STOCK|"), QStringLiteral("BROWSER|300|MMGOODS|MMGOODS|"),
                                   QStringLiteral("BROWSER|309|MMSERVICES|MMSERVICES|")}));
}

TEST_P(GoodsList, AddsStockGoodsThroughTheRecordDialog)
{
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    test::DialogScript script;
    script.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品--增加"));
        type(d, 0, QStringLiteral("SP009"));
        type(d, 1, QStringLiteral("眼霜"));
        type(d, 5, QStringLiteral("2"));   // purchase price; the average follows while the quantity is 0
        type(d, 6, QStringLiteral("12"));  // sale price: member and lowest price follow
        auto* grid = d.findChild<QTableWidget*>(QStringLiteral("FlexGrid_0"));
        EXPECT_EQ(grid->rowCount(), 2);
        grid->item(0, 2)->setText(QStringLiteral("3"));
        grid->item(1, 2)->setText(QStringLiteral("4.5"));
        screenshot(d, QStringLiteral("goods-dialog.png"), d.sizeHint());
        auto box = [&](int i) { return d.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); };
        EXPECT_EQ(box(14)->text(), QStringLiteral("7.50"));
        EXPECT_EQ(box(15)->text(), QStringLiteral("15.00"));
        EXPECT_EQ(box(7)->text(), QStringLiteral("12.00"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    });
    script.form([&](QDialog& d) {
        // The next goods: the code after the one stored is proposed.
        EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtField_0"))->text(), QStringLiteral("SP010"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_1"))->click();
        return d.result();
    });
    w.Add();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(w.grid()->recordCount(), 3);
    EXPECT_EQ(w.grid()->cells(2).value(1), QStringLiteral("SP009"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FName || '/' || FFlag || '/' || FGoodsPropertyNo FROM ICGoods_Stock WHERE FIncode = 'SP009'")),
              QStringLiteral("眼霜/N/1"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FSnprcLow FROM ICGoods_Stock WHERE FIncode = 'SP009'"))).toString(),
              QStringLiteral("12"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT SUM(FQty) FROM ICStorage WHERE FIncode = 'SP009'"))).toString(),
              QStringLiteral("7.5"));
}

// A list the record dialog cannot read ends the add or edit with the error under the window's
// caption, and the window goes on.
TEST_P(GoodsList, ARecordDialogThatCannotReadItsListsEndsTheCommand)
{
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    exec(QStringLiteral("ALTER TABLE MMStorage RENAME TO gone"));
    for (const bool edit : {false, true}) {
        test::DialogScript script;
        script.message(QString());
        if (edit) {
            w.grid()->selectRecord(0);
            w.Edit();
        } else {
            w.Add();
        }
        ASSERT_TRUE(script.finished()) << edit;
        EXPECT_TRUE(script.shownMessages[0].text.startsWith(QStringLiteral("\r\n"))) << edit;
        EXPECT_GT(script.shownMessages[0].text.size(), 2) << edit;
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical) << edit;
        EXPECT_EQ(script.shownMessages[0].title, w.windowTitle()) << edit;
        EXPECT_TRUE(script.shownForms.isEmpty()) << edit;
    }
    exec(QStringLiteral("ALTER TABLE gone RENAME TO MMStorage"));
    EXPECT_EQ(w.grid()->recordCount(), 2);
}

// Writing the stock per warehouse fails (an index refuses the rows of one code): the step says so
// under the dialog's caption, nothing of the save is kept, and the dialog comes again with what
// was typed; a later save stores it.
TEST_P(GoodsList, AFailedStockWriteSaysSoAndShowsTheDialogAgain)
{
    // One row per code is all the index lets in: the second warehouse's row is refused.
    auto refuse = [&](const char* code) {
        exec(QStringLiteral("CREATE UNIQUE INDEX refuse_stock ON ICStorage (FIncode) WHERE FIncode = '%1'").arg(QString::fromLatin1(code)));
    };
    auto allow = [&] { exec(QStringLiteral("DROP INDEX refuse_stock")); };
    auto box = [](QDialog& d, int i) { return d.findChild<QLineEdit*>(QStringLiteral("txtField_%1").arg(i)); };
    auto grid = [](QDialog& d) { return d.findChild<QTableWidget*>(QStringLiteral("FlexGrid_0")); };
    auto save = [](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    };

    refuse("SP009");
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    test::DialogScript script;
    script.form([&](QDialog& d) {
        typeCodeAndName(d, QStringLiteral("SP009"), QStringLiteral("眼霜"));
        grid(d)->item(1, 2)->setText(QStringLiteral("4.5"));
        return save(d);
    });
    script.message(QStringLiteral("更新仓库库存失败！\r\n"));
    script.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品--增加"));
        EXPECT_EQ(box(d, 0)->text(), QStringLiteral("SP009"));  // not the next code
        EXPECT_EQ(box(d, 1)->text(), QStringLiteral("眼霜"));
        EXPECT_EQ(grid(d)->item(1, 2)->text(), QStringLiteral("4.5"));
        EXPECT_EQ(box(d, 14)->text(), QStringLiteral("4.50"));
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = 'SP009'")), QStringLiteral("0"));
        allow();
        return save(d);
    });
    script.form([&](QDialog& d) {
        EXPECT_EQ(box(d, 0)->text(), QStringLiteral("SP010"));
        EXPECT_EQ(grid(d)->item(1, 2)->text(), QStringLiteral("0"));  // a new item starts from the stored stock
        d.findChild<QPushButton*>(QStringLiteral("Cmd_1"))->click();
        return d.result();
    });
    w.Add();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_GT(script.shownMessages[0].text.size(), QStringLiteral("更新仓库库存失败！\r\n").size());  // the database's text
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("商品--增加"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICStorage WHERE FIncode = 'SP009' AND FStorageNo = '02' AND FQty = 4.5")),
              QStringLiteral("1"));

    // Editing: the same, under the edit caption; closing then leaves the item as it was.
    refuse("SP001");
    w.grid()->selectRecord(0);
    script.form([&](QDialog& d) {
        type(d, 1, QStringLiteral("面膜"));
        return save(d);
    });
    script.message(QStringLiteral("更新仓库库存失败！\r\n"));
    script.form([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品--修改"));
        EXPECT_EQ(box(d, 1)->text(), QStringLiteral("面膜"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_1"))->click();
        return d.result();
    });
    w.Edit();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.value(1).title, QStringLiteral("商品--修改"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FName FROM ICGoods_Stock WHERE FIncode = 'SP001'")), QStringLiteral("补水面膜"));
}

// The sale price is not held against the lowest price: an item priced below it is saved.
TEST_P(GoodsList, RecordDialogKeepsASalePriceBelowTheLowestPrice)
{
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    test::DialogScript script;
    script.form([&](QDialog& d) {
        typeCodeAndName(d, QStringLiteral("SP009"), QStringLiteral("眼霜"));
        type(d, 6, QStringLiteral("12"));
        type(d, 8, QStringLiteral("15"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    });
    script.form([&](QDialog& d) {
        d.findChild<QPushButton*>(QStringLiteral("Cmd_1"))->click();
        return d.result();
    });
    w.Add();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownMessages.isEmpty());
    EXPECT_EQ(w.grid()->recordCount(), 3);
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FSnprcLow FROM ICGoods_Stock WHERE FIncode = 'SP009'"))).toString(),
              QStringLiteral("15"));
}

// The goods items carry their own title, in the caption too.
TEST_P(GoodsList, GoodsItemsAreTitledAsSuch)
{
    GoodsListArgs& a = args("MMGOODSITEM");
    dlgGoods w(a);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品项目 - 基础资料"));
}

// Number columns show their values as read, right-aligned, whatever decimals the account set
// gives its boxes; the values behind the cells are the same.
TEST_P(GoodsList, NumberColumnsAreRightAlignedAndShownAsRead)
{
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprcCard = 27.5, FQty = 3, FJSMoney = 0.25 WHERE FIncode IN ('F01', 'SP001')"));
    G().OperatorRights = QStringLiteral("SP=T,KCCX=T");
    struct Case {
        const char* kind;
        const char* caption;
        const char* shown;  // in the first row
    };
    for (const Case& c : {Case{"GOODS", "售价", "30"}, Case{"GOODS", "会员价", "27.5"}, Case{"GOODS", "最低售价", "0"},
                          Case{"GOODS", "技师提成", "0.25"}, Case{"STOCK", "库存数量", "3"}, Case{"STOCK", "加权平均价", "8"}}) {
        SCOPED_TRACE(std::string(c.kind) + ' ' + c.caption);
        GoodsListArgs& a = args(c.kind);
        dlgGoods w(a);
        ListGrid* grid = w.grid();
        ASSERT_GT(grid->recordCount(), 0);
        const int col = column(w, c.caption);
        ASSERT_GE(col, 0);
        EXPECT_EQ(grid->item(0, col)->text(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(grid->item(0, col)->textAlignment() & Qt::AlignRight);
        EXPECT_EQ(Decimal::parse(grid->cells(0).value(col)), Decimal::parse(QString::fromUtf8(c.shown)));  // as read, for the dialog
    }
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);  // a window of rows stays resizable
    EXPECT_FALSE(w.grid()->item(0, column(w, "品名"))->textAlignment() & Qt::AlignRight);
}

TEST_P(GoodsList, DeletesAskingFirstAndRefusesReferencedGoods)
{
    GoodsListArgs& a = args("MMGOODS");
    dlgGoods w(a);
    test::DialogScript script;
    w.grid()->selectRecord(1);  // SP002, referenced
    script.message(QStringLiteral("库存商品资料“SP002”已经在本系统中被引用，不能删除。"));
    w.Delete();
    w.grid()->selectRecord(0);
    script.message(QStringLiteral("删除库存商品资料“补水面膜”吗？"), ui::Answer::No)
        .message(QStringLiteral("删除库存商品资料“补水面膜”吗？"), ui::Answer::Yes);
    w.Delete();
    EXPECT_EQ(w.grid()->recordCount(), 2);
    w.Delete();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(w.grid()->recordCount(), 1);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = 'SP001'")), QStringLiteral("0"));
}

TEST_P(GoodsList, PickerFindAndFilter)
{
    {
        GoodsListArgs& a = args("GET_GOODS", "获取编码", "SP00");
        dlgGoods w(a);
        EXPECT_EQ(w.grid()->recordCount(), 2);  // the code prefix
        EXPECT_EQ(a.Code, QString());
        test::DialogScript script;
        script.input(QStringLiteral(" SP002 ")).input(QStringLiteral("XX")).message(QStringLiteral("指定的编码不存在。"));
        w.Find();
        w.Find();
        ASSERT_EQ(script.shownInputs.size(), 2);
        EXPECT_EQ(script.shownInputs[0].place, std::optional<QPointF>(QPointF(1.0 / 3, 0.5)));  // a third across, half down
        EXPECT_EQ(w.grid()->currentRow(), 1);
        QTest::keyClick(w.grid(), Qt::Key_Return);
        EXPECT_EQ(a.Code + a.Name, QStringLiteral("SP002洗发水"));
    }
    {
        GoodsListArgs& a = args("GOODS", "获取编码");
        dlgGoods w(a);
        w.grid()->selectRecord(0);
        const QStringList current = w.grid()->cells(w.grid()->currentRow());
        QTest::keyClick(&w, Qt::Key_Escape);  // Esc hands the current row back
        EXPECT_FALSE(a.Code.isEmpty());
        EXPECT_EQ(a.Code + a.Name, current.value(1) + current.value(2));
    }
    {
        GoodsListArgs& a = args("GOODS", "获取编码");
        dlgGoods w(a);
        w.grid()->selectRecord(0);
        w.show();
        w.close();  // the close box hands it back too
        EXPECT_FALSE(a.Code.isEmpty());
    }
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    auto* cls = w.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
    // The class box offers the classes alone, with an empty text.
    EXPECT_EQ(cls->findText(QString()), -1);
    EXPECT_GT(cls->count(), 0);
    EXPECT_EQ(cls->currentText(), QString());
    cls->setCurrentText(QStringLiteral("美发"));
    w.Filter();
    EXPECT_EQ(w.grid()->recordCount(), 2);
    cls->setCurrentText(QStringLiteral("无此类"));
    w.Filter();
    EXPECT_EQ(w.grid()->recordCount(), 0);
    EXPECT_EQ(w.grid()->rowCount(), 16);  // one filler row past the fifteen that show

    cls->setCurrentText(QString());
    w.Filter();
    {
        // A failing filter names its step alone and closes the window.
        GoodsListArgs& b = args("MMGoodsItem");
        dlgGoods failing(b);
        failing.show();
        exec(QStringLiteral("DROP VIEW MMGoodsItem"));
        test::DialogScript script;
        script.message(QStringLiteral("打开商品项目表失败！"));
        failing.Filter();
        EXPECT_TRUE(script.finished());
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, QStringLiteral("打开商品项目表失败！"));
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
        EXPECT_FALSE(failing.isVisible());
    }
    w.resize(900, 520);
    w.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::ClippedTexts(w), QStringList());
    screenshot(w, QStringLiteral("goods-list.png"), QSize(900, 520));
    {
        // The found row becomes the first row in view.
        for (int i = 1; i <= 40; ++i)
            exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FFlag) VALUES ('T%1', '货%1', 1, 'N')")
                     .arg(i, 3, 10, QLatin1Char('0')));
        GoodsListArgs& b = args("MMGoods");
        dlgGoods many(b);
        many.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&many));
        test::DialogScript script;
        script.input(QStringLiteral("T020"));
        many.Find();
        const int found = many.grid()->findRow(QStringLiteral("T020"), 1);
        EXPECT_EQ(many.grid()->currentRow(), found);
        EXPECT_EQ(many.grid()->rowAt(0), found);
    }
}

TEST_P(GoodsList, RecordDialogKeepsAReferencedItemsStockAndChecksItsFields)
{
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('SP002', '01', 4)"));
    GoodsDialogArgs a;
    a.Mode = QStringLiteral("修改");
    a.Kind = QStringLiteral("MMGOODS");
    a.Flag = QStringLiteral("Y");
    a.Values = QStringList(dlgGoods_Dlg::FieldCount);
    a.Values[0] = QStringLiteral("SP002"), a.Values[1] = QStringLiteral("洗发水"), a.Values[14] = QStringLiteral("4");
    a.Values[20] = QStringLiteral("1"), a.Values[21] = QStringLiteral("不限");
    {
        dlgGoods_Dlg d(a);
        EXPECT_EQ(a.Kind, QStringLiteral("CANCEL"));
        EXPECT_TRUE(d.field(0)->isReadOnly());
        EXPECT_TRUE(d.field(15)->isReadOnly());
        EXPECT_TRUE(d.field(16)->isReadOnly());  // the quantity is not 0
        EXPECT_EQ(d.warehouses()->item(0, 2)->text(), QStringLiteral("4"));
        EXPECT_FALSE(d.warehouses()->item(0, 2)->flags() & Qt::ItemIsEditable);
        d.Save();  // nothing changed: nothing to store
        EXPECT_EQ(a.Kind, QStringLiteral("CANCEL"));
    }
    a = newItem();
    dlgGoods_Dlg d(a);
    test::DialogScript script;
    script.message(QStringLiteral("数值超出本程序范围。")).message(QStringLiteral("商品编号不能为空。"));
    d.field(6)->setText(QStringLiteral("100000000000"));
    d.field(6)->textEdited(d.field(6)->text());
    EXPECT_FALSE(d.FormatNumericField(6));
    EXPECT_EQ(d.field(6)->text(), QString());
    d.field(6)->setText(QStringLiteral("99999999999.99"));
    d.field(6)->textEdited(d.field(6)->text());
    EXPECT_TRUE(d.FormatNumericField(6));
    d.Save();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(a.Kind, QStringLiteral("CANCEL"));
}

TEST_P(GoodsList, RecordDialogBoxesTakeTheirKindsKeysAndSelectTheirTextWhenEntered)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    test::ShowActive(d);
    const QString chinese = test::LongChineseText();
    // Texts are limited in bytes, as their columns count them; numbers take no letters.
    EXPECT_EQ(test::TypedInto(d.field(0), chinese), chinese.left(4));
    EXPECT_EQ(test::TypedInto(d.field(1), chinese), chinese.left(15));
    EXPECT_EQ(test::TypedInto(d.field(19), chinese), chinese.left(10));
    EXPECT_EQ(test::TypedInto(d.field(6), QStringLiteral("ab68x")), QStringLiteral("68"));
    // The sale price proposes the member and the lowest price; entering them selects the proposal,
    // so typing replaces it.
    QTest::keyClick(d.field(6), Qt::Key_Return);
    d.field(7)->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(d.field(7)->selectedText(), QStringLiteral("68.00"));
    QTest::keyClicks(d.field(7), QStringLiteral("60"));
    EXPECT_EQ(d.field(7)->text(), QStringLiteral("60"));
    QTest::keyClick(d.field(7), Qt::Key_Return);
    ASSERT_EQ(d.focusWidget(), d.field(8));
    QTest::keyClicks(d.field(8), QStringLiteral("55"));
    EXPECT_EQ(d.field(8)->text(), QStringLiteral("55"));
    // Entered by a click, a box is selected too, a proposal or a box the operator has been in:
    // typing replaces its text.
    EXPECT_EQ(test::TypedInto(d.field(6), QStringLiteral("70")), QStringLiteral("70"));
    QTest::keyClick(d.field(6), Qt::Key_Return);
    QTest::mouseClick(d.field(8), Qt::LeftButton, {}, QPoint(4, d.field(8)->height() / 2));
    ASSERT_EQ(d.focusWidget(), d.field(8));
    QTest::keyClicks(d.field(8), QStringLiteral("60"));
    EXPECT_EQ(d.field(8)->text(), QStringLiteral("60"));
    QTest::mouseClick(d.field(7), Qt::LeftButton, {}, QPoint(4, d.field(7)->height() / 2));
    QTest::keyClicks(d.field(7), QStringLiteral("6"));
    EXPECT_EQ(d.field(7)->text(), QStringLiteral("6"));
    QTest::mouseClick(d.field(8), Qt::LeftButton, {}, QPoint(d.field(8)->width() - 4, d.field(8)->height() / 2));
    QTest::keyClicks(d.field(8), QStringLiteral("5"));
    EXPECT_EQ(d.field(8)->text(), QStringLiteral("5"));
    // The purchase price typed, left, and clicked into again: 20 replaces 40.
    EXPECT_EQ(test::TypedInto(d.field(5), QStringLiteral("40")), QStringLiteral("40"));
    QTest::keyClick(d.field(5), Qt::Key_Return);
    QTest::mouseClick(d.field(5), Qt::LeftButton, {}, QPoint(d.field(5)->width() - 4, d.field(5)->height() / 2));
    QTest::keyClicks(d.field(5), QStringLiteral("20"));
    EXPECT_EQ(d.field(5)->text(), QStringLiteral("20"));
}

TEST_P(GoodsList, ClassesEditedFromTheRecordDialogAreReloaded)
{
    GoodsDialogArgs a = newItem();
    a.Values[3] = QStringLiteral("护肤");
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    answer(QStringList{QStringLiteral("03"), QStringLiteral("彩妆")});
    answer(std::nullopt);
    test::DialogScript script;
    script.form([&](QDialog& list) {
        static_cast<dlgSet&>(list).Add();
        list.reject();
        return int(QDialog::Rejected);
    });
    auto* classButton = d.findChild<QPushButton*>(QStringLiteral("Cmd_2"));
    classButton->setFocus();
    classButton->click();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(QApplication::focusWidget(), d.field(0));  // back from the list, the code box has the focus
    auto* classes = d.findChild<QComboBox*>(QStringLiteral("CboField_0"));
    EXPECT_GE(classes->findText(QStringLiteral("彩妆")), 0);
    EXPECT_EQ(classes->currentText(), QStringLiteral("护肤"));
    d.reject();
    EXPECT_EQ(a.Kind, QStringLiteral("CANCELCLASSUPDATE"));
}

TEST_P(GoodsList, RecordDialogMovesByItsFocusCodes)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    d.field(0)->setFocus();
    QStringList path;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        path.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(path, (QStringList{QStringLiteral("txtField_1"), QStringLiteral("txtField_19"), QStringLiteral("txtField_2"),
                                 QStringLiteral("CboField_0"), QStringLiteral("CboField_1")}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("CboField_0"));
    // Tab takes the left column, then prices and stock, the warehouses, the buttons and 时价.
    d.field(0)->setFocus();
    QStringList tabs;
    for (int i = 0; i < 21; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabs.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(tabs.join(u' '), QStringLiteral("txtField_1 txtField_19 txtField_2 CboField_0 CboField_1 txtField_24 txtField_25 "
                                              "txtField_26 txtField_6 txtField_7 txtField_8 txtField_5 txtField_16 txtField_14 "
                                              "txtField_15 FlexGrid_0 Cmd_0 Cmd_1 Cmd_2 Cmd_3 ChkField_2"));
    // From the amount, Enter goes into the warehouse grid; Up on its first row comes back.
    d.field(15)->setFocus();
    QTest::keyClick(d.field(15), Qt::Key_Return);
    EXPECT_EQ(d.warehouses()->currentColumn(), 2);
    d.warehouses()->setFocus();
    QTest::keyClick(d.warehouses(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d.field(15));
    // Down from a class list button goes to the sale price; Up from a button to the last
    // warehouse's quantity.
    for (const char* name : {"Cmd_2", "Cmd_3"}) {
        auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), d.field(6)) << name;
    }
    for (const char* name : {"Cmd_0", "Cmd_1", "Cmd_2"}) {
        auto* b = d.findChild<QPushButton*>(QString::fromLatin1(name));
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Up);
        EXPECT_EQ(d.warehouses()->currentRow(), d.warehouses()->rowCount() - 1) << name;
        EXPECT_EQ(d.warehouses()->currentColumn(), 2) << name;
    }
}

// No character is typed into the class lists: Backspace and Delete empty them, an emptied class
// empties the sub-class too, Left and Right step through the list.
TEST_P(GoodsList, RecordDialogClassListsTakeNoCharacters)
{
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '面膜', '护肤')"));
    GoodsDialogArgs a = newItem();
    a.Values[3] = QStringLiteral("护肤");
    a.Values[4] = QStringLiteral("面膜");
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    auto* classes = d.findChild<QComboBox*>(QStringLiteral("CboField_0"));
    auto* subclasses = d.findChild<QComboBox*>(QStringLiteral("CboField_1"));
    // The lists hold the classes and nothing else.
    EXPECT_EQ(classes->count(), 2);
    EXPECT_EQ(subclasses->count(), 1);
    classes->setFocus();
    QTest::keyClicks(classes, QStringLiteral("m"));
    EXPECT_EQ(classes->currentText(), QStringLiteral("护肤"));
    for (const Qt::Key k : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_PageUp}) {
        QTest::keyClick(classes, k);  // keys that are not the list's own choose nothing
        EXPECT_EQ(classes->currentText(), QStringLiteral("护肤")) << k;
    }
    QTest::keyClick(classes, Qt::Key_Right);
    EXPECT_EQ(classes->currentText(), QStringLiteral("美发"));
    EXPECT_EQ(d.field(3)->text(), QStringLiteral("美发"));
    QTest::keyClick(classes, Qt::Key_Left);
    EXPECT_EQ(classes->currentText(), QStringLiteral("护肤"));
    subclasses->setCurrentText(QStringLiteral("面膜"));
    ASSERT_EQ(d.field(4)->text(), QStringLiteral("面膜"));
    QTest::keyClick(subclasses, Qt::Key_Delete);
    EXPECT_EQ(d.field(4)->text(), QString());
    subclasses->setCurrentText(QStringLiteral("面膜"));
    QTest::keyClick(classes, Qt::Key_Backspace);
    EXPECT_EQ(d.field(3)->text() + d.field(4)->text() + subclasses->currentText(), QString());
    EXPECT_EQ(subclasses->count(), 0);  // emptied and cleared
    EXPECT_EQ(classes->currentIndex(), -1);

    // A sub-class its class does not list is still shown and kept.
    GoodsDialogArgs old = newItem();
    old.Values[3] = QStringLiteral("护肤");
    old.Values[4] = QStringLiteral("旧小类");
    dlgGoods_Dlg e(old);
    EXPECT_EQ(e.findChild<QComboBox*>(QStringLiteral("CboField_1"))->currentText(), QStringLiteral("旧小类"));
    EXPECT_EQ(e.field(4)->text(), QStringLiteral("旧小类"));
}

// The record dialogs stand by where the window was when it last became active.
TEST_P(GoodsList, RecordDialogsStandByTheWindowsLastPlace)
{
    // A tab applied while the window loads places its dialogs before the window was ever active,
    // at the kind's offsets from the screen's corner; a tab chosen later, by where the window was
    // when it last became active.
    GoodsListArgs& a = args("Goods");
    dlgGoods w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.move(w.pos() + QPoint(40, 60));
    QApplication::processEvents();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    {
        GoodsListArgs& alone = args("MMServices");
        dlgGoods services(alone);
        services.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&services));
        services.move(100, 80);
        QApplication::processEvents();
        QApplication::sendEvent(&services, &activate);
        answer(std::nullopt);
        services.Add();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].Top, QStringLiteral("1350"));
        EXPECT_EQ(seen[0].Left, QStringLiteral("2700"));
    }
    w.tabs()->setCurrentIndex(2);
    const QPoint chosenAt = w.pos();
    w.move(w.pos() + QPoint(30, 20));  // moved once more: the tab keeps the place it was given
    QApplication::processEvents();
    QApplication::sendEvent(&w, &activate);
    answer(std::nullopt);
    w.Add();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].Top, QString::number(chosenAt.y() * 15 + 1350));
    EXPECT_EQ(seen[1].Left, QString::number(chosenAt.x() * 15 + 2700));
}

// Quantities typed into the warehouse grid as a user types them: Enter commits and goes down, on
// the last warehouse it goes to the save button; Up on the first goes back to the amount. The
// editor takes at most 8 characters, right-aligned.
TEST_P(GoodsList, RecordDialogWarehouseQuantitiesAreTypedRowByRow)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    type(d, 5, QStringLiteral("2"));
    d.field(15)->setFocus();
    QTest::keyClick(d.field(15), Qt::Key_Return);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 8);
    EXPECT_TRUE(editor->alignment() & Qt::AlignRight);
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(d.warehouses()->currentRow(), 1);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Cmd_0"));
    EXPECT_EQ(d.warehouses()->item(0, 2)->text() + u'/' + d.warehouses()->item(1, 2)->text(), QStringLiteral("3/4.5"));
    EXPECT_EQ(d.field(14)->text(), QStringLiteral("7.50"));
    EXPECT_EQ(d.field(15)->text(), QStringLiteral("15.00"));
    // Up walks back through the warehouses to the amount.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), d.field(15));
}

// Whenever the dialog becomes active the code box has the focus: also after another window of the
// program or another program; only a message box it showed itself leaves the focus where it was.
TEST_P(GoodsList, RecordDialogFocusesTheCodeWhenItBecomesActive)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    d.field(6)->setFocus();
    QMessageBox box(&d);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::setActiveWindow(&box);
    box.hide();
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(QApplication::focusWidget(), d.field(6));
    QWidget elsewhere;
    elsewhere.show();
    QApplication::setActiveWindow(&elsewhere);
    QApplication::setActiveWindow(&d);
    EXPECT_EQ(QApplication::focusWidget(), d.field(0));
}

// A quantity cell that becomes current opens its editor, also when the grid is entered by Tab or
// a click; a referenced item's quantities open none.
TEST_P(GoodsList, RecordDialogWarehouseCellOpensItsEditorWhenEntered)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    QTableWidget* grid = d.warehouses();
    const auto editing = [] {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && e->objectName() == u"txtValue";
    };
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(1, 2)).center());
    QApplication::processEvents();
    EXPECT_TRUE(editing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the last warehouse: on to save
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), d.findChild<QPushButton*>(QStringLiteral("Cmd_0")));
    EXPECT_EQ(d.field(14)->text(), QStringLiteral("2.00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // back into the grid, on its cell
    QApplication::processEvents();
    EXPECT_TRUE(editing());
    EXPECT_EQ(grid->currentRow(), 1);

    GoodsDialogArgs used = newItem();
    used.Mode = QStringLiteral("修改");
    used.Flag = QStringLiteral("Y");
    used.Values[0] = QStringLiteral("SP002");
    dlgGoods_Dlg e(used);
    e.show();
    QApplication::setActiveWindow(&e);
    QTest::mouseClick(e.warehouses()->viewport(), Qt::LeftButton, {},
                      e.warehouses()->visualItemRect(e.warehouses()->item(0, 2)).center());
    QApplication::processEvents();
    EXPECT_FALSE(editing());
}

// The goods property is the row whose number the item holds (1 when it holds none); a number that
// no row has selects nothing, and the save is refused until a property is given.
TEST_P(GoodsList, RecordDialogPropertyFollowsItsNumber)
{
    GoodsDialogArgs a = newItem();
    {
        dlgGoods_Dlg d(a);
        EXPECT_EQ(d.field(20)->text(), QStringLiteral("1"));
    }
    a.Values[20] = QStringLiteral("7");
    dlgGoods_Dlg d(a);
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_2"))->currentIndex(), -1);
    EXPECT_EQ(d.field(20)->text(), QString());
    test::DialogScript script;
    script.message(QStringLiteral("商品属性没有指定。"));
    d.field(0)->setText(QStringLiteral("SP100"));
    d.field(1)->setText(QStringLiteral("面霜"));
    d.Save();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(a.Kind, QStringLiteral("CANCEL"));
}

// A picker that could not load hands back the code and name of its current row all the same: it
// has none, so both are empty, whatever code it was given.
TEST_P(GoodsList, PickerThatFailedToLoadHandsBackNoCode)
{
    G().OperatorRights = QString();
    test::DialogScript script;
    script.message(QStringLiteral("您无“商品编码查询”权限！"));
    const GoodsListArgs& a = OpenGoodsList(QStringLiteral("GET_GOODS"), QStringLiteral("获取编码"), QStringLiteral("SP001"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(a.Command, QStringLiteral("ERROR"));
    EXPECT_EQ(a.Code + u'/' + a.Name, QStringLiteral("/"));
}

// The command bar holds find, add, edit, delete, print and close, in this order, no more.
TEST_P(GoodsList, CommandBarHoldsItsSixButtons)
{
    GoodsListArgs& a = args("MMServices");
    dlgGoods w(a);
    QStringList captions;
    for (const QPushButton* b : w.findChild<QWidget*>(QStringLiteral("Pic_2"))->findChildren<QPushButton*>()) captions << b->text();
    EXPECT_EQ(captions.join(u' '), QStringLiteral("查找 增加... 修改... 删除 打印 关闭"));
}

// The tab strip has its body: from under the tab row down to 100 twips above the command bar, or
// above the window's bottom where the bar is hidden, round the filters and the list.
TEST_P(GoodsList, TheTabStripsBodyHoldsTheFiltersAndTheList)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    const struct {
        const char* kind;
        bool bar;  // update mode shows the command bar, the stock query hides it
    } cases[] = {{"GOODS", true}, {"STOCK", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        GoodsListArgs& a = args(c.kind);
        dlgGoods w(a);
        ASSERT_NE(a.Command, QStringLiteral("ERROR"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.resize(w.width() + 40, w.height() + 30);
        QApplication::processEvents();
        const auto at = [&](const QWidget* control) { return QRect(control->mapTo(&w, QPoint()), control->size()); };
        const QWidget* tabs = w.tabs();
        const QWidget* bar = w.findChild<QWidget*>(QStringLiteral("Pic_2"));
        const QWidget* body = w.findChild<QWidget*>(QStringLiteral("tbsOptionsBody"));
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isVisible());
        EXPECT_EQ(bar->isVisible(), c.bar);
        EXPECT_EQ(at(body).left(), at(tabs).left());
        EXPECT_EQ(at(body).width(), at(tabs).width());
        EXPECT_LE(at(body).top(), at(tabs).bottom() + 1);
        EXPECT_GT(at(body).top(), at(tabs).top());
        EXPECT_EQ(at(body).bottom() + 1, (c.bar ? at(bar).top() : w.height()) - 100 / 15);
        const QWidget* grid = w.findChild<QTableWidget*>(QStringLiteral("HFG"));
        EXPECT_TRUE(at(body).adjusted(1, 1, -1, -1).contains(at(grid)));
        // The list stands 150 twips inside the body's left edge, 200 inside its right, 165 above its bottom.
        EXPECT_EQ(at(grid).left() - at(body).left(), 150 / 15);
        EXPECT_EQ(at(body).right() - at(grid).right(), 200 / 15);
        EXPECT_EQ(at(body).bottom() - at(grid).bottom(), 165 / 15);
        if (c.bar) {
            EXPECT_EQ(w.height() - at(bar).bottom() - 1, 50 / 15);  // the bar 50 twips above the bottom
        }
        EXPECT_TRUE(at(body).contains(at(w.findChild<QWidget*>(QStringLiteral("Pic_0")))));
        for (const QWidget* over : {grid, tabs})
            EXPECT_LT(w.children().indexOf(body), w.children().indexOf(over));
    }
}

// A single row of tabs gives each tab its caption's width; the row past the last tab stays empty.
TEST_P(GoodsList, EachTabIsAsWideAsItsCaption)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    ASSERT_NE(a.Command, QStringLiteral("ERROR"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const QTabBar* bar = w.tabs();
    ASSERT_GE(bar->count(), 2);
    const QFontMetrics fm(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        SCOPED_TRACE(i);
        // The tab's padding is the style's, a few pixels beside the caption, never a share of the row.
        EXPECT_LT(bar->tabRect(i).width(), fm.horizontalAdvance(bar->tabText(i)) + 60);
    }
    EXPECT_LT(bar->tabRect(bar->count() - 1).right(), bar->width() / 2);
}

// A class the class table no longer lists is still shown and saved with the item.
TEST_P(GoodsList, RecordDialogKeepsAClassItsTableDoesNotList)
{
    GoodsDialogArgs a = newItem();
    a.Values[3] = QStringLiteral("旧大类");
    dlgGoods_Dlg d(a);
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_0"))->currentText(), QStringLiteral("旧大类"));
    d.field(0)->setText(QStringLiteral("SP100"));
    d.field(1)->setText(QStringLiteral("面霜"));
    d.Save();
    ASSERT_EQ(a.Kind, QStringLiteral("OK"));
    EXPECT_EQ(a.Values.value(3), QStringLiteral("旧大类"));
}

// A number box left with only a sign or a point, as typed, holds the number 0: it is written with
// its decimals, and only a number beyond the range is refused.
TEST_P(GoodsList, RecordDialogReadsALoneSignOrPointAsZero)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    test::DialogScript script;
    for (const char* typed : {"-", ".", "-."}) {
        SCOPED_TRACE(typed);
        type(d, 6, QString::fromLatin1(typed));
        EXPECT_EQ(d.field(6)->text(), QStringLiteral("0.00"));
        EXPECT_EQ(d.field(7)->text(), QStringLiteral("0.00"));
        EXPECT_EQ(QApplication::focusWidget(), d.field(5));  // Enter went on to the purchase price
    }
    EXPECT_TRUE(script.shownMessages.isEmpty());
}

// A table the load reads failing on its own (no step named yet) ends the load without a message.
TEST_P(GoodsList, ALoadThatFailsBeforeNamingAStepShowsNothing)
{
    exec(QStringLiteral("DROP TABLE MMClass1"));
    test::DialogScript script;
    const GoodsListArgs& a = OpenGoodsList(QStringLiteral("GOODS"), QString(), QString());
    EXPECT_EQ(a.Command, QStringLiteral("ERROR"));
    EXPECT_TRUE(script.shownMessages.isEmpty());
}

// Enter on a button moves the focus by the button's next code, as Down does: from the save button to
// the code, from 关闭 nowhere. Space presses a button.
TEST_P(GoodsList, RecordDialogEnterOnAButtonMovesByItsFocusCode)
{
    GoodsDialogArgs a = newItem();
    dlgGoods_Dlg d(a);
    d.show();
    QApplication::setActiveWindow(&d);
    typeCodeAndName(d, QStringLiteral("SP009"), QStringLiteral("面霜"));
    EXPECT_EQ(d.minimumSize(), d.maximumSize());  // a fixed dialog: its border does not resize it
    auto* save = d.findChild<QPushButton*>(QStringLiteral("Cmd_0"));
    auto* close = d.findChild<QPushButton*>(QStringLiteral("Cmd_1"));
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), close);
    EXPECT_TRUE(d.isVisible());
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.field(0));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(a.Kind, QStringLiteral("CANCEL"));
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Space);
    EXPECT_EQ(a.Kind, QStringLiteral("OK"));
}

// The grid taking the focus with no row of the list current makes the first row current, selected
// whole: Enter in a picker then hands it back.
TEST_P(GoodsList, PickerGridTakingTheFocusMakesTheFirstRowCurrent)
{
    GoodsListArgs& a = args("GET_GOODS", "获取编码", "SP00");  // a prefix: no row is the code itself
    dlgGoods w(a);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.grid()->recordCount(), 2);
    w.grid()->setCurrentCell(-1, -1);  // the heading current, as before any row was
    w.grid()->clearSelection();
    w.grid()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentRow(), 0);
    EXPECT_TRUE(w.grid()->selectionModel()->isRowSelected(0, {}));
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(a.Code, QStringLiteral("SP001"));
}

// A list that shows only its filler rows still gets its first row current and selected whole when
// the grid takes the focus; Enter in a picker then hands back nothing.
TEST_P(GoodsList, AnEmptyListsGridTakingTheFocusSelectsItsFirstFillerRow)
{
    GoodsListArgs& a = args("GET_GOODS", "获取编码", "ZZ");  // no item's code begins so
    dlgGoods w(a);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_EQ(w.grid()->recordCount(), 0);
    ASSERT_GT(w.grid()->rowCount(), 0);
    w.grid()->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(w.grid()->currentRow(), 0);
    EXPECT_TRUE(w.grid()->selectionModel()->isRowSelected(0, {}));
    QTest::keyClick(w.grid(), Qt::Key_Return);
    EXPECT_EQ(a.Code + a.Name, QString());
}

// A referenced item without stock: its average price may be set on edit, and is stored; its
// stock columns stay the postings' own.
TEST_P(GoodsList, EditingAReferencedItemWithoutStockStoresItsAveragePrice)
{
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FQty = 0, FAvgInprc = 15 WHERE FIncode = 'SP002'"));
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    const int row = w.grid()->findRow(QStringLiteral("SP002"), 1);
    ASSERT_GE(row, 0);
    w.grid()->selectRecord(row);
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FIamt = 3 WHERE FIncode = 'SP002'"));  // a posting since the list was read
    test::DialogScript script;
    script.form([&](QDialog& d) {
        EXPECT_FALSE(d.findChild<QLineEdit*>(QStringLiteral("txtField_16"))->isReadOnly());
        type(d, 16, QStringLiteral("9"));
        d.findChild<QPushButton*>(QStringLiteral("Cmd_0"))->click();
        return d.result();
    });
    w.Edit();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FAvgInprc FROM ICGoods_Stock WHERE FIncode = 'SP002'"))).toString(),
              QStringLiteral("9"));
    EXPECT_EQ(Decimal::fromVariant(stored(QStringLiteral("SELECT FIamt FROM ICGoods_Stock WHERE FIncode = 'SP002'"))).toString(),
              QStringLiteral("3"));
}

// A short list stays padded to the rows that fit the grid, also when the filter reads it again in
// a window made larger.
TEST_P(GoodsList, AFilteredListIsPaddedToTheRowsThatFit)
{
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(w.width(), w.height() + 400);
    QApplication::processEvents();
    const int fits = w.grid()->viewport()->height() / w.grid()->verticalHeader()->defaultSectionSize();
    ASSERT_GT(fits, 15);
    w.findChild<QComboBox*>(QStringLiteral("Cbo_0"))->setCurrentText(QStringLiteral("美发"));
    w.Filter();
    EXPECT_EQ(w.grid()->recordCount(), 1);
    EXPECT_GE(w.grid()->rowCount(), fits);
}

// The warehouse box offers every warehouse after "   |全部仓库" and preselects the opener's; the
// filter then reads that warehouse's stock, and all stock goods with "   |全部仓库".
TEST_P(GoodsList, TheWarehouseBoxPreselectsTheOpenersWarehouseAndFiltersByIt)
{
    G().OperatorRights = QStringLiteral("KCCX=T");
    G().ModuleStorages = true;
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('SP002', '02', 4)"));
    for (const auto& [storageNo, index] : {std::pair{" 02 ", 2}, {"09", 0}}) {
        SCOPED_TRACE(storageNo);
        GoodsListArgs& a = args("STOCK");
        a.StorageNo = QString::fromLatin1(storageNo);
        dlgGoods w(a);
        auto* box = w.findChild<QComboBox*>(QStringLiteral("Cbo_2"));
        EXPECT_EQ(box->itemText(0), QStringLiteral("   |全部仓库"));
        EXPECT_EQ(box->itemText(2), QStringLiteral("02 |分仓"));
        EXPECT_EQ(box->currentIndex(), index);
        w.Filter();
        EXPECT_EQ(w.grid()->recordCount(), index == 2 ? 1 : 2);  // the warehouse's stock, or all stock goods
    }
    G().ModuleStorages = false;
}

// The rows are as high as makes the heading and the 15 rows of a new window fill its grid. Filling
// the grid again (筛选>, another tab) sizes its rows for the rows that fit as the window's size left
// them, so they keep their height, also where the columns are wider than the grid (all items).
TEST_P(GoodsList, TheHeadingAndFifteenRowsFillTheGridOfANewWindow)
{
    for (const char* kind : {"MMGoods", "GOODS"}) {
        SCOPED_TRACE(kind);
        GoodsListArgs& a = args(kind);
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        const QTableWidget* g = w.grid();
        const int rowHeight = g->rowHeight(0);
        EXPECT_LE(std::abs(16 * rowHeight - (g->height() - 2 * g->frameWidth())), 8) << rowHeight << " in " << g->height();
        for (int step = 0; step < 4; ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(g->rowHeight(0), rowHeight);
            EXPECT_EQ(g->horizontalHeader()->height(), rowHeight);
            EXPECT_EQ(g->rowCount(), 16);  // the short list runs one filler row past the fifteen
            if (step == 3)
                break;
            if (step == 1)
                w.tabs()->setCurrentIndex(w.tabs()->count() - 1);
            else
                w.findChild<QPushButton*>(QStringLiteral("cmdGO"))->click();
            QApplication::processEvents();
        }
    }
}

// The opener's code prefix lists the items whose code or alias begins with it, in any letter case
// and with every character read as itself but the wildcards.
TEST_P(GoodsList, TheOpenersCodePrefixIgnoresLetterCaseAndReadsABackslashAsItself)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FBarCode, FGoodsPropertyNo, FFlag) VALUES "
                        "('A\\1', '刷子', 'brush', 1, 'N'), ('A\\\\2', '梳子', 'comb', 1, 'N')"));
    struct Case {
        const char* prefix;
        int rows;
    };
    for (const Case& c : {Case{"sp00", 2}, Case{"BRU", 1}, Case{"A\\", 2}, Case{"A\\1", 1}, Case{"A\\\\", 1}}) {
        SCOPED_TRACE(c.prefix);
        GoodsListArgs& a = args("GOODS", "", c.prefix);
        dlgGoods w(a);
        ASSERT_NE(a.Command, QStringLiteral("ERROR"));
        EXPECT_EQ(w.grid()->recordCount(), c.rows);
    }
}

// A tab that cannot be read closes the window under its own caption, and while its message stands
// the grid shows nothing of the tab before it.
TEST_P(GoodsList, ATabThatCannotBeReadLeavesNoRowsOfTheTabBefore)
{
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    ASSERT_NE(a.Command, QStringLiteral("ERROR"));
    w.show();
    ASSERT_EQ(w.grid()->recordCount(), 3);
    QTabBar* tabs = w.findChild<QTabBar*>();
    int services = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).toString() == u"MMSERVICES") services = i;
    ASSERT_GE(services, 0);
    const QString title = tabs->tabText(services);
    exec(QStringLiteral("DROP VIEW MMGoodsItem"));  // it reads the service items
    exec(QStringLiteral("DROP VIEW MMServices"));
    test::WatchingScript script;
    QStringList shown;
    script.onMessage = [&] { shown = test::ShownTexts(*w.grid()); };
    script.message(QStringLiteral("打开") + title + QStringLiteral("表失败！\r\n"));
    tabs->setCurrentIndex(services);
    EXPECT_EQ(shown, QStringList());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(QStringLiteral("打开") + title + QStringLiteral("表失败！\r\n")));
    EXPECT_EQ(script.shownMessages[0].title, title + QStringLiteral(" - 基础资料"));
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(w.isVisible());
}

// The class filter stands where the warehouse filter stands in the stock query, and there 100
// twips to its right.
TEST_P(GoodsList, TheClassFilterStandsAtOrBesideTheWarehouseFilter)
{
    G().OperatorRights = QStringLiteral("SP=T,KCCX=T");
    int warehouseLeft = -1;
    for (const char* kind : {"STOCK", "MMGOODS"}) {
        SCOPED_TRACE(kind);
        GoodsListArgs& a = args(kind);
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QWidget* storage = w.findChild<QWidget*>(QStringLiteral("Pic_3"));
        const QWidget* classes = w.findChild<QWidget*>(QStringLiteral("Pic_0"));
        ASSERT_TRUE(classes->isVisible());
        if (storage->isVisible()) {
            warehouseLeft = storage->x();
            EXPECT_EQ(classes->x(), storage->x() + storage->width() + 7);  // 100 twips to the pixel
        } else {
            EXPECT_EQ(classes->x(), warehouseLeft);
        }
    }
}

// A picker given a code that no row equals, closed at once, hands back the row the list left
// current: the first one of those the code begins; with none listed, nothing.
TEST_P(GoodsList, APickerClosedAtOnceHandsBackTheFirstRowWhenNoRowIsItsCode)
{
    struct Case {
        const char* code;
        const char* back;  // code and name handed back
    };
    for (const Case& c : {Case{"SP00", "SP001补水面膜"}, Case{"ZZ", ""}}) {
        SCOPED_TRACE(c.code);
        GoodsListArgs& a = args("GET_GOODS", "获取编码", c.code);
        dlgGoods w(a);
        ASSERT_NE(a.Command, QStringLiteral("ERROR"));
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(a.Code + a.Name, QString::fromUtf8(c.back));
    }
    GoodsListArgs& a = args("GET_GOODS", "获取编码", "SP00");
    dlgGoods w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.grid()->selectionModel()->isRowSelected(0, {}));  // selected whole
    w.close();  // the close box
    EXPECT_EQ(a.Code, QStringLiteral("SP001"));
}

namespace {

// The class boxes hold what is typed: a prefix of a listed class stays the prefix, and Enter adds
// nothing to the list; the filter then reads the typed text.
TEST_P(GoodsList, TheClassBoxesKeepWhatIsTyped)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('03', 'AB')"));
    GoodsListArgs& a = args("GOODS");
    dlgGoods w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    for (const char* name : {"Cbo_0", "Cbo_1"}) {
        SCOPED_TRACE(name);
        auto* box = w.findChild<QComboBox*>(QString::fromLatin1(name));
        const int listed = box->count();
        box->setFocus();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("A"));
        EXPECT_EQ(box->currentText(), QStringLiteral("A"));  // not completed to "AB"
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->count(), listed);
        box->setEditText(QString());
    }
    auto* classes = w.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
    classes->setFocus();
    QTest::keyClicks(classes->lineEdit(), QStringLiteral("A"));
    w.findChild<QPushButton*>(QStringLiteral("cmdGO"))->click();
    EXPECT_EQ(w.grid()->recordCount(), 0);  // no item's class reads "A"
}

} // namespace

// Whatever window opens it, the list stands in the middle of the screen (its frame aside).
TEST_P(GoodsList, StandsInTheMiddleOfTheScreen)
{
    QWidget opener;
    opener.setGeometry(0, 0, 120, 90);
    opener.show();
    GoodsListArgs& a = args("MMGoods");
    dlgGoods w(a, &opener);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QPoint off = w.frameGeometry().center() - w.screen()->availableGeometry().center();
    EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();
}

// A double-click on the grid's heading is one in the grid, on a caption or where two captions meet:
// a picker closes on the current row, and the column keeps its width.
TEST_P(GoodsList, ADoubleClickOnTheHeadingClosesAPicker)
{
    for (const bool edge : {false, true}) {
        SCOPED_TRACE(edge ? "where two captions meet" : "on a caption");
        GoodsListArgs& a = args("GET_GOODS", "获取编码");
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QHeaderView* heading = w.grid()->horizontalHeader();
        const int width = heading->sectionSize(1);
        const QPoint at(heading->sectionViewportPosition(1) + (edge ? width - 1 : 5), heading->height() / 2);
        QTest::mouseDClick(heading->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.Code, QStringLiteral("F01"));
        EXPECT_EQ(heading->sectionSize(1), width);
    }
}

// Only choosing a class from the class box's list fills the sub-class box anew: Enter on a listed
// class, or leaving the box with it typed, leaves the sub-class typed before.
TEST_P(GoodsList, EnterInTheClassBoxLeavesTheSubClassBox)
{
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass1, FClass2) VALUES ('美发', '烫染')"));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        GoodsListArgs& a = args("MMGoods");
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        auto* classes = w.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
        auto* subclasses = w.findChild<QComboBox*>(QStringLiteral("Cbo_1"));
        subclasses->setEditText(QStringLiteral("造型"));
        classes->setFocus();
        classes->lineEdit()->insert(QStringLiteral("美发"));  // typed
        QTest::keyClick(QApplication::focusWidget(), key);  // the key goes where the focus is, as a user's does
        EXPECT_EQ(subclasses->currentText(), QStringLiteral("造型"));
        EXPECT_EQ(subclasses->count(), 0);
        classes->setFocus();
        classes->showPopup();  // chosen from the list: the sub-classes of the class, the typed one gone
        classes->view()->setCurrentIndex(classes->model()->index(classes->findText(QStringLiteral("美发")), 0));
        QTest::keyClick(classes->view(), Qt::Key_Return);
        EXPECT_EQ(classes->currentText(), QStringLiteral("美发"));
        EXPECT_EQ(subclasses->count(), 1);
        EXPECT_EQ(subclasses->currentText(), QString());
    }
}

// The controls stand where the window was drawn: the tab strip at 120, 135, the warehouse filter at
// 375, the class filter at 375 or 100 twips right of the warehouse filter, with its boxes and 筛选>
// at their places, the list at 270, 1020; the command bar at 705, 8745 wide, with its six buttons of
// 1200 x 300 at top 60. A larger window moves the bar down and widens the list, nothing else.
TEST_P(GoodsList, ControlsStandAtTheirDesignPlaces)
{
    G().OperatorRights = QStringLiteral("SP=T,KCCX=T");
    const auto px = [](int twips) { return TwipsToPixels(twips); };
    for (const char* kind : {"MMGOODS", "STOCK"}) {
        SCOPED_TRACE(kind);
        const bool stock = QString::fromLatin1(kind) == u"STOCK";
        GoodsListArgs& a = args(kind);
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass);
            QApplication::processEvents();
            const auto at = [&](const char* name) {
                const QWidget* c = w.findChild<QWidget*>(QString::fromLatin1(name));
                return QRect(c->mapTo(&w, QPoint()), c->size());
            };
            const auto in = [&](const char* name) { return w.findChild<QWidget*>(QString::fromLatin1(name))->geometry(); };
            EXPECT_EQ(at("tbsOptions").topLeft(), QPoint(px(120), px(135)));
            const int below = w.tabs()->height() - px(375);  // a taller tab row moves what stands under it
            const int classLeft = stock ? px(375) + px(2760) + px(100) : px(375);
            EXPECT_EQ(at("Pic_0").topLeft(), QPoint(classLeft, px(510) + below));
            // A caption wider in this font than its place pushes the box beside it along.
            const auto after = [&](const char* caption, int left) {
                for (const QLabel* l : w.findChildren<QLabel*>())
                    if (l->text() == QString::fromUtf8(caption)) return std::max(px(left), l->geometry().right() + 1);
                return -1;
            };
            EXPECT_EQ(in("Cbo_0").topLeft(), QPoint(after("大类：", 600), px(75)));
            EXPECT_EQ(in("Cbo_1").topLeft(), QPoint(after("小类：", 3495), px(75)));
            EXPECT_EQ(in("Cbo_1").width(), px(2220));
            EXPECT_EQ(in("cmdGO").topLeft(), QPoint(px(5850), px(90)));
            EXPECT_EQ(in("cmdGO").width(), px(645));
            if (stock) {
                EXPECT_EQ(at("Pic_3").topLeft(), QPoint(px(375), px(570) + below));
                EXPECT_EQ(in("Cbo_2").topLeft(), QPoint(after("仓库：", 525), 0));
            } else {
                EXPECT_EQ(at("Pic_2").left(), px(705));
                EXPECT_EQ(at("Pic_2").width(), px(8745));
                const char* buttons[] = {"CmdFind", "CmdAdd", "cmdEdit", "CmdDel", "cmdPrint", "cmdClose"};
                const int lefts[] = {60, 1557, 3054, 4551, 6048, 7545};
                for (int i = 0; i < 6; ++i)
                    EXPECT_EQ(in(buttons[i]), QRect(px(lefts[i]), px(60), px(1200), px(300))) << buttons[i];
            }
            EXPECT_EQ(at("HFG").topLeft(), QPoint(px(270), px(1020) + below));
            w.resize(w.width() + 200, w.height() + 100);
        }
    }
}

// A double-click on the blank part of the grid, right of its last column, is one in the grid: a
// picker closes on the current row, the list otherwise edits it.
TEST_P(GoodsList, ADoubleClickRightOfTheColumnsActsOnTheCurrentRow)
{
    G().OperatorRights = QStringLiteral("SP=T");
    for (const char* command : {"获取编码", ""}) {
        SCOPED_TRACE(command);
        const bool picker = *command != 0;
        GoodsListArgs& a = args("MMGOODS", command);
        dlgGoods w(a);
        w.resize(w.screen()->availableGeometry().size() * 0.9);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        const QHeaderView* h = w.grid()->horizontalHeader();
        const int last = h->logicalIndex(h->count() - 1);
        const QPoint blank(h->sectionViewportPosition(last) + h->sectionSize(last) + 4, w.grid()->rowViewportPosition(0) + 5);
        ASSERT_LT(blank.x(), w.grid()->viewport()->width());
        test::DialogScript script;
        QString edited;
        if (!picker)
            script.form([&](QDialog& d) {
                edited = d.objectName();
                return int(QDialog::Rejected);
            });
        QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, blank);
        QApplication::processEvents();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(w.isVisible(), !picker);
        EXPECT_EQ(picker ? a.Code : edited, picker ? QStringLiteral("SP001") : QStringLiteral("dlgGoods_Dlg"));
    }
}

// Esc closes the window from anywhere in it, a box with its list dropped down too, and the current
// row goes back.
TEST_P(GoodsList, EscWithABoxsListDownClosesTheWindow)
{
    G().OperatorRights = QStringLiteral("SP=T,KCCX=T");
    for (const char* box : {"Cbo_0", "Cbo_2"}) {  // an editable box and a drop-down list
        SCOPED_TRACE(box);
        GoodsListArgs& a = args("STOCK", "获取编码");
        dlgGoods w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::setActiveWindow(&w);
        auto* c = w.findChild<QComboBox*>(QString::fromLatin1(box));
        c->setFocus();
        c->showPopup();
        ASSERT_TRUE(c->view()->isVisible());
        QTest::keyClick(c->view(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        EXPECT_FALSE(c->view()->isVisible());
        EXPECT_EQ(a.Code, QStringLiteral("SP001"));
    }
}

// Only the left button double-clicks: a right or middle double-click on a cell, a caption, where two
// captions meet or on the blank leaves a picker open; a left one then closes it.
TEST_P(GoodsList, OnlyALeftDoubleClickActsInTheGrid)
{
    for (const char* place : {"cell", "caption", "edge", "blank"}) {
        SCOPED_TRACE(place);
        const QString where = QString::fromLatin1(place);
        GoodsListArgs& a = args("MMGOODS", "获取编码");
        dlgGoods w(a);
        w.resize(w.screen()->availableGeometry().size() * 0.9);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        QHeaderView* h = w.grid()->horizontalHeader();
        const int width = h->sectionSize(1);
        const int last = h->logicalIndex(h->count() - 1);
        QWidget* target = where == u"caption" || where == u"edge" ? h->viewport() : w.grid()->viewport();
        const QPoint at = where == u"cell"    ? w.grid()->visualItemRect(w.grid()->item(1, 1)).center()
                          : where == u"caption" ? QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2)
                          : where == u"edge"    ? QPoint(h->sectionViewportPosition(1) + width - 1, h->height() / 2)
                                                : QPoint(h->sectionViewportPosition(last) + h->sectionSize(last) + 4,
                                                         w.grid()->rowViewportPosition(0) + 5);
        ASSERT_LT(at.x(), target->width());
        for (const Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton}) {
            QTest::mouseClick(target, other, {}, at);
            QTest::mouseDClick(target, other, {}, at);
            QTest::mouseRelease(target, other, {}, at);  // the double-click's release: the button is up again
            QApplication::processEvents();
            EXPECT_TRUE(w.isVisible()) << other;
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.Code, where == u"cell" ? QStringLiteral("SP002") : QStringLiteral("SP001"));
    }
}

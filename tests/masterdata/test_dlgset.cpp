#include "dlgset_dlg.h"
#include "dlgset.h"
#include "mdfixture.h"
#include "reportwindow.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QFile>
#include <QScrollBar>
#include <QWheelEvent>
#include <QHeaderView>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace salon;

namespace {

class MasterList : public test::MasterDataFixture {
protected:
    MasterListArgs& args(const char* kind, const char* mode = "", const char* pick1 = "")
    {
        MasterListArgs& a = MasterListArgsRecord();
        a = MasterListArgs{QString::fromUtf8(kind), QStringLiteral("junk"), QString::fromUtf8(mode), QString::fromUtf8(pick1),
                           QStringLiteral("p2"), QStringLiteral("p3"), QStringLiteral("p4")};
        return a;
    }
    static QPushButton* button(dlgSet& w, const char* name) { return w.findChild<QPushButton*>(QString::fromLatin1(name)); }
    void storages()
    {
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '分仓', 'Y')"));
    }
};
SALON_ENGINE_TESTS(MasterList);

QStringList values(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

} // namespace

TEST_P(MasterList, AddsContinuouslyAndRefusesListedCodes)
{
    storages();
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("仓库管理"));
    EXPECT_EQ(w.grid()->recordCount(), 2);
    EXPECT_EQ(w.grid()->rowCount(), 10);  // filler rows after the records, one past the nine that show

    answer(values({"001", "重复仓"}));  // listed already: refused, the code stepped back for the dialog
    answer(values({"003", "三号仓"}));
    answer(values({"004", "四号仓"}));
    answer(std::nullopt);
    test::DialogScript script;
    script.message(QStringLiteral("仓库已经存在!"));
    w.Add();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].Values.value(0), QString());  // the first add proposes nothing
    EXPECT_EQ(seen[1].Values.value(0), QStringLiteral("000"));  // 001 stepped back: the dialog offers 001 again
    EXPECT_EQ(seen[3].Values, values({"004", ""}));  // the saved code is kept for the next proposal
    EXPECT_EQ(seen[1].Mode, QStringLiteral("增加"));
    EXPECT_EQ(seen[1].Flag, QStringLiteral("N"));
    EXPECT_EQ(seen[1].Kind, QStringLiteral("MMSTORAGE"));
    EXPECT_EQ(a.Result, QStringLiteral("UPDATEADD"));
    EXPECT_EQ(w.grid()->recordCount(), 4);
    EXPECT_EQ(w.grid()->cells(3), values({"N", "004", "四号仓"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT FName || FFlag FROM MMStorage WHERE FStorageNo = '003'")), QStringLiteral("三号仓N"));
    screenshot(w, QStringLiteral("master-list.png"), w.size());
}

// What one engine would cut or keep and the other refuse is refused on both before anything is
// written, naming the field; the record dialog opens again with what was typed.
TEST_P(MasterList, TextsTheTableCannotStoreAreRefusedNamingTheField)
{
    storages();
    const struct {
        QString code, name;
        const char* message;
    } cases[] = {
        {QStringLiteral("003"), QString(41, u'仓'), "［名称］文本长度不能超过40个字符（现有41个）。"},
        {QStringLiteral("12345678901"), QStringLiteral("仓"), "［编号］文本长度不能超过10个字符（现有11个）。"},
        {QStringLiteral("003"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), "［名称］文本中含有空字符（NUL），不能保存。"},
        {QStringLiteral("003"), QStringLiteral("a") + QChar(0xD800), "［名称］文本中含有无效的字符（不成对的代理项），不能保存。"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.message);
        dlgSet w(args("MMStorage"));
        answer(QStringList{k.code, k.name});
        answer(std::nullopt);
        seen.clear();
        test::DialogScript script;
        script.message(QString::fromUtf8(k.message));
        w.Add();
        EXPECT_TRUE(script.finished());
        ASSERT_EQ(seen.size(), 2);
        EXPECT_EQ(seen[1].value(1), k.name);  // typed again, not lost
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMStorage")), QStringLiteral("2"));
    }
    // An edit is refused the same way and changes nothing.
    dlgSet w(args("MMStorage"));
    w.grid()->setCurrentCell(0, 1);
    answer(QStringList{QStringLiteral("001"), QString(41, u'仓')});
    answer(std::nullopt);
    test::DialogScript script;
    script.message(QStringLiteral("［名称］文本长度不能超过40个字符（现有41个）。"));
    w.Edit();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(stored(QStringLiteral("SELECT FName FROM MMStorage WHERE FStorageNo = '001'")), QStringLiteral("总仓"));
}

TEST_P(MasterList, OneWheelNotchOverTheFocusedListTurnsAPage)
{
    for (int i = 1; i <= 60; ++i)
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES (?, ?)"),
             {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("仓%1").arg(i)});
    dlgSet w(args("MMStorage"));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTableWidget* grid = w.grid();
    grid->setFocus();
    QScrollBar* bar = grid->verticalScrollBar();
    ASSERT_GT(bar->pageStep(), 1);
    const QPointF at = grid->viewport()->rect().center();
    QWheelEvent notch(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &notch);
    EXPECT_EQ(bar->value(), bar->pageStep());
}

TEST_P(MasterList, EditsDeletesAndRefusesReferencedRows)
{
    storages();
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    w.grid()->selectRecord(0);
    answer(values({"002", "改名"}));  // another listed row's code
    answer(values({"001", "总仓库"}));
    test::DialogScript script;
    script.message(QStringLiteral("仓库已经存在!"));
    w.Edit();
    EXPECT_EQ(seen[0].Mode, QStringLiteral("修改"));
    EXPECT_EQ(seen[0].Values, values({"001", "总仓"}));
    EXPECT_EQ(stored(QStringLiteral("SELECT FName FROM MMStorage WHERE FStorageNo = '001'")), QStringLiteral("总仓库"));
    EXPECT_EQ(w.grid()->cells(0).value(2), QStringLiteral("总仓库"));

    // Delete: a referenced row is refused; the typed answer must be Yes.
    w.grid()->selectRecord(1);
    script.message(QStringLiteral("选择的仓库已经被引用，不能删除！"));
    w.Delete();
    w.grid()->selectRecord(0);
    script.input(QStringLiteral("y")).input(QStringLiteral("  yes "));
    w.Delete();
    EXPECT_EQ(w.grid()->recordCount(), 2);
    w.Delete();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(w.grid()->recordCount(), 1);
    EXPECT_EQ(w.grid()->rowCount(), 10);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMStorage")), QStringLiteral("1"));
    EXPECT_EQ(a.Result, QStringLiteral("UPDATEEDITDEL"));
    // The typed confirmation stands a third across and half down the screen.
    ASSERT_EQ(script.shownInputs.size(), 2);
    EXPECT_EQ(script.shownInputs[0].place, std::optional<QPointF>(QPointF(1.0 / 3, 0.5)));

    // A refresh counts the rows read again.
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('009', '外仓'), ('010', '新仓')"));
    w.Refresh();
    EXPECT_EQ(w.grid()->recordCount(), 3);
    w.grid()->selectRecord(2);
    EXPECT_TRUE(w.grid()->isDataRow(w.grid()->currentRow()));

    // A refresh keeps the first row in view where it was.
    for (int i = 20; i < 60; ++i)
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName) VALUES ('%1', '仓%1')").arg(i, 3, 10, QLatin1Char('0')));
    w.Refresh();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.grid()->scrollToItem(w.grid()->item(20, 1), QAbstractItemView::PositionAtTop);
    const int top = w.grid()->rowAt(0);
    ASSERT_GT(top, 0);
    w.Refresh();
    EXPECT_EQ(w.grid()->rowAt(0), top);
}

// A yes/no column shows "Yes" or nothing, the word the record dialog is handed.
TEST_P(MasterList, FlagColumnsShowYesOrNothing)
{
    exec(QStringLiteral("DELETE FROM MMCardType"));
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FAddFlag, FSumMarkFlag) VALUES ('01', '储值卡', TRUE, FALSE)"));
    MasterListArgs& a = args("MMCardType");
    dlgSet w(a);
    ASSERT_EQ(w.grid()->recordCount(), 1);
    const auto column = [&](const QString& caption) {
        for (int c = 0; c < w.grid()->columnCount(); ++c)
            if (w.grid()->horizontalHeaderItem(c)->text() == caption) return c;
        return -1;
    };
    const int stored = column(QStringLiteral("储值")), points = column(QStringLiteral("积分"));
    ASSERT_GE(stored, 0);
    ASSERT_GE(points, 0);
    EXPECT_EQ(w.grid()->item(0, stored)->text(), QStringLiteral("Yes"));
    EXPECT_EQ(w.grid()->item(0, points)->text(), QString());
    EXPECT_EQ(w.grid()->cells(0).value(stored), QStringLiteral("Yes"));
    EXPECT_EQ(w.grid()->cells(0).value(points), QString());
    screenshot(w, QStringLiteral("card-types.png"), w.size());
}

// However the picker closes, the current row goes back; the close button and Esc say "OK", the
// window's close box does not.
TEST_P(MasterList, PickerHandsBackTheCurrentRow)
{
    storages();
    {
        MasterListArgs& a = args("MMStorage", "获取编码", "002");
        dlgSet w(a);
        EXPECT_EQ(button(w, "cmdClose")->text(), QStringLiteral("确定"));
        EXPECT_EQ(w.grid()->currentRow(), 1);
        button(w, "cmdClose")->click();
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QStringLiteral("002分仓"));
        EXPECT_EQ(a.Pick3 + a.Pick4, QStringLiteral("p3p4"));  // a two-column kind leaves them
    }
    {
        MasterListArgs& a = args("MMStorage", "获取编码", "001");
        dlgSet w(a);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QStringLiteral("001总仓"));
    }
    {
        MasterListArgs& a = args("MMStorage", "获取编码", "002");
        dlgSet w(a);
        w.show();
        w.close();  // the close box
        EXPECT_EQ(a.Result, QStringLiteral("CANCEL"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QStringLiteral("002分仓"));
    }
    {
        MasterListArgs& a = args("MMStorage", "获取编码", "999");
        dlgSet w(a);
        EXPECT_FALSE(w.grid()->isDataRow(w.grid()->currentRow()));
        button(w, "cmdClose")->click();
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1, QString());
    }
    {
        // A double-click closes the picker also on a filler row, which hands back nothing.
        MasterListArgs& a = args("MMStorage", "获取编码", "001");
        dlgSet w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect filler = w.grid()->visualItemRect(w.grid()->item(4, 1));
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, filler.center());
        QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, filler.center());
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QString());
    }
    {
        // So does a double-click on the heading, handing back the row that is current.
        MasterListArgs& a = args("MMStorage", "获取编码", "002");
        dlgSet w(a);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QHeaderView* heading = w.grid()->horizontalHeader();
        const QPoint caption(heading->sectionViewportPosition(1) + 5, heading->height() / 2);
        QTest::mouseClick(heading->viewport(), Qt::LeftButton, {}, caption);
        QTest::mouseDClick(heading->viewport(), Qt::LeftButton, {}, caption);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QStringLiteral("002分仓"));
    }
    {
        // And a double-click on the blank right of the columns.
        MasterListArgs& a = args("MMStorage", "获取编码", "002");
        dlgSet w(a);
        w.resize(w.screen()->availableGeometry().size() * 0.9);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QHeaderView* h = w.grid()->horizontalHeader();
        const int last = h->logicalIndex(h->count() - 1);
        const QPoint blank(h->sectionViewportPosition(last) + h->sectionSize(last) + 4, w.grid()->rowViewportPosition(0) + 5);
        ASSERT_LT(blank.x(), w.grid()->viewport()->width());
        QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, blank);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(a.Result, QStringLiteral("CANCELOK"));
        EXPECT_EQ(a.Pick1 + a.Pick2, QStringLiteral("002分仓"));
    }
}

// Out of picker mode a double-click anywhere in the grid edits the current row: on a cell, on a
// caption, where two captions meet (the column keeps its width), or on the blank right of the columns.
TEST_P(MasterList, ADoubleClickAnywhereInTheGridEditsTheCurrentRow)
{
    storages();
    const char* places[] = {"cell", "caption", "edge", "blank"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        const QString where = QString::fromLatin1(place);
        MasterListArgs& a = args("MMStorage");
        dlgSet w(a);
        w.resize(w.screen()->availableGeometry().size() * 0.9);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        w.grid()->selectRecord(1);
        QHeaderView* h = w.grid()->horizontalHeader();
        const int width = h->sectionSize(1);
        QWidget* target = where == u"caption" || where == u"edge" ? h->viewport() : w.grid()->viewport();
        const int last = h->logicalIndex(h->count() - 1);
        const QPoint at = where == u"cell"    ? w.grid()->visualItemRect(w.grid()->item(1, 1)).center()
                          : where == u"caption" ? QPoint(h->sectionViewportPosition(1) + 5, h->height() / 2)
                          : where == u"edge"    ? QPoint(h->sectionViewportPosition(1) + width - 1, h->height() / 2)
                                                : QPoint(h->sectionViewportPosition(last) + h->sectionSize(last) + 4,
                                                         w.grid()->rowViewportPosition(1) + 5);
        ASSERT_LT(at.x(), target->width());
        seen.clear();
        answer(std::nullopt);  // the edit is cancelled
        QTest::mouseClick(target, Qt::LeftButton, {}, at);  // a double-click's first click
        QTest::mouseDClick(target, Qt::LeftButton, {}, at);
        QApplication::processEvents();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].Mode, QStringLiteral("修改"));
        EXPECT_EQ(seen[0].Values.value(0), QStringLiteral("002"));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(h->sectionSize(1), width);
    }
}

TEST_P(MasterList, KindsRightsAndTheEmployeeTabs)
{
    {
        test::DialogScript script;
        script.message(QStringLiteral("指定数据表不存在！"));
        MasterListArgs& a = args("MMFactory", "获取编码", "X1");
        {
            dlgSet w(a);
            EXPECT_EQ(a.Result, QStringLiteral("ERROR"));
        }
        // The Pick fields are written at unload whatever the result: a list that failed hands back "".
        EXPECT_EQ(a.Pick1 + a.Pick2 + a.Pick3 + a.Pick4, QString());
        // A list query that fails: the step, a line break and the database's reason.
        exec(QStringLiteral("DROP VIEW POS"));
        script.message(QStringLiteral("打开工作端表失败！\r\n"));
        MasterListArgs& b = args("Pos");
        dlgSet pos(b);
        EXPECT_EQ(b.Result, QStringLiteral("ERROR"));
        ASSERT_EQ(script.shownMessages.size(), 2);
        EXPECT_FALSE(script.shownMessages[1].text.endsWith(QStringLiteral("\r\n")));
        EXPECT_GT(script.shownMessages[1].text.size(), QStringLiteral("打开工作端表失败！\r\n").size());
        // The kind's caption is in place before its list is read: the message stands under it.
        EXPECT_EQ(script.shownMessages[1].title, QStringLiteral("工作端管理"));
    }
    G().OperatorRights = QStringLiteral("CK=T");
    {
        test::DialogScript script;
        script.message(QStringLiteral("您无“商品大类维护”权限！"));
        MasterListArgs& a = args("MMClass1");
        dlgSet w(a);
        EXPECT_EQ(a.Result, QStringLiteral("ERROR"));
        script.message(QStringLiteral("您无“员工维护”权限！"));
        MasterListArgs& b = args("EMPLOYEE");
        dlgSet e(b);
        EXPECT_EQ(b.Result, QStringLiteral("ERROR"));
    }
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('S1', '甲', '系统操作员'), ('J1', '乙', '技师')"));
    {
        // The operators' picker of the rights editor: without the employee right nothing can be changed.
        MasterListArgs& a = args("GY_SYSTEM", "获取编码", "S1");
        dlgSet w(a);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("系统操作员管理"));  // opened on its own: its own title
        EXPECT_FALSE(button(w, "CmdAdd")->isEnabled());
        EXPECT_FALSE(button(w, "CmdDel")->isEnabled());
        EXPECT_EQ(button(w, "cmdEdit")->text(), QStringLiteral("查看..."));
        answer(values({"S1", "甲改"}));
        w.Edit();
        EXPECT_EQ(seen.last().Mode, QStringLiteral("浏览"));
        EXPECT_EQ(stored(QStringLiteral("SELECT FName FROM MMEmployee WHERE FNo = 'S1'")), QStringLiteral("甲"));
    }
    for (const char* mode : {"获取编码", ""}) {
        // The front desk's technician list is browse-only, picking or not: its buttons are off, the
        // edit button captioned as the kind left it.
        MasterListArgs& a = args("GY_JS", mode, "J1");
        dlgSet w(a);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("技师管理"));
        for (const char* name : {"CmdAdd", "cmdEdit", "CmdDel", "cmdPrint"})
            EXPECT_FALSE(button(w, name)->isEnabled()) << name << ' ' << mode;
        EXPECT_EQ(button(w, "cmdEdit")->text(), QStringLiteral("修改...")) << mode;
    }
    G().OperatorRights = QStringLiteral("YG=T");
    MasterListArgs& a = args("EMPLOYEE");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    auto* tabs = w.findChild<QTabBar*>();
    EXPECT_EQ(tabs->count(), 5);
    EXPECT_EQ(w.kind().word, QStringLiteral("MMEMPLOYEE"));
    EXPECT_FALSE(button(w, "CmdAdd")->isEnabled());
    EXPECT_EQ(button(w, "cmdEdit")->text(), QStringLiteral("查看..."));
    auto* counts = w.findChild<QTableWidget*>(QStringLiteral("HFG_TJ"));
    EXPECT_EQ(counts->item(counts->rowCount() - 1, 1)->text(), QStringLiteral("2"));

    tabs->setCurrentIndex(2);  // technicians
    EXPECT_EQ(a.Kind, QStringLiteral("GY_JS"));
    // Every tab of the employee list is the employees' list: its caption, label and messages.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("员工管理"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("Lab_0"))->text(), QStringLiteral("员工列表："));
    EXPECT_EQ(w.grid()->recordCount(), 1);
    EXPECT_TRUE(button(w, "CmdAdd")->isEnabled());
    EXPECT_EQ(button(w, "cmdEdit")->text(), QStringLiteral("修改..."));
    QStringList technician(13);
    technician[0] = QStringLiteral("J2"), technician[1] = QStringLiteral("丙");
    answer(technician);
    answer(std::nullopt);
    w.Add();
    EXPECT_EQ(stored(QStringLiteral("SELECT 工作 FROM MMEmployee WHERE FNo = 'J2'")), QStringLiteral("技师"));
    EXPECT_EQ(counts->item(counts->rowCount() - 1, 1)->text(), QStringLiteral("3"));
}

TEST_P(MasterList, AtOnceAddRegistersOneMemberWithoutShowingTheList)
{
    MasterListArgs& a = args("MMVIP", "增加");
    RecordDialogArgsRecord().Values = values({"C9", "王五"});  // the card sale's preset
    QStringList member = values({"C9", "王五", "M9"});
    answer(member);
    dlgSet w(a);
    EXPECT_EQ(seen.value(0).Values.mid(0, 2), values({"C9", "王五"}));
    EXPECT_EQ(seen.value(0).Top, QStringLiteral("600"));  // at the offsets from the screen's corner
    EXPECT_EQ(a.Result, QStringLiteral("UPDATEADDERROR"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FName FROM MMClient WHERE FNo = 'M9'")), QStringLiteral("王五"));
}

// A member is a duplicate by its card number, whatever member number it is typed with.
TEST_P(MasterList, MembersAreDuplicatesByTheirCardNumber)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo) VALUES ('C1', 'M1')"));
    MasterListArgs& a = args("MMVIP");
    dlgSet w(a);
    answer(values({"C1", "李四", "M2"}));
    answer(std::nullopt);
    test::DialogScript script;
    script.message(QStringLiteral("会员已经存在!"));
    w.Add();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClient")), QStringLiteral("1"));
}

// A member goes by its number, also while its card holds money: the card and its money stay.
TEST_P(MasterList, MemberWithMoneyOnItsCardIsDeletedAndTheCardStays)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FMoney, FCntRemain, FCardState) VALUES ('C1', 'M1', 80, 3, '使用')"));
    MasterListArgs& a = args("MMVIP");
    dlgSet w(a);
    w.grid()->selectRecord(0);
    test::DialogScript script;
    script.input(QStringLiteral("Yes"));
    w.Delete();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(w.grid()->recordCount(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClient")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClientNo || ' ' || CAST(FMoney AS INTEGER) || ' ' || CAST(FCntRemain AS INTEGER) "
                                    "|| ' ' || FCardState FROM MMCard WHERE FCardNo = 'C1'")),
              QStringLiteral("M1 80 3 使用"));
}

TEST_P(MasterList, TwoPartKeysDoNotRunTogether)
{
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', 'BC'), ('02', 'C')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('1', 'A', 'BC')"));
    MasterListArgs& a = args("MMClass2");
    dlgSet w(a);
    answer(values({"2", "AB", "C"}));  // "AB"+"C" reads like "A"+"BC", but it is another sub-class
    answer(std::nullopt);
    w.Add();
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClass2")), QStringLiteral("2"));
}

// 打印 opens the report window on the kind's report with the kind as its table, as every report
// is printed; a kind without a report prints nothing.
TEST_P(MasterList, PrintOpensTheKindsReportAmongTheWindowsSixButtons)
{
    storages();
    QStringList opened;
    SetReportWindowOpener([&](ReportArgs& r, QWidget*) {
        opened << r.Mode + u'|' + r.ReportId + u'|' + r.TableKey + u'|' + r.TableKey2 + u'|' + r.Filter + u'|' + r.Action;
    });
    struct Case {
        const char* kind;
        const char* opened;  // "" when nothing opens
    };
    const Case cases[] = {
        {"MMStorage", "BROWSER|304|MMSTORAGE|MMSTORAGE||"}, {"mmdept", "BROWSER|303|MMDEPT|MMDEPT||"},
        {"MMCust", "BROWSER|301|MMCUST|MMCUST||"},          {"MMClient", "BROWSER|302|MMCLIENT|MMCLIENT||"},
        {"MMClass1", "BROWSER|305|MMCLASS1|MMCLASS1||"},    {"MMClass2", "BROWSER|306|MMCLASS2|MMCLASS2||"},
        {"MMEmployee", "BROWSER|307|MMEMPLOYEE|MMEMPLOYEE||"}, {"GY_SYSTEM", "BROWSER|318|GY_SYSTEM|GY_SYSTEM||"},
        {"MMCardType", "BROWSER|328|MMCARDTYPE|MMCARDTYPE||"}, {"GY_YYY", "BROWSER|333|GY_YYY|GY_YYY||"},
        // The staff pickers opened on their own only browse: their 打印 is off.
        {"GY_JS", ""}, {"GY_FWS", ""},
        {"POS", "BROWSER|336|POS|POS||"},                   {"MMInGatherType", ""},
        {"MMDeskProperty", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        opened.clear();
        MasterListArgs& a = args(k.kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        QPushButton* print = button(w, "cmdPrint");
        if (print->isEnabled()) QTest::mouseClick(print, Qt::LeftButton);
        EXPECT_EQ(opened.join(u'/'), QString::fromUtf8(k.opened));
    }
    SetReportWindowOpener({});

    // The window's buttons are refresh, close, add, edit, delete and print, no more.
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    QStringList captions;
    for (const QPushButton* b : w.findChildren<QPushButton*>()) captions << b->text();
    captions.sort();
    QStringList expected{QStringLiteral("刷新"), QStringLiteral("关闭"), QStringLiteral("增加..."), QStringLiteral("修改..."),
                         QStringLiteral("删除"), QStringLiteral("打印")};
    expected.sort();
    EXPECT_EQ(captions, expected);
}

// The birthday reminder's rows are members: 查看... shows one in the member's record, read only.
TEST_P(MasterList, TheBirthdayListShowsAMemberInTheMembersRecord)
{
    // Born on today's month and day: in a year of today's kind the day of the year is today's; in a
    // year of the other kind (leap or not) it differs after 28 February, and the member is not listed.
    const QDate now = QDate::currentDate();
    const QString today = now.toString(QStringLiteral("MM-dd"));
    const int sameKind = now.year() - 40, otherKind = QDate::isLeapYear(now.year()) ? 1981 : 1980;
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FBirthday) VALUES ('M1', '寿星', ?), ('M2', '另一年', ?)"),
         {QString::number(sameKind) + u'-' + today, QString::number(otherKind) + u'-' + today});
    RegisterRecordDialog();
    MasterListArgs& a = args("生日提醒查询");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    ASSERT_EQ(w.grid()->recordCount(), now.dayOfYear() <= 59 ? 2 : 1);
    EXPECT_EQ(button(w, "cmdEdit")->text(), QStringLiteral("查看..."));
    w.grid()->selectRecord(w.grid()->findRow(QStringLiteral("寿星"), 2));
    QString title, name;
    test::DialogScript script;
    script.form([&](QDialog& d) {
        title = d.windowTitle();
        name = d.findChild<QLineEdit*>(QStringLiteral("txtField_1"))->text();
        d.reject();
        return int(QDialog::Rejected);
    });
    w.Edit();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(title, QStringLiteral("会员管理 - 浏览"));
    EXPECT_EQ(name, QStringLiteral("寿星"));
}

// Filler rows follow the window's height: a taller window shows more of them, a short list never
// leaves blank space below its rows.
TEST_P(MasterList, AShortListStaysPaddedAsTheWindowGrows)
{
    storages();
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto fits = [&] { return w.grid()->viewport()->height() / w.grid()->verticalHeader()->defaultSectionSize(); };
    w.resize(w.width(), w.height() + 300);
    QApplication::processEvents();
    EXPECT_GE(w.grid()->rowCount(), fits());
    EXPECT_GT(w.grid()->rowCount(), 9);
    EXPECT_EQ(w.grid()->recordCount(), 2);
    QTest::keyClick(w.grid(), Qt::Key_End);  // a filler row holds no data
    EXPECT_FALSE(w.grid()->isDataRow(w.grid()->rowCount() - 1));
}

// A short list keeps one filler row past the rows that show; a row is added to the grid only once
// the records outnumber those rows, and a delete takes one away unless the list is short again.
TEST_P(MasterList, AShortListKeepsOneFillerRowPastTheRowsThatShow)
{
    for (int i = 1; i <= 8; ++i)
        exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('%1', '仓', 'N')").arg(i, 3, 10, QLatin1Char('0')));
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    ASSERT_EQ(w.grid()->visibleRows(), 9);
    EXPECT_EQ(w.grid()->rowCount(), 10);
    test::DialogScript script;
    const struct {
        const char* step;  // "add" a warehouse or "del" the last row
        int records, rows;
    } steps[] = {{"add", 9, 10}, {"add", 10, 11}, {"del", 9, 10}, {"del", 8, 10}};
    int next = 9;
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.step) + " to " + std::to_string(s.records));
        if (QString::fromLatin1(s.step) == u"add") {
            answer(QStringList{QStringLiteral("%1").arg(next++, 3, 10, QLatin1Char('0')), QStringLiteral("新仓")});
            answer(std::nullopt);
            w.Add();
        } else {
            w.grid()->selectRecord(w.grid()->recordCount() - 1);
            script.input(QStringLiteral("yes"));
            w.Delete();
        }
        EXPECT_EQ(w.grid()->recordCount(), s.records);
        EXPECT_EQ(w.grid()->rowCount(), s.rows);
        EXPECT_FALSE(w.grid()->isDataRow(s.rows - 1));
    }
    EXPECT_TRUE(script.finished());
}

// A kind that only widens the window keeps the height the window had: the small lists open at
// 3870 twips high, as wide as the kind says.
TEST_P(MasterList, AKindSizesTheWindowFromTheSizeItHad)
{
    const struct {
        const char* kind;
        int width, height;  // twips
    } cases[] = {{"MMStorage", 5810, 3870},     {"Pos", 5810, 3870},          {"MMDept", 5810, 3870},
                 {"MMIngatherType", 5810, 3870}, {"MMPayoutType", 5810, 3870}, {"MMDeskProperty", 5810, 3870},
                 {"MMClass1", 5980, 4440}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MasterListArgs& a = args(c.kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_EQ(w.size(), QSize(c.width / 15, c.height / 15));
    }
}

// A column the format string has no segment for keeps the grid's default width; an empty segment
// hides its column. The member lists end on the member's level code that way.
TEST_P(MasterList, AColumnWithoutASegmentKeepsTheDefaultWidth)
{
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('1', '金卡')"));
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FLevel, FBirthday) VALUES ('M1', '张三', '1', ?)"),
         {QDate::currentDate().toString(Qt::ISODate)});
    for (const char* kind : {"MMVIP", "生日提醒查询"}) {
        SCOPED_TRACE(kind);
        MasterListArgs& a = args(kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        ASSERT_EQ(w.grid()->columnCount(), 19);
        EXPECT_EQ(w.grid()->captions().value(18), QStringLiteral("会员等级编号 "));
        EXPECT_FALSE(w.grid()->isColumnHidden(18));
        EXPECT_EQ(w.grid()->columnWidth(18), w.grid()->horizontalHeader()->defaultSectionSize());
        ASSERT_EQ(w.grid()->recordCount(), 1);
        EXPECT_EQ(w.grid()->item(0, 18)->text(), QStringLiteral("1"));
        EXPECT_FALSE(w.grid()->isColumnHidden(2));
    }
}

// The goods search of the front desk is a list and nothing more: no button stands beside it, and
// the search text is found in a code, a name or an alias whatever its letter case, each of its
// characters but the wildcards read as itself.
TEST_P(MasterList, TheGoodsSearchShowsNoButtonsAndFindsTheTextInAnyCase)
{
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FBarCode, FGoodsPropertyNo, FFlag) VALUES "
                        "('SP001', 'Hair Gel', 'HG', 1, 'N'), ('F01', '洗剪吹', 'xjc', 2, 'N'), ('F02', '烫发', '', 2, 'N'), "
                        "('A\\1', '梳子', '', 1, 'N')"));
    struct Case {
        const char* text;
        int rows;
    };
    for (const Case& c : {Case{"sp", 1}, Case{"GEL", 1}, Case{"XJC", 1}, Case{"f0", 2}, Case{"a\\", 1}, Case{"\\", 1}, Case{"", 4}}) {
        SCOPED_TRACE(c.text);
        MasterListArgs& a = args("GET_GOODS", "获取编码", c.text);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        EXPECT_EQ(w.grid()->recordCount(), c.rows);
        w.show();
        for (const QPushButton* b : w.findChildren<QPushButton*>())
            EXPECT_FALSE(b->isVisible()) << b->text().toStdString();
    }
}

// The member list runs by card number, a member without a card first, and a member once per card.
TEST_P(MasterList, MembersRunByCardNumberThoseWithoutACardFirst)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三'), ('M2', '李四')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo) VALUES ('C2', 'M2'), ('C1', 'M2')"));
    for (const char* kind : {"MMVIP", "生日提醒查询"}) {
        SCOPED_TRACE(kind);
        if (QString::fromUtf8(kind) != u"MMVIP") {
            exec(QStringLiteral("UPDATE MMClient SET FBirthday = '%1'").arg(QDate::currentDate().toString(Qt::ISODate)));
        }
        MasterListArgs& a = args(kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        QStringList rows;
        for (int r = 0; r < w.grid()->recordCount(); ++r) rows << w.grid()->cells(r).value(1) + u'/' + w.grid()->cells(r).value(3);
        EXPECT_EQ(rows.join(u' '), QStringLiteral("/M1 C1/M2 C2/M2"));
    }
}

// A reminder span beyond every number the system keeps lists the birthdays up to the year's end.
TEST_P(MasterList, AHugeBirthdaySpanListsUpToTheYearsEnd)
{
    const QDate now = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FBirthday) VALUES ('M1', '今天', ?)"),
         {QString::number(now.year() - 40) + u'-' + now.toString(QStringLiteral("MM-dd"))});
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FPARAS"), QStringLiteral("生日提醒天数=999999999999999")));
    MasterListArgs& a = args("生日提醒查询");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    EXPECT_EQ(w.grid()->recordCount(), now.dayOfYear() <= 59 || QDate::isLeapYear(now.year()) == QDate::isLeapYear(now.year() - 40) ? 1 : 0);
}

// A negative reminder span lists nobody, a fraction of a day below zero as well.
TEST_P(MasterList, ANegativeBirthdaySpanListsNobody)
{
    const QDate now = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FBirthday) VALUES ('M1', '今天', ?)"),
         {QString::number(now.year() - 40) + u'-' + now.toString(QStringLiteral("MM-dd"))});
    const bool sameKind = now.dayOfYear() <= 59 || QDate::isLeapYear(now.year()) == QDate::isLeapYear(now.year() - 40);
    const std::pair<const char*, int> cases[] = {{"0", sameKind ? 1 : 0}, {"-0.5", 0}, {"-3", 0}};
    for (const auto& [span, listed] : cases) {
        SCOPED_TRACE(span);
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FPARAS"), QStringLiteral("生日提醒天数=") + QString::fromLatin1(span)));
        MasterListArgs& a = args("生日提醒查询");
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        EXPECT_EQ(w.grid()->recordCount(), listed);
    }
}

// A tab of the employee list whose list cannot be read says so under the employees' title.
TEST_P(MasterList, AnEmployeeTabThatCannotBeReadIsNamedAsTheEmployees)
{
    G().OperatorRights = QStringLiteral("YG=T");
    MasterListArgs& a = args("EMPLOYEE");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('J1', '乙', '技师')"));
    w.Refresh();
    ASSERT_EQ(w.grid()->recordCount(), 1);
    exec(QStringLiteral("DROP VIEW GY_SYSTEM"));
    // While the message stands the grid is empty: the rows of the tab left are not shown under the new one.
    test::WatchingScript script;
    QStringList shownRows;
    script.onMessage = [&] { shownRows = test::ShownTexts(*w.grid()); };
    script.message(QStringLiteral("打开员工表失败！\r\n"));
    w.findChild<QTabBar*>()->setCurrentIndex(1);  // the operators
    EXPECT_EQ(shownRows, QStringList());
    EXPECT_EQ(w.grid()->recordCount(), 0);
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(QStringLiteral("打开员工表失败！\r\n"))) << script.shownMessages[0].text.toStdString();
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("员工管理"));
}

// Each kind's rows fill its grid: the rows are as high as makes the kind's number of rows show under
// the heading, never lower than their text. The employee tabs keep the rows their list opened with.
TEST_P(MasterList, AKindsRowsFillItsGrid)
{
    G().OperatorRights = QStringLiteral("ALL=T");
    const struct {
        const char* kind;
        int tab;   // the tab selected after loading; -1 none
        int rows;  // whole rows the grid shows
    } cases[] = {{"MMClass1", -1, 12}, {"MMClass2", -1, 16}, {"MMStorage", -1, 9},  {"MMCust", -1, 16},
                 {"MMVIP", -1, 16},    {"MMCardType", -1, 10}, {"Card", -1, 13},    {"GatheringGroup", -1, 14},
                 {"CardCnt", -1, 15},  {"GET_GOODS", -1, 16}, {"GY_SYSTEM", -1, 13}, {"GY_JS", -1, 16},
                 {"EMPLOYEE", -1, 16}, {"EMPLOYEE", 1, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " tab " + std::to_string(c.tab));
        MasterListArgs& a = args(c.kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        if (c.tab >= 0) w.findChild<QTabBar*>()->setCurrentIndex(c.tab);
        QApplication::processEvents();
        const int rowHeight = w.grid()->rowHeight(0);
        EXPECT_GE(rowHeight, w.grid()->fontMetrics().height());
        const QTableWidget* g = w.grid();
        // The heading and the kind's rows fill the grid, each row to the nearest pixel; rows as low as
        // their text reach the grid's bottom at least.
        const int inner = g->height() - 2 * g->frameWidth(), heading = g->horizontalHeader()->height();
        const bool filled = 2 * std::abs(heading + c.rows * rowHeight - inner) <= c.rows + 1;
        const bool textHigh = rowHeight == g->fontMetrics().height() + 2 && heading + c.rows * rowHeight >= inner;
        EXPECT_TRUE(filled || textHigh) << rowHeight << ", " << heading << " in " << inner;
        EXPECT_EQ(w.grid()->rowCount(), w.grid()->visibleRows() + 1);  // padded one past the rows that show
        // A refresh sizes the rows again for the same rows: they keep their height.
        const int rowsShown = w.grid()->visibleRows();
        w.Refresh();
        EXPECT_EQ(w.grid()->rowHeight(0), rowHeight);
        EXPECT_EQ(w.grid()->visibleRows(), rowsShown);
    }
}

// The employee tabs show as many rows as the window holds at the time: after the window has grown,
// another tab shows the whole rows the grown grid holds, sized again to fill it (a little higher
// than they were, never by a row's share).
TEST_P(MasterList, AnEmployeeTabShowsTheRowsTheGrownWindowHolds)
{
    G().OperatorRights = QStringLiteral("YG=T");
    MasterListArgs& a = args("EMPLOYEE");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.resize(w.width(), w.height() + 200);
    QApplication::processEvents();
    const QTableWidget* g = w.grid();
    const int height = g->rowHeight(0);
    const int shown = g->height() - 2 * g->frameWidth() - g->horizontalHeader()->height();
    ASSERT_GT(shown / height, 16);
    w.findChild<QTabBar*>()->setCurrentIndex(1);  // the operators
    QApplication::processEvents();
    EXPECT_EQ(a.Kind, QStringLiteral("GY_SYSTEM"));
    const int fit = shown / height;
    EXPECT_EQ(w.grid()->visibleRows(), fit);
    const int inner = g->height() - 2 * g->frameWidth(), heading = g->horizontalHeader()->height();
    EXPECT_LE(2 * std::abs(heading + fit * g->rowHeight(0) - inner), fit + 1) << g->rowHeight(0) << ", " << heading << " in " << inner;
    EXPECT_LT(g->rowHeight(0) - height, height / 16 + 1);
}

// The employee window's counts per job stand under the buttons as wide as their table (1560
// twips, without a border), the buttons keep their own width (1215 twips), and a thin row of 80
// twips parts the counts from their total.
TEST_P(MasterList, TheEmployeeCountsStandUnderTheButtonsAsWideAsTheirTable)
{
    G().OperatorRights = QStringLiteral("YG=T");
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('J1', '乙', '技师'), ('J2', '丙', '技师'), ('S1', '甲', '服务生')"));
    MasterListArgs& a = args("EMPLOYEE");
    dlgSet w(a);
    ASSERT_FALSE(a.Result.contains(u"ERROR"));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    auto* counts = w.findChild<QTableWidget*>(QStringLiteral("HFG_TJ"));
    const QWidget* frame = w.findChild<QFrame*>(QStringLiteral("Frame1"));
    EXPECT_EQ(counts->width(), 1560 / 15);
    EXPECT_EQ(counts->frameWidth(), 0);
    EXPECT_EQ(frame->width(), 1560 / 15);
    for (const char* name : {"cmdClose", "CmdAdd", "cmdEdit", "CmdDel", "cmdPrint"})
        EXPECT_LE(button(w, name)->width(), 1215 / 15) << name;
    EXPECT_EQ(counts->horizontalScrollBar()->maximum(), 0);  // both columns show whole
    ASSERT_EQ(counts->rowCount(), 4);
    EXPECT_EQ(counts->rowHeight(2), 80 / 15);
    EXPECT_EQ(counts->item(3, 0)->text() + u'|' + counts->item(3, 1)->text(), QStringLiteral("合计|3"));
    // Both headings stand at the left of their columns, as the counts under them.
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(Qt::Alignment(counts->model()->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                  Qt::AlignLeft) << c;
}

// A new height of the window counts the whole rows of the present height under the heading, a part
// of a row not counted; the list stays padded one row past them, and a refresh keeps the rows as
// high and as many as they are.
TEST_P(MasterList, AResizeCountsTheWholeRowsThatFit)
{
    storages();
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QTableWidget* g = w.grid();
    const int rowHeight = g->rowHeight(0);
    bool partRowSeen = false;  // a height whose last row shows by half or more
    for (int grow = 1; grow <= 2 * rowHeight; ++grow) {
        w.resize(w.width(), w.height() + 1);
        QApplication::processEvents();
        const int under = g->height() - 2 * g->frameWidth() - std::max(rowHeight, g->horizontalHeader()->sizeHint().height());
        SCOPED_TRACE(under);
        ASSERT_EQ(g->rowHeight(0), rowHeight);
        EXPECT_EQ(w.grid()->visibleRows(), under / rowHeight);
        EXPECT_EQ(g->rowCount(), under / rowHeight + 1);
        partRowSeen = partRowSeen || 2 * (under % rowHeight) >= rowHeight;
    }
    EXPECT_TRUE(partRowSeen);
    const int fit = w.grid()->visibleRows();
    w.Refresh();
    EXPECT_EQ(g->rowHeight(0), rowHeight);
    EXPECT_EQ(w.grid()->visibleRows(), fit);
    EXPECT_EQ(g->rowCount(), fit + 1);
}

// The grid and the button frame start at one top, under the tab row and its refresh button; a
// window whose tab strip is higher than 5000 twips moves both down from 510 to 663 twips.
TEST_P(MasterList, TheGridAndTheButtonsStandAtOneTopThatATallWindowMovesDown)
{
    storages();
    MasterListArgs& a = args("MMStorage");
    dlgSet w(a);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto topOf = [&](const QWidget* c) { return c->mapTo(&w, QPoint()).y(); };
    const QWidget* grid = w.grid();
    const QWidget* close = button(w, "cmdClose");
    const int shortTop = topOf(grid);
    EXPECT_EQ(topOf(close), shortTop);
    EXPECT_LT(topOf(button(w, "CmdRefresh")) + button(w, "CmdRefresh")->height(), shortTop);
    // The tab strip stands 90 twips from the top and 100 above the bottom.
    const struct {
        int height;  // twips of the window's inside
        int moved;   // pixels the grid and the buttons stand lower
    } cases[] = {{5190 + 15, (663 - 510) / 15}, {5190, 0}, {6000, (663 - 510) / 15}, {3870, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        w.resize(w.width(), c.height / 15);
        QApplication::processEvents();
        EXPECT_EQ(topOf(grid), shortTop + c.moved);
        EXPECT_EQ(topOf(close), topOf(grid));
    }
}

// The window's controls stand where its size puts them, in twips of its inside: the tab row 105 from
// the left and 90 from the top, over the list's label; the button frame 205 inside the right edge,
// as wide as the count table when that shows; the grid from 225 to 200 before the frame and down to
// 150 above the bottom, both at 510 (663 when the tab strip is higher than 5000); 刷新 at 30 over the
// frame, clear of the tabs; the buttons at their places in the frame; the counts 100 under it and 200
// above the grid's bottom.
TEST_P(MasterList, TheControlsStandWhereTheWindowsSizePutsThem)
{
    storages();
    G().OperatorRights = QStringLiteral("ALL=T");
    const struct {
        const char* kind;
        int frameWidth, top;  // twips
    } cases[] = {{"MMStorage", 1275, 510}, {"EMPLOYEE", 1560, 663}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        MasterListArgs& a = args(c.kind);
        dlgSet w(a);
        ASSERT_FALSE(a.Result.contains(u"ERROR"));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        const auto at = [&](const QWidget* control) { return QRect(control->mapTo(&w, QPoint()), control->size()); };
        const auto px = [](int twips) { return twips / 15; };
        const int inner = w.width() * 15, innerHeight = w.height() * 15;
        const int frameLeft = inner - 205 - c.frameWidth, gridHeight = innerHeight - 150 - c.top;
        const QWidget* tabs = w.findChild<QTabBar*>();
        const QWidget* label = w.findChild<QLabel*>(QStringLiteral("Lab_0"));
        EXPECT_EQ(at(tabs).topLeft(), QPoint(px(105), px(90)));
        EXPECT_EQ(at(tabs).width(), px(inner - 210));
        EXPECT_TRUE(at(tabs).contains(at(label)));
        EXPECT_LT(w.children().indexOf(label), w.children().indexOf(tabs));  // under the tab row
        // The strip's body frames the list and the buttons from under the tab row down to 100 twips
        // above the bottom.
        const QWidget* body = w.findChild<QWidget*>(QStringLiteral("tbsOptionsBody"));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(at(body).left(), at(tabs).left());
        EXPECT_EQ(at(body).width(), at(tabs).width());
        EXPECT_LE(at(body).top(), at(tabs).bottom() + 1);
        EXPECT_GT(at(body).top(), at(tabs).top());
        EXPECT_EQ(at(body).bottom() + 1, px(innerHeight - 100));
        EXPECT_TRUE(body->isVisible());
        for (const QWidget* over : {static_cast<const QWidget*>(w.grid()), static_cast<const QWidget*>(tabs)})
            EXPECT_LT(w.children().indexOf(body), w.children().indexOf(over));
        EXPECT_EQ(at(w.findChild<QFrame*>(QStringLiteral("Frame1"))), QRect(px(frameLeft), px(c.top), px(c.frameWidth), px(2475)));
        EXPECT_EQ(at(w.grid()), QRect(px(225), px(c.top), px(frameLeft - 425), px(gridHeight)));
        EXPECT_EQ(at(button(w, "CmdRefresh")), QRect(px(frameLeft), px(30), px(1215), px(315)));
        const QTabBar* bar = w.findChild<QTabBar*>();
        EXPECT_LT(bar->mapTo(&w, bar->tabRect(bar->count() - 1).topRight()).x(), px(frameLeft));  // the tabs clear of 刷新
        const struct {
            const char* name;
            int left, top;  // twips in the frame
        } buttons[] = {{"cmdClose", 0, 0}, {"CmdAdd", 0, 750}, {"cmdEdit", 0, 1215}, {"CmdDel", 0, 1680}, {"cmdPrint", 15, 2115}};
        for (const auto& b : buttons)
            EXPECT_EQ(at(button(w, b.name)), QRect(px(frameLeft) + px(b.left), px(c.top) + px(b.top), px(1215), px(315))) << b.name;
        const QWidget* counts = w.findChild<QTableWidget*>(QStringLiteral("HFG_TJ"));
        EXPECT_EQ(counts->isVisible(), c.frameWidth == 1560);
        if (counts->isVisible()) {
            EXPECT_EQ(at(counts), QRect(px(frameLeft), px(c.top) + px(2575), px(1560), px(gridHeight - 2675)));
        }
    }
}

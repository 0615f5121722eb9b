/*
 * Exercises the standards window frmMarkSet for points (积分) and discounts (折扣) against an
 * account-set database. Tests seed tables by SQL, build the window from a MarkSetArgsRecord and
 * read the outcome back from the record, the grid or the database. An edit started by
 * editCurrent() is answered either by a function put in StandardEditorHook(), which skips the
 * dialog, or by a DialogScript that fills the real one. General settings also live in a cache, so
 * SQL that changes them must be followed by LoadAisSettings() before a window relies on them.
 */
#include "aisconnection.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "frmmarkset.h"
#include "globals.h"
#include "reportwindow.h"
#include "settings.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using test::DialogScript;

// Shared fixture: it opens a fresh Connection for each SQL helper call and puts the global hooks
// back after each test, because they would otherwise outlive the locals their lambdas capture.
class Standards : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be asked for here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = QStringLiteral("POS=T,PXZK=T");
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        // Both hooks are process-wide; they are reset before the base class takes the test's
        // environment down.
        StandardEditorHook() = ownEditor_;
        SetReportWindowOpener({});
        EngineTest::TearDown();
    }
    // Initialised when the fixture is constructed, before SetUp and the test body, so it holds the
    // editor that was in place before the test replaced it.
    const StandardEditor ownEditor_ = StandardEditorHook();
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        Connection c;
        // ASSERT leaves only this helper, not the calling test; a failed open skips the statement,
        // is recorded as a failure, and the test goes on.
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(sql, binds);
    }
    QVariant scalar(const QString& sql, const QVariantList& binds = {})
    {
        Connection c;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(c.open(accountSet_), QString());
        return c.scalar(sql, binds);
    }
    // Takes the raw SET list, so text values need their own quotes. Columns not named keep what an
    // earlier call gave them.
    void settings(const QString& assignments)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        // The UPDATE goes past the settings cache; without this reload GetAisSetting would still
        // answer with the old values.
        ASSERT_TRUE(LoadAisSettings());
    }
    // The goods the single-goods tab lists, until the goods table arrives with the master data.
    void goods()
    {
        // The doubled quote stores the class as 美'发, so code that builds SQL from a class name has
        // to cope with an apostrophe.
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FClass1, FClass2) VALUES ('A001', '洗发', '次', '美''发', '洗'), "
                            "('A002', '剪发', '次', '美''发', '剪'), ('B001', '面膜', '片', '护肤', '面')"));
    }
    static QStringList column(frmMarkSet& w, int c)
    {
        auto* grid = w.findChild<QTableWidget*>(QStringLiteral("HFG"));
        QStringList l;
        // Stops at dataRows(), not rowCount(): a short list is padded to ten rows, and the padding
        // is not part of the result.
        for (int r = 0; r < w.dataRows(); ++r) l << grid->item(r, c)->text();
        return l;
    }
    // Rows count from 0 and exclude the header; editCurrent() then works on this row.
    static void goTo(frmMarkSet& w, int row) { w.findChild<QTableWidget*>(QStringLiteral("HFG"))->setCurrentCell(row, 1); }
    // The edit answers with these values for the slots it names (slot index → value).
    void answer(QMap<int, QString> values, QString* kindSeen = nullptr)
    {
        // The values are captured by copy, so the hook outlives this call, but kindSeen is a bare
        // pointer and must live as long as the hook can be called.
        StandardEditorHook() = [values, kindSeen](const QString& kind, QVector<StandardSlot>& slots, QWidget*) {
            if (kindSeen) *kindSeen = kind;
            // Slots not named keep what the window filled in. The index must exist in slots, since
            // operator[] does not extend the vector.
            for (auto it = values.cbegin(); it != values.cend(); ++it) slots[it.key()].value = it.value();
            return true;
        };
    }
};

TEST_P(Standards, RefusesAnUnknownKindAndAnOperatorWithoutTheRightAndNormalisesThePage)
{
    {
        // The script is set up before the window, because the refusal is shown from inside the
        // constructor.
        DialogScript s;
        s.message(QStringLiteral("指定操作表不存在！"));
        MarkSetArgsRecord args{QStringLiteral("储值"), QString(), QStringLiteral("2")};
        frmMarkSet w(args);
        EXPECT_EQ(args.Result, QStringLiteral("ERROR"));
        // value(0) yields a default entry when no message was shown, so the check fails instead of
        // reading past the list.
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("启动失败"));
    }
    {
        G().OperatorRights = QStringLiteral("POS=T");
        DialogScript s;
        s.message(QStringLiteral("您无“品项折扣设置”权限！"));
        MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("1")};
        frmMarkSet w(args);
        EXPECT_EQ(args.Result, QStringLiteral("ERROR"));
        // The refusal above needed a missing right; the page loop below needs the right back or
        // its windows would be refused too.
        G().OperatorRights = QStringLiteral("ALL=T");
    }
    // Zero, no text, no number, past the sixth tab, and twenty digits, which overflow even a
    // 64-bit integer: each falls back to page 1, and the record is rewritten to match.
    for (const char* page : {"0", "", "abc", "7", "99999999999999999999"}) {
        MarkSetArgsRecord args{QStringLiteral("积分"), QStringLiteral("X"), QString::fromUtf8(page)};
        frmMarkSet w(args);
        EXPECT_EQ(args.Result, QString());
        EXPECT_EQ(args.Page, QStringLiteral("1")) << page;
        EXPECT_EQ(w.currentTab(), 1);
    }
}

TEST_P(Standards, TheGeneralTabShowsTheRowsItsRulesAsk)
{
    struct Case {
        const char* kind;
        const char* settings;
        QStringList items;
    };
    // The settings accumulate from case to case. The last one, for example, still has FRebateLevel
    // = '商品级' from the one before, yet shows no rows because the rule is empty.
    const Case cases[] = {
        {"积分", "FMarkRule = '手工输入'", {"积分规则"}},
        {"折扣", "FRebateRule = '手工输入'", {"折扣规则", "折扣方式", "折扣最低"}},
        {"积分", "FMarkRule = '自动计算', FMarkLevel = '小类级'", {"积分规则", "积分方式", "积分标准"}},
        {"积分", "FMarkRule = '自动计算', FMarkLevel = '商品级'", {"积分规则", "积分方式", "积分标准", "积分表达式"}},
        {"折扣", "FRebateRule = '自动计算', FRebateLevel = '商品级'", {"折扣规则", "折扣方式", "折扣标准", "折扣表达式", "折扣最低"}},
        {"折扣", "FRebateRule = ''", {}},
    };
    int edits = 0;
    // The comma expression counts the call and then returns false, a cancelled edit, so no case
    // writes anything.
    StandardEditorHook() = [&](const QString&, QVector<StandardSlot>&, QWidget*) { return ++edits, false; };
    for (const Case& c : cases) {
        settings(QString::fromUtf8(c.settings));
        MarkSetArgsRecord args{QString::fromUtf8(c.kind), QString(), QStringLiteral("1")};
        frmMarkSet w(args);
        EXPECT_EQ(column(w, 1), c.items) << c.settings;
        EXPECT_GE(w.findChild<QTableWidget*>()->rowCount(), 10);  // padded
        w.editCurrent();
    }
    // Six cases, of which the last has no rows to edit: 6 - 1 = 5 calls.
    EXPECT_EQ(edits, 5);  // not on an empty list
}

TEST_P(Standards, GeneralEditsAreWrittenTogetherOrNotAtAll)
{
    // The level starts at 小类级, which gives three rows; the fourth, 积分表达式, can appear only if the
    // edit below changes the level as well.
    settings(QStringLiteral("FMarkRule = '自动计算', FMarkOption = '单品积分', FMarkLevel = '小类级'"));
    MarkSetArgsRecord args{QStringLiteral("积分"), QString(), QStringLiteral("1")};
    frmMarkSet w(args);
    goTo(w, 1);  // 积分方式
    QString kind;
    answer({{1, QStringLiteral("整单积分")}}, &kind);
    w.editCurrent();
    EXPECT_EQ(kind, QStringLiteral("常规设置-积分方式"));
    // Only the option was answered, but choosing 整单积分 also moves the level to 商品级. This pair of
    // writes is what has to succeed or fail together.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FMarkLevel FROM MMAisSet")).toString(), QStringLiteral("商品级"));
    EXPECT_EQ(GetAisSetting(QStringLiteral("FMarkLevel")).toString(), QStringLiteral("商品级"));
    EXPECT_EQ(column(w, 1).value(3), QStringLiteral("积分表达式"));  // reloaded with the new level

    // The second write fails: the first is undone, and the cache keeps what the row keeps.
    exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FMarkLevel TO FMarkLevelOld"));
    EXPECT_FALSE(WriteGeneralStandard(QStringLiteral("积分方式"), QStringLiteral("整单积分")).isEmpty());
    exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FMarkLevelOld TO FMarkLevel"));
    // The row already holds 整单积分 from the edit, so an undone write would look the same as a kept
    // one. Option and cache go back to 单品积分 first, which makes the next failure tell the two
    // apart.
    exec(QStringLiteral("UPDATE MMAisSet SET FMarkOption = '单品积分'"));
    ASSERT_TRUE(LoadAisSettings());
    exec(QStringLiteral("ALTER TABLE MMAisSet RENAME COLUMN FMarkLevel TO FMarkLevelOld"));
    EXPECT_FALSE(WriteGeneralStandard(QStringLiteral("积分方式"), QStringLiteral("整单积分")).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FMarkOption FROM MMAisSet")).toString(), QStringLiteral("单品积分"));
    EXPECT_EQ(GetAisSetting(QStringLiteral("FMarkOption")).toString(), QStringLiteral("单品积分"));

    // The goods-level tab's lowest discount takes 0 to 100 only; the general tab's any number.
    EXPECT_EQ(WriteGeneralStandard(QStringLiteral("折扣最低"), QStringLiteral("150"), true), QStringLiteral("最低折扣率最小值为0%，最大值为100%"));
    EXPECT_FALSE(WriteGeneralStandard(QStringLiteral("折扣最低"), QStringLiteral("-1"), true).isEmpty());
    // An empty return means the value was written; otherwise the text is the error to show. The
    // third argument true switches the range check on.
    EXPECT_EQ(WriteGeneralStandard(QStringLiteral("折扣最低"), QStringLiteral("85"), true), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMAisSet")).toInt(), 85);
    EXPECT_EQ(WriteGeneralStandard(QStringLiteral("折扣最低"), QStringLiteral("150")), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMAisSet")).toInt(), 150);
}

// On the general tab the lowest discount is a plain value: the dialog and the write take 150.
TEST_P(Standards, TheGeneralTabTakesAnyLowestDiscount)
{
    // Manual input lists 折扣规则, 折扣方式 and 折扣最低, which puts the lowest discount at row 2.
    settings(QStringLiteral("FRebateRule = '手工输入'"));
    MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("1")};
    frmMarkSet w(args);
    ASSERT_EQ(column(w, 1).value(2), QStringLiteral("折扣最低"));
    goTo(w, 2);
    DialogScript s;
    // The handler is queued before editCurrent(), which does not return until the dialog has been
    // answered.
    s.form([](QDialog& d) {
        EXPECT_EQ(d.findChildren<QLabel*>().size(), 2);  // the two labels, no percent sign
        d.findChild<QLineEdit*>(QStringLiteral("txtValue_1"))->setText(QStringLiteral("150"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d.result();
    });
    w.editCurrent();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMAisSet")).toInt(), 150);
}

// A lowest discount that is no number cannot be written: the settings service says so, and the row
// and the tab keep the stored value.
TEST_P(Standards, TheGeneralTabRefusesALowestDiscountThatIsNoNumber)
{
    settings(QStringLiteral("FRebateRule = '手工输入', FRebateLowSet = 70"));
    MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("1")};
    frmMarkSet w(args);
    // "12abc" is here because its leading digits must not be taken as 12.
    for (const char* typed : {"12abc", "abc", ""}) {
        goTo(w, 2);  // 折扣最低
        // The hook bypasses the dialog, so the text reaches the write itself unchecked.
        answer({{1, QString::fromUtf8(typed)}});
        // A new script for each round keeps shownMessages.value(0) the message of this round.
        DialogScript s;
        s.message(QStringLiteral("更新帐套设置表失败！\r\n"));
        w.editCurrent();
        EXPECT_TRUE(s.finished()) << typed;
        EXPECT_EQ(s.shownMessages.value(0).icon, ui::Icon::Critical);
        EXPECT_EQ(s.shownMessages.value(0).title, G().ProductName);
        EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMAisSet")).toInt(), 70) << typed;
        EXPECT_EQ(column(w, 2).value(2), QStringLiteral("70")) << typed;
    }
}

TEST_P(Standards, TheEditDialogRefusesALowestDiscountOutsideItsRange)
{
    MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("2")};
    frmMarkSet w(args);
    goTo(w, 1);  // 折扣最低
    DialogScript s;
    s.form([](QDialog& d) {
        // Slot 0 names the item and is read-only; slot 1 holds the value.
        auto* value = d.findChild<QLineEdit*>(QStringLiteral("txtValue_1"));
        EXPECT_TRUE(d.findChild<QLineEdit*>(QStringLiteral("txtValue_0"))->isReadOnly());
        value->setText(QStringLiteral("101"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // A refused OK must leave the dialog open, so that the same dialog can then take 60.
        EXPECT_NE(d.result(), QDialog::Accepted);
        value->setText(QStringLiteral("60"));
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d.result();
    });
    // Queued after the form because the message comes up while the form's handler is still
    // running, at the click with 101.
    s.message(QStringLiteral("最低折扣率最小值为0%，最大值为100%"));
    w.editCurrent();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMAisSet")).toInt(), 60);
}

TEST_P(Standards, ClassAndSubClassStandardsWithTheirFilter)
{
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '护肤'), ('02', '美''发')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('1', '洗', '美''发'), ('2', '剪', '美''发'), "
                        "('3', '面', '护肤')"));
    MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("4")};
    frmMarkSet w(args);
    EXPECT_EQ(column(w, 1), QStringList({"护肤", "美'发"}));
    goTo(w, 1);
    // Slot 1 is the expression and slot 2 the lowest discount. Clearing the latter is accepted
    // here and reads back as 0, whereas the general tab refuses an empty text.
    answer({{1, QStringLiteral("[应收金额]*0.9")}, {2, QString()}});
    w.editCurrent();
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateExp FROM MMClass1 WHERE FClass1 = ?"), {QStringLiteral("美'发")}).toString(),
              QStringLiteral("[应收金额]*0.9"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FRebateLowSet FROM MMClass1 WHERE FClass1 = ?"), {QStringLiteral("美'发")}).toInt(), 0);
    {
        // The hook skips the dialog's own check, so this refusal comes from the window's side of
        // the edit.
        answer({{2, QStringLiteral("101")}});
        DialogScript s;
        s.message(QStringLiteral("最低折扣率最小值为0%，最大值为100%"));
        w.editCurrent();
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("大类级标准设置-修改"));
    }

    w.selectTab(5);
    EXPECT_EQ(column(w, 2), QStringList({"面", "剪", "洗"}));  // by class, then sub-class
    auto* classes = w.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
    classes->setCurrentIndex(classes->findText(QStringLiteral("美'发")));
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so the
    // signal is raised by hand to run the filter.
    Q_EMIT classes->activated(classes->currentIndex());
    EXPECT_EQ(column(w, 1), QStringList({"美'发", "美'发"}));
    goTo(w, 0);
    answer({{2, QStringLiteral("[消费金额]")}});
    w.editCurrent();
    // Both listed rows belong to 美'发; a count of 1 shows that the write is keyed by sub-class too
    // and not by class alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MMClass2 WHERE FRebateExp = '[消费金额]'")).toInt(), 1);
    QTest::keyClick(classes, Qt::Key_Backspace);  // empties the class: every row again
    EXPECT_EQ(w.dataRows(), 3);
    // Esc in a list still closes the window with "OK".
    w.show();
    classes->setFocus();
    QTest::keyClick(classes, Qt::Key_Escape);
    EXPECT_EQ(args.Result, QStringLiteral("OK"));
}

TEST_P(Standards, SingleGoodsGetTheirRowAtTheFirstEditAndPrintOpensTheirReport)
{
    goods();
    MarkSetArgsRecord args{QStringLiteral("积分"), QString(), QStringLiteral("6")};
    frmMarkSet w(args);
    ASSERT_EQ(args.Result, QString());
    EXPECT_EQ(w.dataRows(), 3);
    goTo(w, 0);
    // Slots 0 to 2 identify the goods; 3 is the flag, 4 the level and 5 the expression.
    answer({{3, QStringLiteral("启用")}, {4, QStringLiteral("单品级")}, {5, QStringLiteral("[应收金额]/10")}});
    w.editCurrent();
    answer({{5, QStringLiteral("[应收金额]/5")}});
    w.editCurrent();
    // The first edit inserts the row and the second must update it: two edits, still one row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ICGOODS_MARK")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT FMarkExp FROM ICGOODS_MARK WHERE FIncode = 'A001'")).toString(), QStringLiteral("[应收金额]/5"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT FMarkLevel FROM ICGOODS_MARK WHERE FIncode = 'A001'")).toString(), QStringLiteral("单品级"));
    // 启用 was answered for the flag, yet the column reads back empty: the enabled state is stored
    // as no text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT FFlag FROM ICGOODS_MARK WHERE FIncode = 'A001'")).toString(), QString());

    // Enter on a data row closes with "OK".
    MarkSetArgsRecord third{QStringLiteral("折扣"), QString(), QStringLiteral("6")};
    frmMarkSet e(third);
    QTest::keyClick(e.findChild<QTableWidget*>(), Qt::Key_Return);
    EXPECT_EQ(third.Result, QStringLiteral("OK"));
}

// 打印 opens the report of the class, sub-class and single-goods tabs after the window has closed,
// with the report's number alone; the other tabs print nothing.
TEST_P(Standards, PrintOpensTheReportOfTheTab)
{
    QList<ReportArgs> opened;
    // The opener captures the local list by reference; TearDown clears it before another test
    // could call it.
    SetReportWindowOpener([&](ReportArgs& args, QWidget*) {
        opened << args;
        args.Mode = QStringLiteral("ERROR");  // a refusal changes nothing more
    });
    // Report numbers for 积分 by tab, at index tab - 1; 0 marks a tab without a report. The order is
    // not ascending: tab 4 has 322 and tab 5 has 321.
    const int points[6] = {0, 0, 0, 322, 321, 323};
    for (const QString& kind : {QStringLiteral("积分"), QStringLiteral("折扣")})
        for (int tab = 1; tab <= 6; ++tab) {
            SCOPED_TRACE((kind + QString::number(tab)).toStdString());
            opened.clear();
            MarkSetArgsRecord args{kind, QString(), QString::number(tab)};
            frmMarkSet w(args);
            w.show();
            w.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
            // 折扣 reports lie 4 above those for 积分: tab 5 gives 321 + 4 = 325. A tab without a
            // report stays at 0 and gets no offset.
            const int id = points[tab - 1] ? points[tab - 1] + (kind == u"折扣" ? 4 : 0) : 0;
            EXPECT_EQ(w.isVisible(), id == 0);
            EXPECT_EQ(args.Result, QString());
            if (!id) {
                EXPECT_TRUE(opened.isEmpty());
                continue;
            }
            // Fatal, because the lines below index opened[0].
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].Mode, QStringLiteral("BROWSER"));
            EXPECT_EQ(opened[0].ReportId, QString::number(id));
            EXPECT_TRUE(opened[0].TableKey.isEmpty() && opened[0].TableKey2.isEmpty() && opened[0].Filter.isEmpty());
        }
}

// The window is a fixed 9000 × 4920 twips; a short list is padded to ten rows, the page is read
// as the number it begins with, and Ctrl+Tab moves on from the grid as from anywhere else.
TEST_P(Standards, AShortListFillsTenRowsAndCtrlTabLeavesTheGrid)
{
    goods();
    MarkSetArgsRecord args{QStringLiteral("积分"), QString(), QStringLiteral("5abc")};
    frmMarkSet w(args);
    // At 15 twips to the pixel, 9000 / 15 = 600 and 4920 / 15 = 328.
    EXPECT_EQ(w.size(), QSize(600, 328));
    // A page with a usable leading number keeps its text as given; only an unusable one is
    // rewritten to "1".
    EXPECT_EQ(args.Page, QStringLiteral("5abc"));
    EXPECT_EQ(w.currentTab(), 5);
    w.selectTab(6);
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("HFG"));
    EXPECT_EQ(w.dataRows(), 3);
    EXPECT_EQ(grid->rowCount(), 10);
    w.show();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    // Tab 6 is the last, so moving on wraps round to 1.
    EXPECT_EQ(w.currentTab(), 1);
}

// The edit of a row shows what the row is: a single goods by 编号, 名称 and 单位, its level as
// 启用标准, the lowest discount as 折扣最低; a goods property's number is carried but not shown.
TEST_P(Standards, TheEditNamesTheRowsValuesAndHidesThePropertyNumber)
{
    goods();
    exec(QStringLiteral("INSERT INTO MMGoodsProperty (FGoodsPropertyNo, FGoodsProperty) VALUES (7, '服务')"));
    struct Case {
        const char* page;
        QStringList captions;  // the shown slots' captions, in order
    };
    const Case cases[] = {
        {"6", {"编号：", "名称：", "单位：", "启用标志：", "启用标准：", "折扣表达式：", "折扣最低："}},
        {"3", {"属性：", "折扣表达式：", "折扣最低："}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QString::fromUtf8(c.page)};
        frmMarkSet w(args);
        w.show();
        goTo(w, 0);
        DialogScript s;
        s.form([&](QDialog& d) {
            QStringList shown;
            // The labels are numbered without gaps, so the first missing name ends the loop. A
            // hidden label is left out of the list but does not stop it, which lets the captions
            // after the property number be reached.
            for (int i = 0; auto* label = d.findChild<QLabel*>(QStringLiteral("lblValue_%1").arg(i)); ++i)
                if (!label->isHidden()) shown << label->text();
            EXPECT_EQ(shown, c.captions);
            // 1900 / 15 = 126.67 and 1750 / 15 = 116.67, rounded to 127 and 117.
            EXPECT_EQ(d.pos(), w.pos() + QPoint(127, 117));  // 1900 and 1750 twips from the window's corner
            return QDialog::Rejected;
        });
        w.editCurrent();
        EXPECT_TRUE(s.finished());
    }
}

// A filter that cannot read its table names only what failed and leaves the window open.
TEST_P(Standards, AFailedFilterNamesItsTableAlone)
{
    goods();
    MarkSetArgsRecord args{QStringLiteral("积分"), QString(), QStringLiteral("6")};
    frmMarkSet w(args);
    w.show();
    // Dropped only after the window has loaded, so the failure comes from the filter's read and
    // not from opening the window.
    exec(QStringLiteral("DROP VIEW GOODS_MARK"));
    DialogScript s;
    s.message(QStringLiteral("打开单品级标准表失败！"));
    // Delete in the class list empties the filter and reads the goods again.
    QTest::keyClick(w.findChild<QComboBox*>(QStringLiteral("Cbo_0")), Qt::Key_Delete);
    ASSERT_TRUE(s.finished());
    // Compares the whole text, so a database error appended to the message would fail here.
    EXPECT_EQ(s.shownMessages.value(0).text, QStringLiteral("打开单品级标准表失败！"));
    EXPECT_TRUE(w.isVisible());
}

SALON_ENGINE_TESTS(Standards);

// Writes the standards window's picture when SALON_SCREENSHOTS names a folder.
TEST_P(Standards, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    // One engine is enough for a picture, and limiting it to SQLite keeps runs on other engines
    // from writing the same file again.
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1, FRebateExp, FRebateLowSet) VALUES ('01', '护肤', '[应收金额]*0.9', 80), "
                        "('02', '美发', '[应收金额]*0.85', 70), ('03', '美甲', '', 0)"));
    MarkSetArgsRecord args{QStringLiteral("折扣"), QString(), QStringLiteral("4")};
    frmMarkSet w(args);
    w.show();
    // mkpath also succeeds when the folder already exists; save() would not create a missing one.
    QDir().mkpath(folder);
    EXPECT_TRUE(w.grab().save(QDir(folder).filePath(QStringLiteral("standards.png"))));
}

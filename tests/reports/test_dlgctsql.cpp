// The query wizard, driven through its grids' cell editors and its buttons: a definition entered in
// design mode is saved and read back equal, a failed write keeps the previous one, expressions and
// criteria that do not translate are refused, pick-lists are read with bound values, and the two
// modes and the right.
#include "aisconnection.h"
#include "dialogscript.h"
#include "dlgctsql.h"
#include "dlgset_dlg.h"
#include "enginetest.h"
#include "entryfields.h"
#include "formutilities.h"
#include "globals.h"
#include "mainform.h"
#include "recorddialogargs.h"
#include "settings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QScrollBar>

using namespace salon;
using namespace salon::reports;
using test::DialogScript;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Sets side i of a value editor's pickers as a user picks: a date and time on its date picker and
// its time picker.
void pick(ConditionValueEditor& e, int i, const QString& text)
{
    const QStringList parts = e.timePicker(i) ? text.split(u' ') : QStringList{text};
    e.picker(i)->setDateTime(QDateTime::fromString(parts.value(0), e.picker(i)->displayFormat()));
    if (e.timePicker(i)) e.timePicker(i)->setDateTime(QDateTime::fromString(parts.value(1), e.timePicker(i)->displayFormat()));
}

class QueryWizard : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        G().OperatorRights = S("ALL=T");
    }
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use;
        ASSERT_TRUE(use.ok());
        use.connection().exec(sql, binds);
    }
    ReportDefinition stored(int id)
    {
        AisUse use;
        return ReadReportDefinition(use.connection(), id);
    }
    // A date field 开单日期 and a time field 开单时刻 of the sales bills (结帐时间 is a date and time).
    void addDateAndTimeFields()
    {
        exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
             {S("SALES"), S("开单日期"), S("FOpenDate"), 7, false, 9004});
        exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
             {S("SALES"), S("开单时刻"), S("FOpenTime"), 134, false, 9005});
    }
    static QueryWizardArgs args(const char* mode = "")
    {
        return QueryWizardArgs{S("150"), S("1001"), S("150"), S("SALES"), {}, {}, S(mode)};
    }
    static void show(DlgCtSQL& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }

    // Clicks a cell (its editor opens over it) and gives the editor the text: a list's item, or the
    // text typed into an editable list or a box. The next click or save hands it to the grid.
    static void enter(QTableWidget* g, int row, int column, const QString& text)
    {
        g->scrollTo(g->model()->index(row, column));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, column)).center());
        QWidget* editor = nullptr;
        for (QWidget* w : g->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
            if (w->isVisible()) editor = w;
        ASSERT_TRUE(editor) << "no editor at " << row << "," << column;
        if (auto* panel = qobject_cast<ConditionValueEditor*>(editor)) {
            // A special value from the mode list, else "<指定>" and the value in the boxes.
            QComboBox* mode = panel->modeBox();
            const int at = mode->findText(text);
            mode->setCurrentIndex(at >= 0 ? at : mode->findText(S("<指定>")));
            Q_EMIT mode->activated(mode->currentIndex());
            const QStringList ends = text.split(S(" 至 "));
            for (int i = 0; at < 0 && i < ends.size(); ++i) {
                if (panel->box(i)) panel->box(i)->setText(ends[i]);
                if (panel->picker(i)) pick(*panel, i, ends[i]);
            }
        } else if (auto* box = qobject_cast<QLineEdit*>(editor)) {
            box->setText(text);
        } else {
            auto* combo = qobject_cast<QComboBox*>(editor);
            const int at = combo->findText(text);
            if (at >= 0) {
                combo->setCurrentIndex(at);
                Q_EMIT combo->activated(at);  // chosen as a click chooses it
            } else {
                ASSERT_TRUE(combo->isEditable()) << text.toStdString();
                combo->setEditText(text);
            }
        }
        g->setCurrentItem(nullptr);
    }
    // Chooses another query table as a user does, answering its question with Yes.
    static void chooseTable(DlgCtSQL& w, DialogScript& script, const char* name)
    {
        w.tableBox()->setFocus();
        QApplication::processEvents();
        script.message(S("改变查询表将清除当前所有查询定义。是否改变？"), ui::Answer::Yes);
        w.tableBox()->setCurrentIndex(w.tableBox()->findText(S(name)));
        Q_EMIT w.tableBox()->activated(w.tableBox()->currentIndex());
    }
    // Definition 150 of the sales bills with these general conditions and one output column.
    static void storeGeneralConditions(const QVector<DefinitionCondition>& rows)
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("条件"), 0, S("SALES"), {}, {}, {}, rows, {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    // The cell editor open over a grid, or null.
    static QWidget* openEditor(QTableWidget* g)
    {
        for (QWidget* e : g->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Clicks the value cell of a condition row from outside the grid's cells and answers the value
    // panel it opens, or null.
    static ConditionValueEditor* clickValueCell(QTableWidget* g, int row)
    {
        g->setCurrentItem(nullptr);
        g->scrollTo(g->model()->index(row, 3));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 3)).center());
        return qobject_cast<ConditionValueEditor*>(openEditor(g));
    }
    // Conditions stored from a table of cases with a field, a comparison and a value each.
    template <class Cases>
    static void storeCases(const Cases& cases)
    {
        QVector<DefinitionCondition> rows;
        for (const auto& c : cases) rows.append({c.field, c.symbol, c.value, S("AND")});
        storeGeneralConditions(rows);
    }
    static QString cell(QTableWidget* g, int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); }
    // Clicks an output cell and answers the text box of the editor it opens (a list's edit field).
    static QLineEdit* clickOutputCell(QTableWidget* out, int row, int column)
    {
        out->setCurrentItem(nullptr);
        QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(row, column)).center());
        QWidget* editor = openEditor(out);
        auto* combo = qobject_cast<QComboBox*>(editor);
        return combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
    }
    // Definition 150 of the sales bills: a summed money column and an expression.
    static void storeMoneyAndExpression(const QString& expression)
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("条件"), 0, S("SALES"), {}, {}, {}, {},
                                               {{S("金额"), S("消费金额"), S("求和"), {}, S("Yes"), S("合计")},
                                                {S("双倍"), expression, {}, {}, S("数字")}}});
    }

    // A definition of the sales bills: two basic conditions, a general one, three output columns.
    static void fill(DlgCtSQL& w)
    {
        w.titleBox()->setText(S(" 会员消费 "));
        QTableWidget* basic = w.conditionGrid(0);
        enter(basic, 0, 1, S("期间"));
        enter(basic, 0, 3, S("当前期间"));
        enter(basic, 1, 1, S("消费金额"));
        enter(basic, 1, 2, S(">"));
        enter(basic, 1, 3, S("12.50元"));
        enter(basic, 0, 4, S("OR"));
        enter(w.conditionGrid(1), 0, 1, S("客户"));
        enter(w.conditionGrid(1), 0, 2, S("LIKE"));
        enter(w.conditionGrid(1), 0, 3, S("O'*"));
        QTableWidget* out = w.outputGrid();
        enter(out, DlgCtSQL::Field, 0, S("客户"));
        enter(out, DlgCtSQL::Aggregate, 0, S("GROUP"));
        enter(out, DlgCtSQL::Sort, 0, S("升序"));
        enter(out, DlgCtSQL::Field, 1, S("Exp:[消费金额]*2"));
        enter(out, DlgCtSQL::Title, 1, S("双倍"));
        enter(out, DlgCtSQL::Display, 1, S("数字"));
        enter(out, DlgCtSQL::Aggregate, 1, S("求和"));
        enter(out, DlgCtSQL::Field, 2, S("消费金额"));
        enter(out, DlgCtSQL::Aggregate, 2, S("求和"));
        enter(out, DlgCtSQL::GroupRule, 2, S(">100"));
    }
};

TEST_P(QueryWizard, ADefinitionEnteredThroughTheGridsIsSavedAndReadBackEqual)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    ASSERT_EQ(a.Result, S("CANCEL"));
    EXPECT_EQ(w.titleBox()->text(), S("销货单明细表"));  // no definition yet: the table's name
    EXPECT_EQ(w.tableBox()->currentText(), S("销货单"));
    show(w);
    fill(w);
    // What the editors wrote: a field's row starts with "=" and joins the one before with AND; a
    // number keeps its plain numeric part; choosing a field titles and shows its column.
    EXPECT_EQ(cell(w.conditionGrid(0), 1, 3), S("12.5"));
    EXPECT_EQ(cell(w.conditionGrid(1), 0, 4), S("AND"));  // stored empty: the last of its grid
    EXPECT_EQ(cell(w.outputGrid(), DlgCtSQL::Title, 0), S("客户"));
    EXPECT_EQ(cell(w.outputGrid(), DlgCtSQL::Display, 0), S("Yes"));
    EXPECT_EQ(cell(w.outputGrid(), DlgCtSQL::Total, 2), S("合计"));

    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    const ReportDefinition saved = stored(150);
    EXPECT_EQ(saved, w.definition());
    EXPECT_EQ(saved.title, S(" 会员消费 "));
    ASSERT_EQ(saved.basic.size(), 2);
    EXPECT_EQ(saved.basic[0], (DefinitionCondition{S("期间"), S("="), S("当前期间"), S("OR")}));
    EXPECT_EQ(saved.basic[1], (DefinitionCondition{S("消费金额"), S(">"), S("12.5"), QString()}));
    EXPECT_EQ(saved.general.value(0), (DefinitionCondition{S("客户"), S("LIKE"), S("O'*"), QString()}));
    ASSERT_EQ(saved.columns.size(), 3);
    EXPECT_EQ(saved.columns[1].field, S("Exp:[消费金额]*2"));
    EXPECT_EQ(saved.columns[2].groupRule, S(">100"));
    EXPECT_EQ(saved.columns[0].display, S("Yes"));
    EXPECT_EQ(saved.columns[1].display, S("数字"));
    // Untouched, the columns keep their width as set up and the title row its height.
    for (const DefinitionColumn& c : saved.columns) EXPECT_EQ(c.width, 1300);
    EXPECT_EQ(saved.titleHeight, w.outputGrid()->rowHeight(DlgCtSQL::Title) * 15);
    EXPECT_GT(saved.titleHeight, 0);
    EXPECT_EQ(a.Result, S("CANCEL"));  // 保存 keeps the wizard open

    // Opened again on the report, the wizard shows the same definition; 确定 stores it in the slot.
    QueryWizardArgs again = args();
    DlgCtSQL w2(again);
    EXPECT_EQ(w2.definition(), saved);
    EXPECT_EQ(cell(w2.outputGrid(), DlgCtSQL::Display, 0), S("Yes"));
    EXPECT_EQ(w2.windowTitle(), S(" 会员消费  - 报表设置 | 报表ID：150"));
    QTest::mouseClick(w2.okButton(), Qt::LeftButton);
    EXPECT_EQ(again.Result, S("OK"));
    EXPECT_EQ(stored(1001), saved);
}

TEST_P(QueryWizard, AFailedWriteOrARefusedExpressionKeepsThePreviousDefinition)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    fill(w);
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    const ReportDefinition before = stored(150);

    // Expressions and group criteria are stored as typed: the report reads them when it runs.
    enter(w.outputGrid(), DlgCtSQL::Field, 1, S("Exp:SUM([消费金额])"));
    enter(w.outputGrid(), DlgCtSQL::GroupRule, 2, S(">1 OR 1=1"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(stored(150).columns.value(1).field, S("Exp:SUM([消费金额])"));
    EXPECT_EQ(stored(150).columns.value(2).groupRule, S(">1 OR 1=1"));
    enter(w.outputGrid(), DlgCtSQL::Field, 1, S("Exp:[消费金额]*2"));
    enter(w.outputGrid(), DlgCtSQL::GroupRule, 2, S(">100"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_EQ(stored(150), before);
    // What no engine stores alike is refused, naming its cell.
    const struct {
        int row, column;
        QString text;
    } refused[] = {
        {DlgCtSQL::Field, 1, S("Exp:'a") + QChar(0) + S("b'")},
        {DlgCtSQL::GroupRule, 2, S(">'") + QChar(0xDC00) + S("'")},
    };
    for (const auto& r : refused) {
        enter(w.outputGrid(), DlgCtSQL::Field, 1, S("Exp:[消费金额]*3"));
        enter(w.outputGrid(), DlgCtSQL::GroupRule, 2, S(">1"));
        enter(w.outputGrid(), r.row, r.column, r.text);
        script.message(QString());
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(script.shownMessages.last().text.startsWith(r.row == DlgCtSQL::Field ? S("［第2列字段］") : S("［第3列准则］")))
            << script.shownMessages.last().text.toStdString();
        w.outputGrid()->setCurrentItem(nullptr);
    }
    EXPECT_EQ(stored(150), before);

    // A text that its column cannot hold fails the write alike on both engines.
    const QString longSum = S("[消费金额]") + S("+1").repeated(130);
    const struct {
        int row, column;
        QString text;
        QString message;
    } unstorable[] = {
        {DlgCtSQL::Field, 1, S("Exp:") + longSum, S("程序在打开OUTINI表时发生错误。")},
        {DlgCtSQL::GroupRule, 2, S(">1") + S("+1").repeated(50), S("程序在打开OUTINI表时发生错误。")},
    };
    for (const auto& r : unstorable) {
        enter(w.outputGrid(), DlgCtSQL::Field, 1, S("Exp:[消费金额]*3"));
        enter(w.outputGrid(), DlgCtSQL::GroupRule, 2, S(">1"));
        enter(w.outputGrid(), r.row, r.column, r.text);
        script.message(r.message);
        QTest::mouseClick(w.saveButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished()) << r.message.toStdString();
        EXPECT_EQ(script.shownMessages.last().text, r.message);
        EXPECT_EQ(script.shownMessages.last().title, S("查询导向"));
        EXPECT_EQ(w.outputGrid()->currentRow(), -1);
        enter(w.outputGrid(), DlgCtSQL::Title, 1, S("双倍"));
    }
    EXPECT_EQ(stored(150), before);

    // The database refuses a row after the old ones were deleted: the old definition stays.
    enter(w.outputGrid(), DlgCtSQL::GroupRule, 2, S(">1"));
    exec(S("CREATE UNIQUE INDEX OUTINI_FailOnce ON OUTINI (ID, Node, Example)"));
    enter(w.outputGrid(), DlgCtSQL::Title, 1, S("客户"));
    script.message(S("程序在打开OUTINI表时发生错误。"));
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.shownMessages.last().text, S("程序在打开OUTINI表时发生错误。"));
    EXPECT_EQ(a.Result, S("CANCEL"));
    EXPECT_EQ(stored(150), before);
    EXPECT_EQ(stored(1001), ReportDefinition());

    // The checks come first: an incomplete condition.
    enter(w.conditionGrid(0), 0, 1, S("(无)"));
    script.message(S("条件部分描述不完整。"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
}

TEST_P(QueryWizard, PickListsAreReadWithBoundValues)
{
    exec(S("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', 'O''Neil'), ('02', '染发')"));
    exec(S("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('011', '洗护', 'O''Neil'), ('021', '焗油', '染发')"));
    QueryWizardArgs a = args();
    a.TableKey = S("STOCK");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    enter(g, 0, 1, S("小类"));
    EXPECT_EQ(w.valueChoices(1, 0), (QStringList{S("洗护"), S("焗油")}));  // every sub-class, by class
    enter(g, 1, 1, S("大类"));
    enter(g, 1, 3, S("O'Neil"));
    EXPECT_EQ(w.valueChoices(1, 0), QStringList{S("洗护")});
    enter(g, 1, 2, S("LIKE"));
    enter(g, 1, 3, S("染*"));
    EXPECT_EQ(w.valueChoices(1, 0), QStringList{S("焗油")});
    // A class range is no comparison the database takes: the sub-class cell reports the list it
    // cannot read and opens no editor.
    enter(g, 1, 2, S("范围"));
    enter(g, 1, 3, S("O'Neil 至 染发"));
    {
        DialogScript refused;
        refused.message(S("调入条件值列表失败！\n"));
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
        EXPECT_TRUE(refused.finished());
        for (auto* e : g->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor"))) EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(g->item(0, 3)->text(), S("<全部>"));  // the cell as it was
    }
    // Nor is an empty comparison: the class's comparison emptied by Backspace.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 2)).center());
    for (auto* e : g->viewport()->findChildren<QComboBox*>(QStringLiteral("cellEditor")))
        if (e->isVisible()) QTest::keyClick(e, Qt::Key_Backspace);
    g->setCurrentItem(nullptr);
    ASSERT_EQ(g->item(1, 2)->text(), QString());
    {
        DialogScript refused;
        refused.message(S("调入条件值列表失败！\n"));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
        EXPECT_TRUE(refused.finished());
        for (auto* e : g->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor"))) EXPECT_FALSE(e->isVisible());
        g->setCurrentItem(nullptr);
    }
    // Only "<全部>" restricts no class; "<空值>" is a class text like any other.
    enter(g, 1, 2, S("="));
    EXPECT_EQ(w.valueChoices(1, 0), (QStringList{S("洗护"), S("焗油")}));
    enter(g, 1, 3, S("<空值>"));
    EXPECT_EQ(w.valueChoices(1, 0), QStringList());

    // The bill words of the table's bill type; the value words of a field's kind.
    QueryWizardArgs sales = args();
    DlgCtSQL s(sales);
    show(s);
    enter(s.conditionGrid(0), 0, 1, S("单字"));
    enter(s.conditionGrid(0), 1, 1, S("结帐时间"));
    enter(s.conditionGrid(0), 2, 1, S("消费金额"));
    AisUse use;
    const Recordset words = use.connection().query(S("SELECT FGroup FROM MMBillGroup WHERE FBillType = ? ORDER BY FOrder"), {S("销货单")});
    EXPECT_EQ(s.valueChoices(0, 0).size(), words.rowCount());
    EXPECT_EQ(s.valueChoices(0, 1), (QStringList{S("<全部>"), S("<空值>"), S("今天"), S("昨天"), S("<指定>")}));
    EXPECT_EQ(s.valueChoices(0, 2), (QStringList{S("<全部>"), S("<空值>"), S("<指定>")}));

    // The maker of a list's report: the administrators of the account set, never the employees.
    exec(S("INSERT INTO DBUser (FUserName, FUserLevel, FAttrib) VALUES ('O''Neil', 'A', 1)"));
    exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '小林')"));
    s.conditionGrid(0)->setItem(3, 1, new QTableWidgetItem(S("制单人_")));
    QStringList makers = s.valueChoices(0, 3);
    ASSERT_FALSE(makers.isEmpty());
    EXPECT_EQ(makers.takeFirst(), S("当前操作员"));
    makers.sort();
    const Recordset admins = use.connection().query(S("SELECT FUserName FROM DBUser ORDER BY FUserName"));
    QStringList names;
    for (int r = 0; r < admins.rowCount(); ++r) names << variantText(admins.at(r, 0));
    names.sort();
    EXPECT_EQ(makers, names);
    EXPECT_TRUE(makers.contains(S("O'Neil")));
    EXPECT_FALSE(makers.contains(S("小林")));
    // Once it lists two or more names the list is not read again.
    exec(S("INSERT INTO DBUser (FUserName, FUserLevel, FAttrib) VALUES ('新人', 'A', 1)"));
    EXPECT_FALSE(s.valueChoices(0, 3).contains(S("新人")));

    // The maker's list takes no typing and no other key; Left and Right step through it.
    QTableWidget* basic = s.conditionGrid(0);
    basic->setCurrentItem(nullptr);
    QTest::mouseClick(basic->viewport(), Qt::LeftButton, {}, basic->visualRect(basic->model()->index(3, 3)).center());
    QComboBox* makerList = nullptr;
    for (auto* e : basic->viewport()->findChildren<QComboBox*>(QStringLiteral("cellEditor")))
        if (e->isVisible()) makerList = e;
    ASSERT_TRUE(makerList);
    QWidget* typedInto = makerList->lineEdit() ? static_cast<QWidget*>(makerList->lineEdit()) : makerList;
    const QString before = makerList->currentText();
    QTest::keyClicks(typedInto, S("xyz"));
    QTest::keyClick(typedInto, Qt::Key_Down);
    EXPECT_EQ(makerList->currentText(), before);
    QTest::keyClick(typedInto, Qt::Key_Right);
    QTest::keyClick(typedInto, Qt::Key_Left);
    EXPECT_EQ(makerList->currentText(), S("当前操作员"));
    basic->setCurrentItem(nullptr);
    EXPECT_EQ(basic->item(3, 3) ? basic->item(3, 3)->text() : QString(), S("当前操作员"));
}

// The wizard offers every field in use, whatever module it belongs to; a field out of use is not
// offered.
TEST_P(QueryWizard, FieldListsOfferEveryFieldInUse)
{
    exec(S("UPDATE MMFieldInfo SET NoGN_CARD = TRUE WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {S("卡号")});
    exec(S("UPDATE MMFieldInfo SET NoUsed = TRUE WHERE Table_Name = 'SALES' AND HZ_XX = ?"), {S("手牌号")});
    G().ModuleCards = false;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Field, 0)).center());
    QStringList items;
    for (auto* combo : out->viewport()->findChildren<QComboBox*>(QStringLiteral("cellEditor")))
        if (combo->isVisible())
            for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    EXPECT_TRUE(items.contains(S("消费金额")));
    EXPECT_TRUE(items.contains(S("卡号")));
    EXPECT_FALSE(items.contains(S("手牌号")));
}

// The keys of the output cells: the field cell takes typing only behind "Exp:", and erasing into
// the prefix or a field clears the column; the shown and total flags take their letters and step
// on a double click; the aggregate list takes no typing.
TEST_P(QueryWizard, OutputCellKeys)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const auto open = [out](int row, int column) -> QWidget* {
        out->setCurrentItem(nullptr);
        QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(row, column)).center());
        for (QWidget* e : out->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
            if (e->isVisible()) return e;
        return nullptr;
    };
    // A text that is no field is not taken.
    auto* field = qobject_cast<QComboBox*>(open(DlgCtSQL::Field, 0));
    ASSERT_TRUE(field && field->lineEdit());
    field->setEditText({});
    QTest::keyClicks(field->lineEdit(), S("nosuchfield"));
    EXPECT_EQ(field->currentText(), QString());
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0), QString());

    // "Exp:" chosen titles the column "Exp:"; the expression is typed behind it.
    enter(out, DlgCtSQL::Field, 0, S("Exp:"));
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 0) + u' ' + cell(out, DlgCtSQL::Display, 0), S("Exp: Yes"));
    field = qobject_cast<QComboBox*>(open(DlgCtSQL::Field, 0));
    ASSERT_TRUE(field);
    field->lineEdit()->end(false);
    for (const QChar ch : S("[消费金额]*2")) {  // typed key by key, the ideographs as an input method gives them
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(field->lineEdit(), &press);
    }
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0), S("Exp:[消费金额]*2"));
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 0), S("Exp:"));
    // Backspace further right edits the expression; right behind "Exp:" it clears the column.
    field = qobject_cast<QComboBox*>(open(DlgCtSQL::Field, 0));
    field->lineEdit()->end(false);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(field->currentText(), S("Exp:[消费金额]*"));
    field->lineEdit()->setCursorPosition(4);
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(field->currentText(), QString());
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 0) + cell(out, DlgCtSQL::Display, 0), QString());
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0), QString());

    // The shown flag: letters and space set it, other keys do nothing, Backspace empties it; double
    // clicks step Yes, 数字, No, 文本, 数字.
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    auto* shown = qobject_cast<QLineEdit*>(open(DlgCtSQL::Display, 0));
    ASSERT_TRUE(shown);
    const struct {
        Qt::Key key;
        const char* text;
    } keys[] = {{Qt::Key_N, "数字"}, {Qt::Key_X, "数字"}, {Qt::Key_C, "文本"}, {Qt::Key_Space, "No"}, {Qt::Key_Backspace, ""}};
    for (const auto& k : keys) {
        QTest::keyClick(shown, k.key);
        EXPECT_EQ(shown->text(), S(k.text)) << k.text;
    }
    shown->setText(S("Yes"));
    QStringList steps;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseDClick(shown, Qt::LeftButton);
        steps << shown->text();
    }
    EXPECT_EQ(steps.join(u' '), S("数字 No 文本 数字"));
    QTest::keyClick(shown, Qt::Key_Delete);
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Display, 0), QString());  // an emptied flag hides the column

    // The total flag of a money field: Y and N, a double click toggles.
    auto* total = qobject_cast<QLineEdit*>(open(DlgCtSQL::Total, 0));
    ASSERT_TRUE(total && !isLocked(total));
    QTest::keyClick(total, Qt::Key_N);
    EXPECT_EQ(total->text(), QString());
    QTest::keyClick(total, Qt::Key_Y);
    EXPECT_EQ(total->text(), S("合计"));
    QTest::mouseDClick(total, Qt::LeftButton);
    EXPECT_EQ(total->text(), QString());

    // The aggregate list: typing does nothing, Backspace empties it.
    auto* aggregate = qobject_cast<QComboBox*>(open(DlgCtSQL::Aggregate, 0));
    ASSERT_TRUE(aggregate);
    aggregate->setCurrentIndex(aggregate->findText(S("求和")));
    QTest::keyClick(aggregate, Qt::Key_P);
    EXPECT_EQ(aggregate->currentText(), S("求和"));
    QTest::keyClick(aggregate, Qt::Key_Backspace);
    EXPECT_EQ(aggregate->currentText(), QString());
    // A locked cell shows its editor locked: the criterion waits for an aggregate.
    auto* rule = qobject_cast<QLineEdit*>(open(DlgCtSQL::GroupRule, 0));
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->isEnabled());
    EXPECT_TRUE(isLocked(rule));
    QTest::keyClicks(rule, S(">1"));
    EXPECT_EQ(rule->text(), QString());
    out->setCurrentItem(nullptr);
}

// The output grid as set up: 1300-twip columns of centred cells, the bands of colour on 标题, 汇总,
// 显示 and 准则; a column button moves the column without opening an editor, and a column moved out
// of sight becomes the leftmost one shown; Backspace in 汇总 leaves the criterion, "(无)" empties it.
TEST_P(QueryWizard, OutputGridLookAndColumnButtons)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    EXPECT_EQ(out->columnWidth(0), 87);
    // The row of numbers and the seven rows of a column show at once, without scrolling.
    EXPECT_EQ(out->horizontalHeader()->height(), 200 / 15);
    for (int row = 0; row < DlgCtSQL::OutputRows; ++row) EXPECT_EQ(out->rowHeight(row), 240 / 15) << row;
    for (int row = 0; row < DlgCtSQL::OutputRows; ++row)
        EXPECT_TRUE(out->viewport()->rect().contains(out->visualRect(out->model()->index(row, 0)))) << row;
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    EXPECT_EQ(out->item(DlgCtSQL::Title, 0)->textAlignment(), int(Qt::AlignCenter));
    // An editor lies over its cell as wide as the cell; the text boxes take the cell's height, the
    // lists keep their own.
    for (int row = 0; row < DlgCtSQL::OutputRows; ++row) {
        QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(row, 0)).center());
        QWidget* e = openEditor(out);
        ASSERT_TRUE(e) << row;
        const QRect cellRect = out->visualRect(out->model()->index(row, 0));
        EXPECT_EQ(e->geometry().topLeft(), cellRect.topLeft()) << row;
        EXPECT_EQ(e->width(), cellRect.width()) << row;
        EXPECT_EQ(e->height(), qobject_cast<QComboBox*>(e) ? e->sizeHint().height() : cellRect.height()) << row;
        out->setCurrentItem(nullptr);
    }
    const auto band = [out](int row) {  // the colour painted in an empty cell of the row
        out->scrollTo(out->model()->index(row, 3));
        const QRect cellRect = out->visualRect(out->model()->index(row, 3));
        return out->viewport()->grab().toImage().pixelColor(cellRect.topLeft() + QPoint(3, 3)).name();
    };
    for (int row : {int(DlgCtSQL::Title), int(DlgCtSQL::Aggregate), int(DlgCtSQL::Display), int(DlgCtSQL::GroupRule)})
        EXPECT_EQ(band(row), S("#dbdffd")) << row;
    for (int row : {int(DlgCtSQL::Field), int(DlgCtSQL::Sort), int(DlgCtSQL::Total)}) EXPECT_EQ(band(row), S("#ffffff")) << row;

    // The criterion stays when 汇总 is emptied by Backspace; "(无)" empties it.
    enter(out, DlgCtSQL::Aggregate, 0, S("求和"));
    enter(out, DlgCtSQL::GroupRule, 0, S(">100"));
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Aggregate, 0)).center());
    QApplication::focusWidget() ? QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace) : void();
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Aggregate, 0) + u'|' + cell(out, DlgCtSQL::GroupRule, 0), S("|>100"));
    enter(out, DlgCtSQL::Aggregate, 0, S("求和"));
    enter(out, DlgCtSQL::Aggregate, 0, S("(无)"));
    EXPECT_EQ(cell(out, DlgCtSQL::Aggregate, 0) + u'|' + cell(out, DlgCtSQL::GroupRule, 0), S("|"));

    // |< on the first column does nothing; >| moves it last, scrolled to the left edge, no editor open.
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Title, 0)).center());
    QTest::mouseClick(w.moveButton(3), Qt::LeftButton);
    int editors = 0;
    for (QWidget* e : out->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor"))) editors += e->isVisible();
    EXPECT_EQ(editors, 0);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 28), S("消费金额"));
    EXPECT_EQ(out->horizontalHeaderItem(28)->text(), S("←29→"));
    // the last column as far left as the grid scrolls
    const int first = out->columnAt(0);
    EXPECT_TRUE(first == 28 || (first > 0 && out->horizontalScrollBar()->value() == out->horizontalScrollBar()->maximum())) << first;

    // Scrolling the grid closes an open editor, its text written back into its own cell.
    out->horizontalScrollBar()->setValue(0);
    enter(out, DlgCtSQL::Field, 1, S("消费金额"));
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Title, 1)).center());
    auto* title = qobject_cast<QLineEdit*>(openEditor(out));
    ASSERT_TRUE(title);
    title->setText(S("新标题"));
    out->horizontalScrollBar()->setValue(1);  // the column stays in sight
    EXPECT_FALSE(openEditor(out));
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 1), S("新标题"));
}

// A move button that has no place to move the column to (the first column back or first, the last
// forward or last) leaves it current and marked, its editor's text written back.
TEST_P(QueryWizard, AColumnThatCannotMoveStaysCurrentAndMarked)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const struct {
        int column, button;
    } cases[] = {{0, 0}, {0, 1}, {28, 2}, {28, 3}};
    for (const auto& c : cases) {
        enter(out, DlgCtSQL::Field, c.column, S("消费金额"));
        QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Title, c.column)).center());
        auto* title = qobject_cast<QLineEdit*>(openEditor(out));
        ASSERT_TRUE(title) << c.column;
        title->setText(S("不动"));
        QTest::mouseClick(w.moveButton(c.button), Qt::LeftButton);
        EXPECT_EQ(cell(out, DlgCtSQL::Title, c.column), S("不动")) << c.button;
        EXPECT_EQ(out->currentColumn(), c.column) << c.button;
        EXPECT_EQ(out->currentRow(), int(DlgCtSQL::Title)) << c.button;
        EXPECT_EQ(out->horizontalHeaderItem(c.column)->text(), QStringLiteral("←%1→").arg(c.column + 1)) << c.button;
        EXPECT_FALSE(openEditor(out)) << c.button;
    }
}

// A grid tabbed into, or clicked into on its current cell, opens the editor of that cell at once;
// one without a current cell opens none.
TEST_P(QueryWizard, TabbingIntoAGridOpensTheEditorOfItsCurrentCell)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    fill(w);
    for (QTableWidget* g : {w.conditionGrid(0), w.outputGrid()})
        for (const bool click : {false, true}) {
            g->setCurrentCell(1, 1);
            w.titleBox()->setFocus();
            QApplication::processEvents();
            EXPECT_FALSE(openEditor(g)) << g->objectName().toStdString();
            if (click) QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
            else g->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            EXPECT_TRUE(openEditor(g)) << g->objectName().toStdString() << " " << click;
            w.titleBox()->setFocus();
            QApplication::processEvents();
        }
    QTableWidget* general = w.conditionGrid(1);
    general->setCurrentItem(nullptr);
    general->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(openEditor(general));
}

// The output grid set up afresh (opened, or cleared by another table) stands on the first column's
// 准则 row with every column plainly numbered, and opens no editor until a cell is entered.
TEST_P(QueryWizard, ASetUpOutputGridStandsOnTheFirstColumnsCriterion)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const auto setUp = [out](const char* when) {
        EXPECT_EQ(out->currentRow(), int(DlgCtSQL::GroupRule)) << when;
        EXPECT_EQ(out->currentColumn(), 0) << when;
        EXPECT_FALSE(openEditor(out)) << when;
        for (int k = 0; k < DlgCtSQL::OutputColumns; ++k)
            EXPECT_EQ(out->model()->headerData(k, Qt::Horizontal).toString(), QString::number(k + 1))
                << when << " " << k;
    };
    setUp("opened");
    enter(out, DlgCtSQL::Field, 3, S("消费金额"));
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Title, 3)).center());
    EXPECT_EQ(out->horizontalHeaderItem(3)->text(), S("←4→"));
    chooseTable(w, script, "库存");
    setUp("another table");
    EXPECT_TRUE(script.finished());
    // Entering the grid on its current cell, by a click or by Tab, marks its column.
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::GroupRule, 0)).center());
    EXPECT_EQ(out->horizontalHeaderItem(0)->text(), S("←1→"));
}

// The condition grids set up afresh (opened, or cleared by another table) stand on the marker column
// of their first row, opening no editor: an insert then goes in at the top.
TEST_P(QueryWizard, SetUpConditionGridsStandOnTheMarkerOfTheirFirstRow)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    const auto setUp = [&w](const char* when) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(w.conditionGrid(i)->currentRow(), 0) << when << " " << i;
            EXPECT_EQ(w.conditionGrid(i)->currentColumn(), 0) << when << " " << i;
            EXPECT_FALSE(openEditor(w.conditionGrid(i))) << when << " " << i;
        }
    };
    setUp("opened");
    QTableWidget* basic = w.conditionGrid(0);
    enter(basic, 0, 1, S("期间"));
    enter(w.conditionGrid(1), 0, 1, S("客户"));
    QTest::mouseClick(basic->viewport(), Qt::LeftButton, {}, basic->visualRect(basic->model()->index(2, 2)).center());
    chooseTable(w, script, "库存");
    setUp("another table");
    EXPECT_TRUE(script.finished());
}

// "(无)" left in the field cell clears the whole column, also where the field was already empty.
TEST_P(QueryWizard, NoFieldClearsTheWholeColumnEvenWithoutAField)
{
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("孤题"), 0, S("SALES"), {}, {}, {}, {},
                                               {{S("孤题"), S("消费金额"), {}, S("升序"), S("Yes"), S("合计")}, {S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    // A stored column that has lost its field (the wizard stores none such, an older definition may).
    exec(S("UPDATE OUTINI SET HZField_Name = ? WHERE ID = 150 AND Example = ?"), {QString(), S("孤题")});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    ASSERT_EQ(cell(out, DlgCtSQL::Title, 0), S("孤题"));
    enter(out, DlgCtSQL::Field, 0, S("(无)"));
    for (int row = 0; row < DlgCtSQL::OutputRows; ++row) EXPECT_EQ(cell(out, row, 0), QString()) << row;
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 1), S("消费金额"));
}

// 保存 takes the text of the open editor and leaves the output grid on its current column, marked.
TEST_P(QueryWizard, SavingKeepsTheCurrentOutputColumnMarked)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 1, S("消费金额"));
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Title, 1)).center());
    auto* title = qobject_cast<QLineEdit*>(openEditor(out));
    ASSERT_TRUE(title);
    title->setText(S("金额合计"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    ASSERT_EQ(stored(150).columns.size(), 1);
    EXPECT_EQ(stored(150).columns[0].title, S("金额合计"));
    EXPECT_EQ(out->currentColumn(), 1);
    EXPECT_EQ(out->horizontalHeaderItem(1)->text(), S("←2→"));
}

// Every built-in definition opened in the wizard and confirmed unchanged is stored as it was,
// its table key too when the wizard's list of tables does not hold it.
TEST_P(QueryWizard, EverySeedDefinitionConfirmedUnchangedStaysIdentical)
{
    QVector<int> ids;
    {
        AisUse use;
        const Recordset rs = use.connection().query(S("SELECT ID FROM OUTINI WHERE Node = ? ORDER BY ID"), {S("方案")});
        for (int r = 0; r < rs.rowCount(); ++r) ids << int(rs.at(r, 0).toLongLong());
    }
    ASSERT_GT(ids.size(), 40);
    ASSERT_TRUE(ids.contains(316) && ids.contains(317));
    for (const int id : ids) {
        DialogScript script;
        QueryWizardArgs a{QString::number(id), S("1001"), QString::number(id), {}, {}, {}, {}};
        DlgCtSQL w(a);
        ASSERT_EQ(a.Result, S("CANCEL")) << id;
        show(w);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished()) << id;
        EXPECT_EQ(a.Result, S("OK")) << id;
        const ReportDefinition before = stored(id), after = stored(1001);
        EXPECT_EQ(after.tableKey, before.tableKey) << id;
        // A measure stored as none is written as the grid shows it: the title row's height, and
        // the 1300 twips of a column as set up.
        ReportDefinition expected = before;
        if (expected.titleHeight <= 0) expected.titleHeight = w.outputGrid()->rowHeight(DlgCtSQL::Title) * 15;
        for (DefinitionColumn& c : expected.columns)
            if (c.width <= 0) c.width = 1300;
        EXPECT_EQ(after, expected) << id;
    }
}

TEST_P(QueryWizard, ModesRightImportAndTableChange)
{
    // Design mode needs the right to design reports; condition entry does not.
    G().OperatorRights = S("RP150=T");
    {
        DialogScript script;
        script.message(S("您无“设计报表”权限！"));
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        EXPECT_EQ(a.Result, S("ERROR"));
    }
    // A stored expression is the report's to read: condition entry confirms it as it stands.
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150, ReportDefinition{S("现在"), 0, S("SALES"), {}, {}, {}, {},
                                                                     {{S("时刻"), S("Exp:NOW()"), {}, {}, S("Yes")}}});
    }
    QueryWizardArgs c = args(" condition ");
    {
        DlgCtSQL w(c);
        EXPECT_EQ(c.Result, S("CANCEL"));
        EXPECT_TRUE(w.conditionMode());
        show(w);
        EXPECT_FALSE(w.conditionGrid(0)->isVisible());
        EXPECT_TRUE(w.conditionGrid(1)->isVisible());
        EXPECT_FALSE(w.outputGrid()->isVisible());
        EXPECT_FALSE(w.saveButton()->isVisible());
        EXPECT_EQ(w.conditionGrid(1)->rowCount(), 7);
        EXPECT_TRUE(w.conditionGrid(1)->horizontalHeader()->isVisible());
        // 显示 shows the basic grid, whose header serves both; 隐藏 brings the general grid's back.
        QTest::mouseClick(w.showBasicButton(), Qt::LeftButton);
        EXPECT_TRUE(w.conditionGrid(0)->isVisible());
        EXPECT_FALSE(w.conditionGrid(1)->horizontalHeader()->isVisible());
        EXPECT_EQ(w.showBasicButton()->text(), S("隐藏"));
        QTest::mouseClick(w.showBasicButton(), Qt::LeftButton);
        EXPECT_FALSE(w.conditionGrid(0)->isVisible());
        EXPECT_TRUE(w.conditionGrid(1)->horizontalHeader()->isVisible());
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_EQ(c.Result, S("OK"));
        EXPECT_EQ(stored(1001).columns.value(0).field, S("Exp:NOW()"));
    }
    EXPECT_EQ(c.Mode, QString());  // the wizard empties the mode when it closes

    G().OperatorRights = S("ALL=T");
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 1405, ReportDefinition{S("导入的"), 0, S("CAGATHERING"), {}, {}, {}, {},
                                                                      {{S("金额"), S("金额"), {}, {}, S("Yes")}}});
    }
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    script.input(S("abc")).message(S("不是一个有效数字！")).input(S("inf")).message(S("不是一个有效数字！"));
    script.input(S("1406")).message(S("指定的报表不存在！")).input(S(" 1405 "));
    for (int i = 0; i < 4; ++i) QTest::mouseClick(w.importButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    // The box stands with its corner at a third of the screen's width and height.
    ASSERT_EQ(script.shownInputs.size(), 4);
    for (const ui::InputRequest& r : script.shownInputs) EXPECT_EQ(r.place, std::optional(QPointF(1.0 / 3, 1.0 / 3)));
    EXPECT_EQ(w.titleBox()->text(), S("导入的"));
    EXPECT_EQ(w.tableBox()->currentText(), S("应收帐款"));
    EXPECT_EQ(w.windowTitle(), S("导入的 - 报表设置 | 报表ID：1405"));

    // The table is chosen from its list: a typed letter changes nothing and asks nothing.
    w.tableBox()->setFocus();
    QTest::keyClicks(w.tableBox(), S("P"));
    EXPECT_EQ(w.tableBox()->currentText(), S("应收帐款"));
    EXPECT_TRUE(script.finished());

    // Another table clears the definition only when the user agrees.
    script.message(S("改变查询表将清除当前所有查询定义。是否改变？"), ui::Answer::No);
    w.tableBox()->setCurrentIndex(w.tableBox()->findText(S("库存")));
    Q_EMIT w.tableBox()->activated(w.tableBox()->currentIndex());
    EXPECT_EQ(w.tableBox()->currentText(), S("应收帐款"));
    EXPECT_EQ(cell(w.outputGrid(), DlgCtSQL::Field, 0), S("金额"));
    script.message(S("改变查询表将清除当前所有查询定义。是否改变？"), ui::Answer::Yes);
    w.tableBox()->setCurrentIndex(w.tableBox()->findText(S("库存")));
    Q_EMIT w.tableBox()->activated(w.tableBox()->currentIndex());
    EXPECT_EQ(w.queryTableKey(), S("STOCK"));
    EXPECT_EQ(cell(w.outputGrid(), DlgCtSQL::Field, 0), QString());
    EXPECT_EQ(w.fields().value(0).name, S("商品码"));
    EXPECT_TRUE(script.finished());
}

// Counts the calls a saved definition makes on the report lists.
struct ListsSpy : NavigationFormInterface {
    int loads = 0, navRefreshes = 0;
    void LoadOUTINI_MainFace() override { ++loads; }
    void Activate() override {}
    void DefRefresh() override { ++navRefreshes; }
};
struct MainSpy : MainFormInterface {
    int refreshes = 0;
    bool CloseAis() override { return true; }
    bool OpenAis(const QString&, const QString&) override { return true; }
    void subGNs(const QString&, const QString&) override {}
    void DefRefresh() override { ++refreshes; }
};

TEST_P(QueryWizard, RowsColumnsSettingsAndTheListsThatShowTitles)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    fill(w);

    // Insert a blank row before the first condition, then delete it again.
    QTableWidget* basic = w.conditionGrid(0);
    basic->setCurrentCell(0, 1);
    QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    EXPECT_EQ(cell(basic, 1, 1), S("期间"));
    EXPECT_EQ(w.conditionCount(0), 3);
    // Deleting asks first; No keeps the row.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        script.message(S("删除条件吗？"), answer);
        basic->setCurrentCell(0, 1);
        QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(cell(basic, 0, 1), S("期间"));
    EXPECT_EQ(w.conditionCount(0), 2);
    // Below the conditions nothing is deleted and nothing asked.
    basic->setCurrentCell(4, 1);
    QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(w.conditionCount(0), 2);
    // A row inserted on the new row counts too: the definition waits for it to be filled.
    basic->setCurrentCell(2, 1);
    QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    EXPECT_EQ(w.conditionCount(0), 3);
    script.message(S("条件部分描述不完整。"));
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    script.message(S("删除条件吗？"), ui::Answer::Yes);
    basic->setCurrentCell(2, 1);
    QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
    EXPECT_EQ(w.conditionCount(0), 2);

    // The third output column moves first, then one place on.
    QTableWidget* out = w.outputGrid();
    out->setCurrentCell(DlgCtSQL::Field, 2);
    QTest::mouseClick(w.moveButton(0), Qt::LeftButton);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0), S("消费金额"));
    EXPECT_EQ(cell(out, DlgCtSQL::GroupRule, 0), S(">100"));
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 1), S("客户"));
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 2), S("Exp:[消费金额]*2"));
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 2), S("双倍"));
    EXPECT_EQ(out->horizontalHeaderItem(0)->text(), S("←1→"));
    QTest::mouseClick(w.moveButton(2), Qt::LeftButton);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 1), S("消费金额"));
    EXPECT_EQ(out->horizontalHeaderItem(0)->text(), S("1"));
    out->setCurrentItem(nullptr);

    // Cells wait for their column's field; a total for a number; a criterion for an aggregate.
    const auto opens = [&](int row, int column) {
        out->setCurrentCell(row, column);
        bool open = false;  // an editor that takes a change (a locked one only shows the cell)
        for (QWidget* e : out->viewport()->findChildren<QWidget*>(QStringLiteral("cellEditor")))
            open = open || (e->isVisible() && !isLocked(e));
        out->setCurrentItem(nullptr);
        return open;
    };
    EXPECT_FALSE(opens(DlgCtSQL::Title, 5));
    EXPECT_TRUE(opens(DlgCtSQL::Field, 5));
    EXPECT_FALSE(opens(DlgCtSQL::Total, 0));  // 客户 is a text
    EXPECT_TRUE(opens(DlgCtSQL::Total, 1));
    EXPECT_FALSE(opens(DlgCtSQL::GroupRule, 0) && cell(out, DlgCtSQL::Aggregate, 0).isEmpty());
    // "(无)" as the field clears the column; "(无)" as the aggregate clears the criterion.
    enter(out, DlgCtSQL::Aggregate, 1, S("(无)"));
    EXPECT_EQ(cell(out, DlgCtSQL::GroupRule, 1), QString());
    enter(out, DlgCtSQL::Field, 1, S("(无)"));
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 1), QString());
    EXPECT_EQ(cell(out, DlgCtSQL::Display, 1), QString());
    enter(out, DlgCtSQL::Field, 1, S("消费金额"));
    enter(out, DlgCtSQL::Aggregate, 1, S("求和"));

    // The settings through the record dialog: currency formatting unticked is stored as F.
    RegisterRecordDialog();
    script.form([&w](QDialog& d) {
        // Placed 2000 twips below and 3000 right of the wizard's corner.
        EXPECT_EQ(RecordDialogArgsRecord().Top, QString::number(w.y() * 15 + 2000));
        EXPECT_EQ(RecordDialogArgsRecord().Left, QString::number(w.x() * 15 + 3000));
        auto& dialog = static_cast<dlgSet_Dlg&>(d);
        EXPECT_EQ(dialog.windowTitle().left(7), S("报表定义-设置"));
        QCheckBox* box = dialog.chk(0);
        EXPECT_TRUE(box && box->isChecked());
        if (box) box->click();
        dialog.cmd(0)->click();
        return d.result();
    });
    QTest::mouseClick(w.settingsButton(), Qt::LeftButton);
    EXPECT_EQ(w.reportSettings(), S("FORMAT-CURRENCY=F"));

    // Saving under a navigation id reloads the page's buttons; under a report-centre id the
    // report-centre list and both forms; under a slot nothing.
    ListsSpy nav;
    MainSpy main;
    SetNavigationForm(&nav);
    SetMainForm(&main);
    for (int id : {120, 405, 1001}) ASSERT_TRUE(w.saveDefinition(id)) << id;
    SetNavigationForm(nullptr);
    SetMainForm(nullptr);
    EXPECT_EQ(nav.loads, 1);
    EXPECT_EQ(nav.navRefreshes, 2);
    EXPECT_EQ(main.refreshes, 1);
    EXPECT_EQ(stored(405).reportSettings, S("FORMAT-CURRENCY=F"));
    EXPECT_TRUE(script.finished());
}

TEST_P(QueryWizard, Screenshot)
{
    const QString folder = qEnvironmentVariable("SALON_SCREENSHOTS");
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP() << "SALON_SCREENSHOTS not set";
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    fill(w);
    w.outputGrid()->setCurrentCell(DlgCtSQL::Field, 1);
    QTest::qWait(50);
    ASSERT_TRUE(w.grab().save(folder + S("/query-wizard.png")));
    w.outputGrid()->setCurrentItem(nullptr);
    QTest::mouseClick(w.saveButton(), Qt::LeftButton);

    // Condition entry before the report runs, a date range being entered.
    QueryWizardArgs c = args("Condition");
    DlgCtSQL entry(c);
    show(entry);
    QTableWidget* g = entry.conditionGrid(1);
    enter(g, 1, 1, S("结帐时间"));
    enter(g, 1, 2, S("范围"));
    enter(g, 1, 3, S("2007-05-01 08:00 至 2007-05-31 23:00"));
    g->setCurrentCell(1, 3);
    QTest::qWait(50);
    ASSERT_TRUE(entry.grab().save(folder + S("/query-wizard-conditions.png")));
    g->setCurrentItem(nullptr);
}

TEST_P(QueryWizard, PeriodButtonsFillTheirBoxFromTheAccountingPeriods)
{
    exec(S("UPDATE MMAisSet SET FStartYear = 2006, FStartPeriod = 200610, FCurrYear = 2007, FCurrPeriod = 200703, FPeriodsPerYear = 12"));
    ASSERT_TRUE(LoadAisSettings());
    // The period buttons fill their box from the accounting-period menu; dismissing it changes nothing.
    ConditionValueEditor p(S("期间范围"), {S("<全部>"), S("<指定>")}, nullptr);
    p.modeBox()->setCurrentIndex(1);
    Q_EMIT p.modeBox()->activated(1);
    p.box(0)->setText(S("200612"));
    p.box(1)->setText(S("200612"));
    p.resize(400, 22);
    p.move(300, 200);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // The menu's corner stands 75 pixels left of the button and 17 below its top.
    QPoint shownAt;
    QTimer::singleShot(0, [&shownAt] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        shownAt = menu->pos();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(p.periodButton(0), Qt::LeftButton, {}, QPoint(5, 6));
    EXPECT_EQ(shownAt, p.periodButton(0)->mapToGlobal(QPoint(-75, 17)));
    EXPECT_TRUE(p.periodButton(0)->toolTip().isEmpty());
    EXPECT_TRUE(p.periodButton(0)->text().isEmpty() && !p.periodButton(0)->icon().isNull());  // a picture button
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menu->setActiveAction(menu->actions().constLast());  // the last year
        QTest::keyClick(menu, Qt::Key_Right);
        auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!sub || sub == menu) {
            menu->close();
            return;
        }
        sub->setActiveAction(sub->actions().constFirst());
        QTest::keyClick(sub, Qt::Key_Return);
    });
    QTest::mouseClick(p.periodButton(1), Qt::LeftButton);
    EXPECT_EQ(p.box(0)->text(), S("200612"));
    EXPECT_EQ(p.box(1)->text(), S("200701"));
    EXPECT_EQ(p.value(), S("200612 至 200701"));
    // Only a mouse button released over the button opens the menu: the keyboard's press opens none.
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            menu->close();
        }
    });
    p.periodButton(0)->setFocus();
    QTest::keyClick(p.periodButton(0), Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(opened);

}

// The keys of the condition cells: the lists take no typing, Backspace empties a row's field, the
// value's mode list steps with Left and Right only, a number box takes a number's characters, and
// Tab moves on to the next cell with its editor open.
TEST_P(QueryWizard, ConditionCellKeys)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    const auto editor = [g] { return openEditor(g); };
    const auto text = [g](int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); };
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    auto* field = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(field);
    EXPECT_EQ(field->toolTip(), S("选择条件字段"));
    QTest::keyClicks(field, S("abc"));
    EXPECT_EQ(field->currentText(), QString());  // the blank cell stays blank
    field->setCurrentIndex(field->findText(S("消费金额")));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(text(0, 1), S("消费金额"));
    EXPECT_EQ(g->currentColumn(), 2);
    auto* symbol = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->toolTip(), S("指定比较关系"));
    symbol->setCurrentIndex(symbol->findText(S(">")));
    QTest::keyClick(symbol, Qt::Key_Tab);
    EXPECT_EQ(text(0, 2), S(">"));
    EXPECT_EQ(g->currentColumn(), 3);

    auto* value = qobject_cast<ConditionValueEditor*>(editor());
    ASSERT_TRUE(value);
    QComboBox* mode = value->modeBox();
    const int first = mode->currentIndex();
    for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_A}) QTest::keyClick(mode, k);
    EXPECT_EQ(mode->currentIndex(), first);
    QTest::keyClick(mode, Qt::Key_Right);
    EXPECT_EQ(mode->currentIndex(), first + 1);
    QTest::keyClick(mode, Qt::Key_Left);
    EXPECT_EQ(mode->currentIndex(), first);
    while (mode->currentText() != S("<指定>") && mode->currentIndex() + 1 < mode->count()) QTest::keyClick(mode, Qt::Key_Right);
    ASSERT_EQ(mode->currentText(), S("<指定>"));
    value->box(0)->clear();
    QTest::keyClicks(value->box(0), S("1x2.5"));
    EXPECT_EQ(value->box(0)->text(), S("12.5"));
    QTest::keyClick(value->box(0), Qt::Key_Tab);
    EXPECT_EQ(text(0, 3), S("12.5"));
    EXPECT_EQ(g->currentColumn(), 4);

    // The new row's comparison and joining word show their lists locked; its value shows nothing.
    for (int column : {2, 4}) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, column)).center());
        QWidget* locked = editor();
        ASSERT_TRUE(locked) << column;
        EXPECT_TRUE(locked->isEnabled()) << column;
        EXPECT_TRUE(isLocked(locked)) << column;
        auto* list = qobject_cast<QComboBox*>(locked);
        ASSERT_TRUE(list) << column;
        for (const Qt::Key k : {Qt::Key_Right, Qt::Key_End, Qt::Key_O}) QTest::keyClick(list, k);
        QTest::mouseClick(list, Qt::LeftButton);
        EXPECT_FALSE(list->view()->isVisible()) << column;
        g->setCurrentItem(nullptr);
        EXPECT_EQ(text(1, column), QString()) << column;
        EXPECT_EQ(locked->toolTip(), column == 2 ? S("指定比较关系") : S("选择条件连接方式"));
    }
    g->setCurrentItem(nullptr);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 3)).center());
    EXPECT_FALSE(editor());

    // Backspace in the field's list empties the row's field, comparison and value.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 1)).center());
    field = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(field);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(text(0, 2), QString());
    EXPECT_EQ(text(0, 3), QString());
    g->setCurrentItem(nullptr);
    EXPECT_EQ(text(0, 1), QString());
}

// A condition row emptied by "(无)" or Backspace in its field list stays a condition: the wizard
// refuses to store the definition until the row is filled in again or deleted.
TEST_P(QueryWizard, AConditionRowEmptiedInItsFieldStaysToBeFilledOrDeleted)
{
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150, ReportDefinition{S("两条"), 0, S("SALES"), {}, {},
                                                                     {{S("消费金额"), S(">"), S("5"), S("AND")}, {S("消费金额"), S("<"), S("9"), {}}},
                                                                     {},
                                                                     {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    for (const bool backspace : {false, true}) {
        SCOPED_TRACE(backspace ? "Backspace" : "(无)");
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        show(w);
        QTableWidget* g = w.conditionGrid(0);
        if (backspace) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
            QWidget* field = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QComboBox*>(field));
            QTest::keyClick(field, Qt::Key_Backspace);
            g->setCurrentItem(nullptr);
        } else {
            enter(g, 1, 1, S("(无)"));
        }
        EXPECT_EQ(cell(g, 1, 1), QString());
        EXPECT_EQ(cell(g, 1, 3), QString());
        EXPECT_EQ(w.conditionCount(0), 2);
        DialogScript script;
        script.message(S("条件部分描述不完整。"));
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(a.Result, S("CANCEL"));
        EXPECT_TRUE(stored(1001).columns.isEmpty());
        // A field chosen again completes the row.
        enter(g, 1, 1, S("消费金额"));
        EXPECT_EQ(w.conditionCount(0), 2);
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        EXPECT_EQ(a.Result, S("OK"));
        EXPECT_EQ(stored(1001).basic.size(), 2);
        AisUse use;
        DeleteReportDefinition(use.connection(), 1001);
    }
}

// Choosing a field resets the row's comparison and value, choosing a comparison the value, also
// when the same entry is chosen again; "(无)" then empties them as its list is left.
TEST_P(QueryWizard, ChoosingAFieldOrComparisonResetsWhatFollowsItAtOnce)
{
    storeGeneralConditions({{S("消费金额"), S(">"), S("5"), S("AND")}, {S("消费金额"), S("<"), S("9"), {}}});
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    // The click resets them at once, while the list is still open (the chosen entry is written as it
    // is left), and they stay so.
    const struct {
        int row, column;
        const char *entry, *after;
    } cases[] = {{0, 1, "期间", "=|<全部>"}, {1, 2, ">=", ">=|<全部>"}, {1, 2, "<", "<|<全部>"}, {1, 1, "消费金额", "=|<全部>"}, {2, 1, "(无)", "|"}};
    for (const auto& c : cases) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(c.row, c.column)).center());
        auto* list = qobject_cast<QComboBox*>(openEditor(g));
        ASSERT_TRUE(list) << c.entry;
        list->setCurrentIndex(list->findText(S(c.entry)));
        Q_EMIT list->activated(list->currentIndex());
        EXPECT_EQ(cell(g, c.row, 3), S("<全部>")) << c.entry;
        if (c.column == 1) {
            EXPECT_EQ(cell(g, c.row, 2), S("=")) << c.entry;
        }
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, c.row, 2) + u'|' + cell(g, c.row, 3), S(c.after)) << c.entry;
    }
    EXPECT_EQ(w.conditionCount(1), 2);
}

// Entering a value cell hands the focus to what the panel shows: the mode list for one of its
// words, else the first box, which lies over the list leaving its arrow free and takes the keys of
// its field's type.
TEST_P(QueryWizard, AValueCellTakesTheKeysInTheControlItShows)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("整数项"), S("FNum"), 3, false, 9001});
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("序号项"), S("FSerialNum"), -3, false, 9002});
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("键"), 0, S("SALES"), {}, {},
                                               {{S("消费金额"), S(">"), S("5"), S("AND")}, {S("整数项"), S("="), S("<全部>"), S("AND")},
                                                {S("序号项"), S("="), S("1"), {}}},
                                               {},
                                               {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    const auto panelOf = [](QWidget* w) {
        while (w && !qobject_cast<ConditionValueEditor*>(w)) w = w->parentWidget();
        return qobject_cast<ConditionValueEditor*>(w);
    };
    // A number of one's own: the box has the focus and takes what is typed.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
    ConditionValueEditor* panel = panelOf(QApplication::focusWidget());
    ASSERT_TRUE(panel);
    EXPECT_EQ(QApplication::focusWidget(), panel->box(0));
    EXPECT_LE(panel->box(0)->mapTo(panel, QPoint(panel->box(0)->width(), 0)).x(), panel->width() - 20);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), S("1.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(cell(g, 0, 3), S("51.5"));

    // A word: the mode list has the focus and no box shows; "<指定>" brings the box with the focus,
    // which refuses a point for a whole-number field.
    g->setCurrentItem(nullptr);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 3)).center());
    auto* mode = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->currentText(), S("<全部>"));
    panel = panelOf(mode);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->box(0)->isVisible());
    while (mode->currentText() != S("<指定>")) QTest::keyClick(mode, Qt::Key_Right);
    EXPECT_TRUE(panel->box(0)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), panel->box(0));
    panel->box(0)->clear();
    QTest::keyClicks(panel->box(0), S("1.5"));
    EXPECT_EQ(panel->box(0)->text(), S("15"));

    // A field of the system's own code takes digits only.
    g->setCurrentItem(nullptr);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 3)).center());
    QWidget* box = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(box));
    qobject_cast<QLineEdit*>(box)->clear();
    QTest::keyClicks(box, S("-2.5"));
    EXPECT_EQ(qobject_cast<QLineEdit*>(box)->text(), S("25"));
}

// 插入 and 删除 act on the current row and leave the focus on their button, the marker on the
// current row alone; a scroll closes the open editor with its value written back.
TEST_P(QueryWizard, InsertDeleteAndScrollKeepOneMarkerAndOpenNoEditor)
{
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150, ReportDefinition{S("两条"), 0, S("SALES"), {}, {},
                                                                     {{S("消费金额"), S(">"), S("5"), S("AND")}, {S("消费金额"), S("<"), S("9"), {}}},
                                                                     {},
                                                                     {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    const auto editor = [g] { return openEditor(g); };
    const auto markers = [g] {
        QList<int> rows;
        for (int r = 0; r < g->rowCount(); ++r)
            if (cell(g, r, 0) == u">") rows << r;
        return rows;
    };
    // On the marker column as the grid opens, 插入 leaves it there: tabbing in then opens nothing.
    // The rows from the current one on move down one, the blank row below the new row too.
    ASSERT_EQ(g->rowCount(), 4);
    QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    EXPECT_EQ(g->currentColumn(), 0);
    EXPECT_EQ(g->rowCount(), 5);
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(editor());
    {
        DialogScript script;
        script.message(S("删除条件吗？"), ui::Answer::Yes);
        QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(g->currentColumn(), 0);
    ASSERT_EQ(w.conditionCount(0), 2);
    EXPECT_EQ(g->rowCount(), 4);  // fewer conditions than the least: that many rows and the new row
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 1)).center());
    ASSERT_TRUE(editor());
    QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    EXPECT_FALSE(editor());
    EXPECT_EQ(w.conditionCount(0), 3);
    EXPECT_EQ(cell(g, 1, 1), QString());
    EXPECT_EQ(cell(g, 2, 1), S("消费金额"));
    EXPECT_EQ(markers(), QList<int>{1});
    {
        DialogScript script;
        script.message(S("删除条件吗？"), ui::Answer::Yes);
        QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_FALSE(editor());
    EXPECT_EQ(w.conditionCount(0), 2);
    EXPECT_EQ(cell(g, 1, 2), S("<"));
    EXPECT_EQ(markers(), QList<int>{1});

    for (int i = 0; i < 4; ++i) QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    g->scrollToTop();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    auto* symbol = qobject_cast<QComboBox*>(editor());
    ASSERT_TRUE(symbol);
    symbol->setCurrentIndex(symbol->findText(S("<=")));
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0);
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    EXPECT_FALSE(editor());
    EXPECT_EQ(cell(g, 0, 2), S("<="));
}

// The field lists leave out a dictionary row whose NoUsed is not false; a stored title height and
// column width show as stored, however small.
TEST_P(QueryWizard, FieldsNotMarkedInUseAreLeftOutAndStoredSizesShowAsStored)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("未标项"), S("FNum"), 202, QVariant(), 9003});
    {
        AisUse use;
        ReportDefinition d{S("小"), 200, S("SALES"), {}, {}, {}, {}, {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}};
        d.columns[0].width = 300;
        WriteReportDefinition(use.connection(), 150, d);
    }
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    for (const WizardField& f : w.fields()) EXPECT_NE(f.name, S("未标项"));
    EXPECT_EQ(w.outputGrid()->rowHeight(DlgCtSQL::Title), 200 / 15);
    EXPECT_EQ(w.outputGrid()->columnWidth(0), 300 / 15);
}

// A date and time field is one of kind 141; a kind the grouping does not name (135 among them) is
// entered as a text under its own code.
TEST_P(QueryWizard, AValueCellOfAKindNotGroupedIsEnteredUnderItsCode)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("戳项"), S("FStamp"), 135, false, 9001});
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("时刻项"), S("FWhen"), 141, false, 9002});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    const struct {
        QString field, kind;
        QStringList modes;
    } cases[] = {
        {S("戳项"), S("135"), {S("<全部>"), S("<空值>"), S("<指定>")}},
        {S("时刻项"), S("日期时间"), {S("<全部>"), S("<空值>"), S("今天"), S("昨天"), S("<指定>")}},
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        enter(g, r, 1, cases[r].field);
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r, 3)).center());
        auto* panel = qobject_cast<ConditionValueEditor*>(openEditor(g));
        ASSERT_TRUE(panel) << r;
        EXPECT_EQ(panel->kind(), cases[r].kind) << r;
        QStringList modes;
        for (int k = 0; k < panel->modeBox()->count(); ++k) modes << panel->modeBox()->itemText(k);
        EXPECT_EQ(modes, cases[r].modes) << r;
    }
}

SALON_ENGINE_TESTS(QueryWizard);

// The value editor of a condition cell: a special value, or one of the user's own made from its
// boxes and pickers by its kind word.
// The wizard is a fixed dialog without minimise or maximise button, its controls at their places;
// condition entry cuts off the lower band and lets the general grid take both grids' place, and
// 显示 and 隐藏 move it back and forth.
TEST_P(QueryWizard, AFixedDialogWithItsControlsInTheirPlaces)
{
    const auto px = [](int twips) { return int(std::lround(twips / 15.0)); };
    const auto lower = [&](int l, int t, int wd, int h) { return QRect(px(l), px(t), px(wd), px(h)); };
    const auto upper = [&](int l, int t, int wd, int h) { return lower(l, t, wd, h).translated(px(75), px(15)); };
    const auto placeOf = [](QWidget* dialog, QWidget* c) { return QRect(c->mapTo(dialog, QPoint()), c->size()); };
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    EXPECT_EQ(w.size(), QSize(px(9435), px(5670)));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    const struct {
        QWidget* control;
        QRect place;
    } design[] = {
        {w.titleBox(), upper(630, 75, 2415, 300)},
        {w.importButton(), upper(3090, 75, 315, 300)},
        {w.tableBox(), upper(4275, 90, 1530, 300)},
        {w.saveButton(), upper(6420, 60, 780, 345)},
        {w.okButton(), upper(7380, 60, 780, 345)},
        {w.cancelButton(), upper(8325, 60, 780, 345)},
        {w.conditionGrid(0), upper(60, 510, 8160, 1245)},
        {w.deleteButton(0), upper(8355, 645, 735, 285)},
        {w.insertButton(0), upper(8355, 1050, 735, 285)},
        {w.conditionGrid(1), upper(60, 1785, 8160, 945)},
        {w.deleteButton(1), upper(8355, 1965, 735, 285)},
        {w.insertButton(1), upper(8355, 2370, 735, 285)},
        {w.moveButton(0), lower(1935, 2925, 345, 260)},
        {w.moveButton(1), lower(2370, 2925, 345, 260)},
        {w.moveButton(2), lower(2835, 2925, 345, 260)},
        {w.moveButton(3), lower(3270, 2925, 345, 260)},
        {w.settingsButton(), lower(5190, 2895, 390, 300)},
        {w.outputGrid(), lower(75, 3225, 9285, 2325)},
    };
    for (const auto& d : design) EXPECT_EQ(placeOf(&w, d.control), d.place) << d.control->objectName().toStdString();
    EXPECT_FALSE(w.showBasicButton()->isVisible());

    // Whatever window opens it, the wizard stands in the middle of the screen (its frame aside), in
    // either mode.
    QWidget opener;
    opener.setGeometry(0, 0, 120, 90);
    opener.show();
    for (const char* mode : {"", "Condition"}) {
        QueryWizardArgs o = args(mode);
        DlgCtSQL centred(o, &opener);
        show(centred);
        const QPoint off = centred.frameGeometry().center() - centred.screen()->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 8) << mode << " " << off.x() << "," << off.y();
    }

    QueryWizardArgs c = args("Condition");
    DlgCtSQL entry(c);
    show(entry);
    EXPECT_EQ(entry.size(), QSize(px(9435), px(3315)));
    EXPECT_EQ(entry.minimumSize(), entry.maximumSize());
    const auto expectPlaces = [&](const QRect& grid, int deleteTop, int insertTop) {
        EXPECT_EQ(placeOf(&entry, entry.conditionGrid(1)), grid);
        EXPECT_EQ(placeOf(&entry, entry.deleteButton(1)), upper(8355, deleteTop, 735, 285));
        EXPECT_EQ(placeOf(&entry, entry.insertButton(1)), upper(8355, insertTop, 735, 285));
        EXPECT_EQ(placeOf(&entry, entry.showBasicButton()), upper(8355, 1545, 735, 285));
    };
    expectPlaces(upper(60, 510, 8160, 1245 + 945 - 50), 645, 1050);
    QTest::mouseClick(entry.showBasicButton(), Qt::LeftButton);
    EXPECT_EQ(placeOf(&entry, entry.conditionGrid(0)), upper(60, 510, 8160, 1245));
    expectPlaces(upper(60, 1785, 8160, 945), 1965, 2370);
    QTest::mouseClick(entry.showBasicButton(), Qt::LeftButton);
    expectPlaces(upper(60, 510, 8160, 1245 + 945), 645, 1050);
}

// A value's list (a panel's mode list, the permission and maker lists) steps with Left and Right;
// every other key does nothing, the keys that would open the list included. Tab leaves it, handing
// the value to the cell.
TEST_P(QueryWizard, ValueListsStepWithLeftAndRightAndTakeNoOtherKey)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("充值"), S("FRecharge"), 11, false, 9003});
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("键"), 0, S("SALES"), {}, {},
                                               {{S("消费金额"), S(">"), S("<全部>"), S("AND")}, {S("充值"), S("="), S("允许"), {}}},
                                               {},
                                               {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    const struct {
        int row;
        QString stepped;
    } lists[] = {{0, S("<空值>")}, {1, S("禁止")}};
    for (const auto& l : lists) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(l.row, 3)).center());
        auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_TRUE(list) << l.row;
        const int at = list->currentIndex();
        for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_F4, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Space,
                                Qt::Key_A})
            QTest::keyClick(list, k);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(list->currentIndex(), at) << l.row;
        EXPECT_FALSE(list->view()->isVisible()) << l.row;
        EXPECT_TRUE(openEditor(g)) << l.row;
        EXPECT_EQ(g->currentColumn(), 3) << l.row;
        QTest::keyClick(list, Qt::Key_Right);
        EXPECT_EQ(list->currentText(), l.stepped);
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_EQ(cell(g, l.row, 3), l.stepped);
    }
}

// A date or time cell fills its pickers from the first (and for a range the last) 10, 5 or 16
// characters of its text; a text the pickers cannot read is reported, the panel filled as far as
// it got.
TEST_P(QueryWizard, DateAndTimeCellsFillTheirPickersFromTheirText)
{
    addDateAndTimeFields();
    const struct {
        QString field, symbol, value;
        QString from, to;  // the pickers' texts after the cell is entered
        bool refused;
    } cases[] = {
        {S("开单日期"), S("="), S("2007-05-01 09:30"), S("2007-05-01"), {}, false},
        {S("开单日期"), S("范围"), S("2007-05-01 至 2007-05-31"), S("2007-05-01"), S("2007-05-31"), false},
        {S("开单时刻"), S("="), S("09:30:15"), S("09:30"), {}, false},
        {S("开单时刻"), S("范围"), S("08:00 至 23:00"), S("08:00"), S("23:00"), false},
        {S("结帐时间"), S("="), S("2007-05-01 09:30"), S("2007-05-01 09:30"), {}, false},
        {S("结帐时间"), S("范围"), S("2007-05-01 08:00 至 2007-05-31 23:00"), S("2007-05-01 08:00"), S("2007-05-31 23:00"), false},
        {S("开单日期"), S("="), S("abc"), {}, {}, true},
        {S("开单时刻"), S("范围"), S("08:00 至 2x:00"), S("08:00"), {}, true},
    };
    storeCases(cases);
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    const auto shown = [](ConditionValueEditor* p, int i) {
        return p->picker(i)->text() + (p->timePicker(i) ? S(" ") + p->timePicker(i)->text() : QString());
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const auto& c = cases[r];
        DialogScript script;
        if (c.refused) script.message(S("调入条件值列表失败！"));
        auto* panel = clickValueCell(g, r);
        ASSERT_TRUE(panel) << r;
        EXPECT_TRUE(script.finished()) << r;
        if (c.refused) {
            ASSERT_FALSE(script.shownMessages.isEmpty()) << r;
            EXPECT_TRUE(script.shownMessages.last().text.startsWith(S("调入条件值列表失败！\n"))) << r;
            EXPECT_EQ(script.shownMessages.last().title, S("查询导向"));
        }
        if (!c.from.isEmpty()) {
            EXPECT_EQ(shown(panel, 0), c.from) << r;
        }
        if (!c.to.isEmpty()) {
            EXPECT_EQ(shown(panel, 1), c.to) << r;
        }
    }
    g->setCurrentItem(nullptr);
}

// A date or time panel lays its pickers out by its kind, left to right, with 至 between the date and
// the time of a single date and time as between the ends of a range; the first picker takes the focus.
// A period panel's controls have their fixed places.
TEST_P(QueryWizard, DateAndTimePanelsLayTheirControlsOutByKind)
{
    addDateAndTimeFields();
    const struct {
        QString field, symbol, value;
        QStringList shown;  // the controls in front, left to right
    } cases[] = {
        {S("开单日期"), S("="), S("2007-05-01"), {S("DT_0")}},
        {S("开单日期"), S("范围"), S("2007-05-01 至 2007-05-31"), {S("DT_0"), S("至"), S("DT_2")}},
        {S("开单时刻"), S("="), S("09:30"), {S("DT_1")}},
        {S("开单时刻"), S("范围"), S("08:00 至 23:00"), {S("DT_1"), S("至"), S("DT_3")}},
        {S("结帐时间"), S("="), S("2007-05-01 13:00"), {S("DT_0"), S("至"), S("DT_1")}},
        {S("结帐时间"), S("范围"), S("2007-05-01 08:00 至 2007-05-31 23:00"), {S("DT_0"), S("DT_1"), S("至"), S("DT_2"), S("DT_3")}},
        {S("期间"), S("="), S("200701"), {S("200701")}},
        {S("期间"), S("范围"), S("200701 至 200702"), {S("200701"), S("至"), S("200702")}},
    };
    storeCases(cases);
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    const int cellWidth = g->columnWidth(3);
    // A date picker has one width of its own in every kind; a period's box and button stand where
    // they stand in a period range.
    QMap<QString, int> dateWidths;
    QList<QRect> periodPlaces[2];
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const auto& c = cases[r];
        auto* panel = clickValueCell(g, r);
        ASSERT_TRUE(panel) << r;
        QList<QWidget*> front;
        const bool period = c.field == S("期间");
        for (QWidget* k : panel->findChildren<QWidget*>())
            if (k->isVisible() && (qobject_cast<QDateTimeEdit*>(k) || (qobject_cast<QLineEdit*>(k) && (!k->isEnabled() || period))))
                front << k;
        for (QWidget* k : front)
            if (k->objectName() == u"DT_0" || k->objectName() == u"DT_2") dateWidths.insert(c.field + c.symbol + k->objectName(), k->width());
        if (period)
            periodPlaces[r % 2] << panel->box(0)->geometry() << panel->periodButton(0)->geometry();
        // A single date or period leaves the mode list showing beyond its controls, to be clicked.
        if (c.symbol == S("=") && c.field != S("结帐时间")) {
            QWidget* beyond = panel->childAt(panel->width() - ConditionValueEditor::kArrowWidth - 30, panel->height() / 2);
            EXPECT_TRUE(beyond == panel->modeBox() || panel->modeBox()->isAncestorOf(beyond)) << r;
        }
        if (period) {
            g->setCurrentItem(nullptr);
            continue;
        }
        std::sort(front.begin(), front.end(), [](QWidget* x, QWidget* y) { return x->x() < y->x(); });
        QStringList shown;
        for (QWidget* k : front) shown << (qobject_cast<QLineEdit*>(k) ? qobject_cast<QLineEdit*>(k)->text() : k->objectName());
        EXPECT_EQ(shown, c.shown) << r;
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), c.shown.first()) << r;
        // Each control stands right after the one before; only a date and time range keeps a gap
        // between its pickers, whose frames would overlap.
        for (int i = 1; i < front.size(); ++i) {
            if (c.field == S("结帐时间") && c.symbol == S("范围")) {
                EXPECT_GT(front[i]->x(), front[i - 1]->geometry().right()) << r << " overlaps";
            } else {
                EXPECT_EQ(front[i]->x(), front[i - 1]->geometry().right() + 1) << r << " " << i;
            }
        }
        // The time pickers are 810 twips wide (or as wide as their time needs to show whole), the
        // dates as wide as theirs; a time alone leaves the mode list showing beyond it.
        for (QWidget* k : front)
            if (k->objectName() == u"DT_1" || k->objectName() == u"DT_3") {
                EXPECT_EQ(k->width(), std::max(TwipsToPixels(810), k->minimumSizeHint().width())) << r;
            }
        if (c.field == S("开单时刻")) {
            EXPECT_LT(front.last()->mapTo(panel, QPoint(front.last()->width(), 0)).x(), panel->width() / 2) << r;
        }
        // Every picker shows its value whole: a panel whose controls need more than the cell reaches
        // over the grid past it (the cell keeping its width), within the grid, its list's arrow free.
        for (QWidget* k : front)
            if (qobject_cast<QDateTimeEdit*>(k)) {
                EXPECT_GE(k->width(), k->minimumSizeHint().width()) << r << " " << k->objectName().toStdString();
            }
        EXPECT_GE(panel->width(), g->columnWidth(3) - 1) << r;  // the cell within its grid line
        EXPECT_GE(panel->x(), 0) << r;
        EXPECT_LE(panel->geometry().right(), g->viewport()->width() - 1) << r;
        EXPECT_LE(front.last()->mapTo(panel, QPoint(front.last()->width(), 0)).x(), panel->width() - 20) << r;
        EXPECT_EQ(g->columnWidth(3), cellWidth) << r;
    }
    g->setCurrentItem(nullptr);
    EXPECT_EQ(cell(g, 4, 3), S("2007-05-01 13:00"));
    ASSERT_EQ(dateWidths.size(), 6);
    for (int width : dateWidths) EXPECT_EQ(width, dateWidths.first()) << dateWidths.keys().join(u' ').toStdString();
    EXPECT_EQ(periodPlaces[0], periodPlaces[1]);
}

// A number or period cell shows the numeric value of its text, a range its two ends split at the
// first " 至 ", a single text the whole of it; passing through the cell writes that back.
TEST_P(QueryWizard, ValueBoxesShowTheCellTextByTheirKind)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("附言"), S("FNote"), 202, false, 9006});
    const struct {
        QString field, symbol, value;
        QString first, second;  // the boxes after the cell is entered ("" for the second: single)
        QString written;        // the cell after it is left
    } cases[] = {
        {S("附言"), S("="), S("a 至 b"), S("a 至 b"), {}, S("a 至 b")},
        {S("附言"), S("范围"), S("a 至 b 至 c"), S("a"), S("b 至 c"), S("a 至 b 至 c")},
        {S("消费金额"), S("="), S("12abc"), S("12"), {}, S("12")},
        {S("消费金额"), S("="), S("abc"), S("0"), {}, S("0")},
        {S("消费金额"), S("范围"), S("5"), S("5"), S("5"), S("5 至 5")},
        {S("期间"), S("="), S("200705x"), S("200705"), {}, S("200705")},
    };
    storeCases(cases);
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const auto& c = cases[r];
        auto* panel = clickValueCell(g, r);
        ASSERT_TRUE(panel) << r;
        EXPECT_EQ(panel->box(0)->text(), c.first) << r;
        if (!c.second.isEmpty()) {
            EXPECT_EQ(panel->box(1)->text(), c.second) << r;
        }
        // A single number or text box stands 20 twips in, as wide as the list less 310 twips.
        if (c.second.isEmpty() && c.field != S("期间")) {
            EXPECT_EQ(panel->box(0)->mapTo(panel, QPoint()).x(), TwipsToPixels(20)) << r;
            EXPECT_EQ(panel->box(0)->width(), panel->width() - TwipsToPixels(310)) << r;
        }
        // A number or text range: two boxes of one width, half of what the list less its arrow and
        // 至 leaves (halves to the even neighbour), the first at the left, 至 and the second right
        // after it.
        if (!c.second.isEmpty() && c.field != S("期间")) {
            QLineEdit* to = nullptr;
            for (auto* k : panel->findChildren<QLineEdit*>())
                if (!k->isEnabled() && k->text() == S("至")) to = k;
            ASSERT_TRUE(to) << r;
            const int twice = panel->width() - ConditionValueEditor::kArrowWidth - to->width();
            const int w = twice / 2 + (twice % 2 != 0 && (twice / 2) % 2 != 0 ? 1 : 0);
            EXPECT_EQ(panel->box(0)->width(), w) << r;
            EXPECT_EQ(panel->box(1)->width(), w) << r;
            EXPECT_EQ(panel->box(0)->mapTo(panel, QPoint()).x(), 0) << r;
            EXPECT_EQ(to->mapTo(panel, QPoint()).x(), w) << r;
            EXPECT_EQ(panel->box(1)->mapTo(panel, QPoint()).x(), w + to->width()) << r;
        }
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, r, 3), c.written) << r;
    }
}

TEST_P(QueryWizard, ACellHoldingTheOwnValueWordOpensOnTheListAlone)
{
    // "<指定>" is one of the list's words: a cell holding it (a definition written by hand) opens with
    // the list in front holding the focus and nothing filled; left, the empty boxes give their value.
    const struct {
        QString field, symbol, value, written;
    } cases[] = {
        {S("消费金额"), S("="), S("<指定>"), S("0")},
        {S("消费金额"), S("范围"), S("<指定>"), S("0 至 0")},
    };
    storeCases(cases);
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    for (int r = 0; r < int(std::size(cases)); ++r) {
        auto* panel = clickValueCell(g, r);
        ASSERT_TRUE(panel) << r;
        EXPECT_EQ(panel->modeBox()->currentText(), S("<指定>")) << r;
        EXPECT_FALSE(panel->box(0)->isVisible()) << r;
        EXPECT_EQ(panel->box(0)->text(), QString()) << r;
        EXPECT_EQ(QApplication::focusWidget(), panel->modeBox()) << r;
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, r, 3), cases[r].written) << r;
    }
}

TEST(ConditionValue, AYesOrNoValueOutsideItsListIsKeptAsItStands)
{
    ConditionValueEditor e(S("是否"), {S("<全部>"), S("是"), S("否")}, nullptr);
    e.setValue(S("1"));
    EXPECT_EQ(e.value(), S("1"));
    e.setValue(S("否"));
    EXPECT_EQ(e.value(), S("否"));
}

TEST(ConditionValue, TheEditorMakesTheValueTextOfItsKind)
{
    const QStringList modes{S("<全部>"), S("<空值>"), S("今天"), S("<指定>")};
    const struct {
        const char* kind;
        const char* first;   // typed into the first box, or given to the first picker; null: the default
        const char* second;
        const char* value;
    } cases[] = {
        {"数字", "12abc", nullptr, "12"},
        {"数字", "", nullptr, "0"},
        {"数字范围", "1", "", "1 至 0"},
        {"文本", " a ", nullptr, " a "},
        {"文本范围", " a ", "b ", "a 至 b"},
        {"时间范围", nullptr, nullptr, "00:00 至 23:59"},
        {"日期", "2007-05-01", nullptr, "2007-05-01"},
        {"日期时间范围", "2007-05-01 08:30", "2007-05-31 22:00", "2007-05-01 08:30 至 2007-05-31 22:00"},
        {"期间范围", "200705x", "200706", "200705 至 200706"},
    };
    for (const auto& tc : cases) {
        ConditionValueEditor e(S(tc.kind), modes, nullptr);
        e.modeBox()->setCurrentIndex(e.modeBox()->findText(S("<指定>")));
        Q_EMIT e.modeBox()->activated(e.modeBox()->currentIndex());
        const char* given[2] = {tc.first, tc.second};
        for (int i = 0; i < 2; ++i) {
            if (!given[i]) continue;
            if (e.box(i)) e.box(i)->setText(S(given[i]));
            if (e.picker(i)) pick(e, i, S(given[i]));
        }
        EXPECT_EQ(e.value(), S(tc.value)) << tc.kind;
    }
    // A special value stands for itself; a cell's own text comes back into the boxes.
    ConditionValueEditor d(S("日期范围"), modes, nullptr);
    d.setValue(S("今天"));
    EXPECT_EQ(d.value(), S("今天"));
    d.setValue(S("2007-05-01 至 2007-05-31"));
    EXPECT_EQ(d.modeBox()->currentText(), S("<指定>"));
    EXPECT_EQ(d.value(), S("2007-05-01 至 2007-05-31"));
    // The pickers say what they take; a date and time has a date picker and a time picker a side.
    for (const auto& [kind, from, to] : {std::tuple{"日期范围", "指定日期", "指定到日期"}, {"时间范围", "指定时间", "指定到时间"}}) {
        ConditionValueEditor e(S(kind), modes, nullptr);
        EXPECT_EQ(e.picker(0)->toolTip() + u' ' + e.picker(1)->toolTip(), S(from) + u' ' + S(to)) << kind;
        EXPECT_FALSE(e.timePicker(0));
    }
    ConditionValueEditor t(S("日期时间范围"), modes, nullptr);
    ASSERT_TRUE(t.timePicker(0) && t.timePicker(1));
    EXPECT_EQ(QStringList({t.picker(0)->toolTip(), t.timePicker(0)->toolTip(), t.picker(1)->toolTip(), t.timePicker(1)->toolTip()}),
              QStringList({S("指定日期"), S("指定时间"), S("指定到日期"), S("指定到时间")}));
    EXPECT_EQ(t.picker(0)->displayFormat() + u' ' + t.timePicker(0)->displayFormat(), S("yyyy-MM-dd HH:mm"));
    t.setValue(S("2007-05-01 08:30 至 2007-05-31 22:00"));
    EXPECT_EQ(t.timePicker(1)->time(), QTime(22, 0));
    EXPECT_EQ(t.value(), S("2007-05-01 08:30 至 2007-05-31 22:00"));
}

} // namespace

// The keys of the output lists as a user types them, into the list that has the focus: a field
// takes no typing and Backspace clears its column; an aggregate or a sort word outside its list
// shows as it stands and is kept when the cell is left, and Backspace empties it.
TEST_P(QueryWizard, OutputListsTakeTheKeysTypedIntoThem)
{
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150,
                              ReportDefinition{S("条件"), 0, S("SALES"), {}, {}, {}, {},
                                               {{S("金额"), S("消费金额"), S("sum"), S("up"), S("Yes")}, {S("客户"), S("客户"), {}, {}, S("Yes")}}});
    }
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const auto type = [out](int row, int column, const QList<Qt::Key>& keys) {
        QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(row, column)).center());
        auto* list = qobject_cast<QComboBox*>(openEditor(out));
        if (!list) return QStringLiteral("no list");
        for (Qt::Key k : keys) QTest::keyClick(QApplication::focusWidget(), k);
        const QString shown = list->currentText();
        out->setCurrentItem(nullptr);
        return shown;
    };
    const struct {
        int row, column;
        QList<Qt::Key> keys;
        const char *shown, *title, *aggregate, *sort;
    } cases[] = {
        {DlgCtSQL::Aggregate, 0, {}, "sum", "金额", "sum", "up"},
        {DlgCtSQL::Sort, 0, {Qt::Key_X}, "up", "金额", "sum", "up"},
        {DlgCtSQL::Aggregate, 0, {Qt::Key_Backspace}, "", "金额", "", "up"},
        {DlgCtSQL::Field, 0, {Qt::Key_X}, "消费金额", "金额", "", "up"},
        {DlgCtSQL::Field, 0, {Qt::Key_Backspace}, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString shown = type(c.row, c.column, c.keys);
        EXPECT_EQ(shown, S(c.shown)) << c.row << " " << c.shown;
        EXPECT_EQ(cell(out, DlgCtSQL::Title, 0) + u'|' + cell(out, DlgCtSQL::Aggregate, 0) + u'|' + cell(out, DlgCtSQL::Sort, 0),
                  S(c.title) + u'|' + S(c.aggregate) + u'|' + S(c.sort))
            << c.row << " " << c.shown;
    }
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 1), S("客户"));
}

// The title row keeps the height read with the definition when another query table clears the
// grids, and stores it again as it was read.
TEST_P(QueryWizard, AnotherQueryTableKeepsTheTitleRowsHeight)
{
    {
        AisUse use;
        WriteReportDefinition(use.connection(), 150, ReportDefinition{S("条件"), 610, S("SALES"), {}, {}, {}, {}, {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
    }
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    const int shown = w.outputGrid()->rowHeight(DlgCtSQL::Title);
    ASSERT_EQ(shown, 610 / 15);
    script.message(S("改变查询表将清除当前所有查询定义。是否改变？"), ui::Answer::Yes);
    w.tableBox()->setCurrentIndex(w.tableBox()->findText(S("库存")));
    Q_EMIT w.tableBox()->activated(w.tableBox()->currentIndex());
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(w.outputGrid()->rowHeight(DlgCtSQL::Title), shown);
    EXPECT_EQ(w.definition().titleHeight, 610);
    EXPECT_TRUE(w.definition().columns.isEmpty());
}

// The condition grids centre the marker and the comparison in their cells; the other columns stand
// left.
TEST_P(QueryWizard, ConditionGridsCentreTheMarkerAndTheComparison)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    fill(w);
    QTableWidget* basic = w.conditionGrid(0);
    basic->setCurrentCell(1, 1);
    basic->setCurrentItem(nullptr);
    basic->setCurrentCell(1, 0);
    QApplication::processEvents();
    const QImage shot = basic->viewport()->grab().toImage();
    // The middle of the ink painted in a cell, against the middle of the cell.
    const auto offset = [&](int row, int column) {
        const QRect r = basic->visualRect(basic->model()->index(row, column)).adjusted(2, 2, -2, -2);
        const QColor ground = shot.pixelColor(r.topLeft() + QPoint(1, 1));
        int left = r.right(), right = r.left();
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (std::abs(qGray(shot.pixel(x, y)) - qGray(ground.rgb())) > 80) left = std::min(left, x), right = std::max(right, x);
        return left > right ? 999 : (left + right) / 2 - r.center().x();
    };
    EXPECT_LE(std::abs(offset(1, 0)), 2) << offset(1, 0) << " " << cell(basic, 1, 0).toStdString();  // the marker ">"
    EXPECT_LE(std::abs(offset(1, 2)), 2);  // ">"
    EXPECT_LT(offset(1, 1), -10);          // 消费金额
    // The headings stand as their columns do: 条件项, 条件值 and 逻辑 left, the others centred.
    for (int i = 0; i < 2; ++i)
        for (int column = 0; column < 5; ++column) {
            const QVariant a = w.conditionGrid(i)->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
            const int horizontal = a.isValid() ? a.toInt() & Qt::AlignHorizontal_Mask : int(Qt::AlignHCenter);
            EXPECT_EQ(horizontal, column == 1 || column >= 3 ? int(Qt::AlignLeft) : int(Qt::AlignHCenter)) << i << " " << column;
        }
}

// The condition grids' columns are as wide as their headings with the blanks behind them, a blank
// half a Chinese character as the grids were laid out: 条件项 takes six or seven characters, 条件值
// is the wide one, the marker and 逻辑 are narrow; the comparison shows "NOT LIKE" whole, and the
// grid's room beyond 逻辑 is left as it is, with nothing to scroll sideways.
TEST_P(QueryWizard, ConditionGridColumnsAreAsWideAsTheirHeadingsWithTheirBlanks)
{
    for (const char* mode : {"", "Condition"}) {
        QueryWizardArgs a = args(mode);
        DlgCtSQL w(a);
        show(w);
        for (int i = 0; i < 2; ++i) {
            QTableWidget* g = w.conditionGrid(i);
            const QFontMetrics font = g->fontMetrics();
            const int chinese = font.horizontalAdvance(QChar(0x4E2D));
            const auto width = [g](int column) { return g->columnWidth(column); };
            EXPECT_LE(width(0), chinese * 2) << mode << i;
            EXPECT_GE(width(1), chinese * 6) << mode << i;
            EXPECT_LT(width(1), chinese * 8) << mode << i;
            EXPECT_GE(width(2), font.horizontalAdvance(QStringLiteral("NOT LIKE")) + 6) << mode << i;
            EXPECT_LT(width(2), chinese * 6) << mode << i;
            EXPECT_GE(width(3), chinese * 24) << mode << i;
            EXPECT_LT(width(4), chinese * 4) << mode << i;
            EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width()) << mode << i;
            EXPECT_FALSE(g->horizontalScrollBar()->isVisible()) << mode << i;
        }
    }
}

// The output cells that take no typing take no editing shortcut either: a paste, a cut or an undo
// leaves the flags, the aggregate and a field (or the "Exp:" prefix) as they were; behind "Exp:"
// the expression takes a paste as it takes typing.
TEST_P(QueryWizard, OutputCellsThatTakeNoTypingTakeNoPasteOrCut)
{
    storeMoneyAndExpression(S("Exp:[消费金额]*2"));
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const struct {
        int row, column;
        const char* clipboard;
        bool atEnd;
        QKeyCombination keys;
        const char* kept;
    } cases[] = {
        {DlgCtSQL::Display, 0, "abc", true, Qt::CTRL | Qt::Key_V, "Yes"},
        {DlgCtSQL::Display, 0, "abc", true, Qt::SHIFT | Qt::Key_Insert, "Yes"},
        {DlgCtSQL::Total, 0, "abc", true, Qt::CTRL | Qt::Key_V, "合计"},
        {DlgCtSQL::Total, 0, "abc", false, Qt::CTRL | Qt::Key_X, "合计"},
        {DlgCtSQL::Aggregate, 0, "GROUP", true, Qt::CTRL | Qt::Key_V, "求和"},
        {DlgCtSQL::Field, 0, "客户", false, Qt::CTRL | Qt::Key_V, "消费金额"},
        {DlgCtSQL::Field, 1, "Exp:1+", false, Qt::CTRL | Qt::Key_V, "Exp:[消费金额]*2"},
        {DlgCtSQL::Field, 1, "+1", true, Qt::CTRL | Qt::Key_V, "Exp:[消费金额]*2+1"},
    };
    for (const auto& c : cases) {
        QApplication::clipboard()->setText(S(c.clipboard));
        QLineEdit* box = clickOutputCell(out, c.row, c.column);
        ASSERT_TRUE(box) << c.kept;
        if (c.atEnd) box->end(false);
        else box->selectAll();
        // As the keyboard gives it: a control key with its control character.
        const QString text = c.keys.keyboardModifiers() == Qt::ControlModifier ? QString(QChar(c.keys.key() - Qt::Key_A + 1)) : QString();
        QKeyEvent press(QEvent::KeyPress, c.keys.key(), c.keys.keyboardModifiers(), text);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &press);
        out->setCurrentItem(nullptr);
        EXPECT_EQ(cell(out, c.row, c.column), S(c.kept)) << c.row << " " << c.clipboard;
    }
}

// A double click on 显示 steps "文本" and "Yes" (any case) on to "数字", "数字" with blanks around it
// to "No", "No" (any case) and a blank text to "文本"; any other text, one of those words with
// blanks around it too, stays.
TEST_P(QueryWizard, ADoubleClickOnTheShownFlagStepsOnlyItsOwnWords)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    QTest::mouseClick(out->viewport(), Qt::LeftButton, {}, out->visualRect(out->model()->index(DlgCtSQL::Display, 0)).center());
    auto* shown = qobject_cast<QLineEdit*>(openEditor(out));
    ASSERT_TRUE(shown);
    const struct {
        const char *before, *after;
    } cases[] = {{"文本", "数字"}, {"yES", "数字"}, {" 数字 ", "No"}, {"nO", "文本"}, {"  ", "文本"},
                 {" Yes", " Yes"}, {" 文本", " 文本"}, {"No ", "No "}, {"显示", "显示"}};
    for (const auto& c : cases) {
        shown->setText(S(c.before));
        QTest::mouseDClick(shown, Qt::LeftButton);
        EXPECT_EQ(shown->text(), S(c.after)) << c.before;
    }
    out->setCurrentItem(nullptr);
}

// What an input method commits counts as typed: the flags take only their letters, the lists and a
// field take nothing, and behind "Exp:" the expression takes it.
TEST_P(QueryWizard, OutputCellsTakeAnInputMethodsTextAsTyping)
{
    storeMoneyAndExpression(S("Exp:[消费金额]"));
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    const struct {
        int row, column;
        const char *commit, *cell;
    } cases[] = {
        {DlgCtSQL::Display, 0, "显示", "Yes"},    {DlgCtSQL::Display, 0, "n", "数字"},
        {DlgCtSQL::Total, 0, "合计否", "合计"},   {DlgCtSQL::Aggregate, 0, "平均数", "求和"},
        {DlgCtSQL::Field, 0, "客户", "消费金额"}, {DlgCtSQL::Field, 1, "＊２", "Exp:[消费金额]＊２"},
    };
    for (const auto& c : cases) {
        QLineEdit* box = clickOutputCell(out, c.row, c.column);
        ASSERT_TRUE(box) << c.cell;
        box->end(false);
        QInputMethodEvent commit;
        commit.setCommitString(S(c.commit));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
        out->setCurrentItem(nullptr);
        EXPECT_EQ(cell(out, c.row, c.column), S(c.cell)) << c.row << " " << c.commit;
    }
}

// A text put into the field list past its keys (the edit field's menu pastes it) is written back
// as it stands when the cell is left.
TEST_P(QueryWizard, AFieldTextPastedThroughTheMenuIsWrittenBack)
{
    storeMoneyAndExpression(S("Exp:[消费金额]"));
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    QApplication::clipboard()->setText(S("abc"));
    QLineEdit* box = clickOutputCell(out, DlgCtSQL::Field, 0);
    ASSERT_TRUE(box);
    box->selectAll();
    box->paste();
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0) + u'|' + cell(out, DlgCtSQL::Title, 0), S("abc|金额"));
}

// An output cell's editor takes neither Enter nor Esc: Enter presses 确定, which stores the
// definition with the editor's text and closes the wizard; Esc presses 取消, which closes it
// storing nothing.
TEST_P(QueryWizard, EnterInAnOutputCellConfirmsAndEscCancels)
{
    const struct {
        int row;
        Qt::Key key;
        const char *result, *title;
    } cases[] = {
        {DlgCtSQL::Title, Qt::Key_Return, "OK", "Total"},
        {DlgCtSQL::Aggregate, Qt::Key_Enter, "OK", "金额"},
        {DlgCtSQL::Title, Qt::Key_Escape, "CANCEL", ""},
    };
    for (const auto& c : cases) {
        exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {1001});
        storeGeneralConditions({});  // one column, 金额 of 消费金额
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        show(w);
        QLineEdit* box = clickOutputCell(w.outputGrid(), c.row, 0);
        ASSERT_TRUE(box) << c.row;
        if (c.row == DlgCtSQL::Title) {
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("Total"));
        }
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(a.Result, S(c.result)) << c.key;
        EXPECT_FALSE(w.isVisible()) << c.key;
        const ReportDefinition slot = stored(1001);
        EXPECT_EQ(slot.columns.isEmpty() ? QString() : slot.columns[0].title, S(c.title)) << c.key;
    }
}

// A condition cell's editor takes neither Enter nor Esc: Enter presses 确定, which stores the
// definition with the editor's value and closes the wizard; Esc presses 取消, which closes it
// storing nothing. A list's open drop-down keeps both keys: Enter takes its entry, Esc closes it.
TEST_P(QueryWizard, EnterInAConditionEditorConfirmsAndEscCancels)
{
    exec(S("INSERT INTO MMFieldInfo (Table_Name, HZ_XX, Field_Name, Field_Type, NoUsed, FSerial) VALUES (?, ?, ?, ?, ?, ?)"),
         {S("SALES"), S("充值"), S("FRecharge"), 11, false, 9003});
    const QVector<DefinitionCondition> basic{{S("消费金额"), S(">"), S("<全部>"), S("AND")},
                                             {S("充值"), S("="), S("允许"), S("AND")},
                                             {S("期间"), S("="), S("当前期间"), {}}};
    // What the user does in the open editor before the key: nothing, a step with Left or Right,
    // "<指定>" and a value typed into the first box, or a text typed into an editable list.
    enum Act { None, Right, Own, Typed };
    const struct {
        int grid, row, column;
        Act act;
        const char* typed;
        Qt::Key key;
        const char* stored;  // the edited condition as stored: field|comparison|value|joining word
    } cases[] = {
        {0, 0, 1, None, nullptr, Qt::Key_Return, "消费金额|>|<全部>|AND"},
        {0, 0, 2, Right, nullptr, Qt::Key_Enter, "消费金额|>=|<全部>|AND"},
        {0, 0, 4, Right, nullptr, Qt::Key_Return, "消费金额|>|<全部>|OR"},
        {0, 0, 3, Right, nullptr, Qt::Key_Return, "消费金额|>|<空值>|AND"},
        {0, 0, 3, Own, "7", Qt::Key_Return, "消费金额|>|7|AND"},
        {0, 1, 3, Right, nullptr, Qt::Key_Return, "充值|=|禁止|AND"},
        {0, 2, 3, Own, "200705", Qt::Key_Enter, "期间|=|200705|"},
        {1, 0, 3, Typed, "Z1", Qt::Key_Return, "客户|LIKE|Z1|"},
        {0, 0, 1, None, nullptr, Qt::Key_Escape, nullptr},
        {0, 0, 3, Own, "7", Qt::Key_Escape, nullptr},
        {0, 1, 3, Right, nullptr, Qt::Key_Escape, nullptr},
        {1, 0, 3, Typed, "Z1", Qt::Key_Escape, nullptr},
    };
    for (const auto& c : cases) {
        const std::string at = std::to_string(c.grid) + "," + std::to_string(c.row) + "," + std::to_string(c.column) + " " +
                               std::to_string(c.key);
        exec(QStringLiteral("DELETE FROM OUTINI WHERE ID = ?"), {1001});
        {
            AisUse use;
            WriteReportDefinition(use.connection(), 150,
                                  ReportDefinition{S("键"), 0, S("SALES"), {}, {}, basic, {{S("客户"), S("LIKE"), S("O'*"), {}}},
                                                   {{S("金额"), S("消费金额"), {}, {}, S("Yes")}}});
        }
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        show(w);
        QTableWidget* g = w.conditionGrid(c.grid);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(c.row, c.column)).center());
        QWidget* editor = openEditor(g);
        ASSERT_TRUE(editor) << at;
        auto* panel = qobject_cast<ConditionValueEditor*>(editor);
        if (c.act == Right) QTest::keyClick(QApplication::focusWidget(), c.column == 3 ? Qt::Key_Right : Qt::Key_Down);
        if (c.act == Own) {
            ASSERT_TRUE(panel) << at;
            while (panel->modeBox()->currentText() != S("<指定>")) QTest::keyClick(panel->modeBox(), Qt::Key_Right);
            ASSERT_EQ(QApplication::focusWidget(), panel->box(0)) << at;
            panel->box(0)->selectAll();
        }
        if (c.act == Typed) {
            auto* list = qobject_cast<QComboBox*>(editor);
            ASSERT_TRUE(list && list->lineEdit()) << at;
            list->lineEdit()->selectAll();
        }
        if (c.typed) QTest::keyClicks(QApplication::focusWidget(), S(c.typed));
        QTest::keyClick(QApplication::focusWidget(), c.key);
        QApplication::processEvents();
        EXPECT_EQ(a.Result, c.stored ? S("OK") : S("CANCEL")) << at;
        EXPECT_FALSE(w.isVisible()) << at;
        const ReportDefinition slot = stored(1001);
        const QVector<DefinitionCondition>& rows = c.grid == 0 ? slot.basic : slot.general;
        if (!c.stored) {
            EXPECT_TRUE(rows.isEmpty()) << at;
            continue;
        }
        if (rows.size() <= c.row) {
            ADD_FAILURE() << "nothing stored: " << at;
            continue;
        }
        const DefinitionCondition& r = rows[c.row];
        EXPECT_EQ(r.field + u'|' + r.symbol + u'|' + r.value + u'|' + r.logic, S(c.stored)) << at;
    }

    // With a list's drop-down open, Enter takes the highlighted entry and Esc closes the list; the
    // wizard stays open. (Offscreen the closed drop-down hands the focus back to no window, so the
    // editor then writes back and closes as on any leaving.)
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Escape}) {
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        show(w);
        QTableWidget* g = w.conditionGrid(0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
        auto* list = qobject_cast<QComboBox*>(openEditor(g));
        ASSERT_TRUE(list) << k;
        list->showPopup();
        const QPointer<QWidget> dropDown = QApplication::activePopupWidget();
        ASSERT_TRUE(dropDown && list->view()->isVisible()) << k;
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), k);
        QApplication::processEvents();
        EXPECT_FALSE(dropDown && dropDown->isVisible()) << k;
        EXPECT_TRUE(w.isVisible()) << k;
        EXPECT_EQ(a.Result, S("CANCEL")) << k;
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, 0, 2), k == Qt::Key_Return ? S(">=") : S(">")) << k;
    }
}

// The value and period boxes stand without borders, a disabled box showing "至" between them; the
// value boxes carry their tip by the comparison, the period boxes none.
TEST_P(QueryWizard, ValueBoxesHaveNoBordersAndOnlyTheValueBoxesTips)
{
    storeGeneralConditions({{S("消费金额"), S("范围"), S("1 至 2"), S("AND")},
                            {S("消费金额"), S("LIKE"), S("1"), S("AND")},
                            {S("期间"), S("范围"), S("200701 至 200702"), {}}});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    const char* tips[] = {"指定条件值", "可以使用通配符：'*'任意多字符，'?'任意一个字符）", ""};
    for (int row = 0; row < 3; ++row) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 3)).center());
        auto* panel = qobject_cast<ConditionValueEditor*>(openEditor(g));
        ASSERT_TRUE(panel) << row;
        // Between the ends a disabled text box shows "至".
        const QList<QLineEdit*> boxes = panel->findChildren<QLineEdit*>();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const QLineEdit* b) { return b->text() == S("至") && !b->isEnabled(); }))
            << row;
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(panel->box(i)->hasFrame()) << row << " " << i;
            EXPECT_EQ(panel->box(i)->toolTip(), S(tips[row])) << row << " " << i;
        }
    }
    g->setCurrentItem(nullptr);
}

// What an input method commits into a condition cell counts as typed: the field, comparison and
// joining-word lists and a value's mode list take none of it, a value box the characters its key
// filter lets pass.
TEST_P(QueryWizard, ConditionCellsTakeAnInputMethodsTextAsTyping)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    enter(g, 0, 1, S("消费金额"));
    const struct {
        int column;
        const char *before, *commit, *cell;
    } cases[] = {
        {1, nullptr, "客户", "消费金额"}, {2, nullptr, "范", "="}, {4, nullptr, "O", "AND"},
        {3, nullptr, "<空", "<全部>"},    {3, "5", "1a2", "12"},
    };
    for (const auto& c : cases) {
        if (c.before) enter(g, 0, c.column, S(c.before));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, c.column)).center());
        ASSERT_TRUE(openEditor(g)) << c.commit;
        QInputMethodEvent commit;
        commit.setCommitString(S(c.commit));
        QCoreApplication::sendEvent(QApplication::focusWidget(), &commit);
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, 0, c.column), S(c.cell)) << c.commit;
    }
}

// The text boxes of the output cells keep their cell on the arrow and page keys, locked or not:
// only the lists step through their entries.
TEST_P(QueryWizard, AnOutputTextBoxKeepsItsCellOnArrowAndPageKeys)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    enter(out, DlgCtSQL::Aggregate, 0, S("求和"));
    for (int column : {0, 1})  // a column with a field and its aggregate, and an empty one (locked)
        for (int row : {int(DlgCtSQL::Title), int(DlgCtSQL::Display), int(DlgCtSQL::Total), int(DlgCtSQL::GroupRule)})
            for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown}) {
                QLineEdit* box = clickOutputCell(out, row, column);
                ASSERT_TRUE(box) << row;
                QTest::keyClick(box, key);
                QApplication::processEvents();
                EXPECT_EQ(out->currentRow() * 100 + out->currentColumn(), row * 100 + column) << row << " key " << key;
                EXPECT_EQ(openEditor(out), box) << row << " key " << key;
            }
    // The field list still steps to its next entry, in its cell.
    clickOutputCell(out, DlgCtSQL::Field, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(out->currentRow() * 100 + out->currentColumn(), DlgCtSQL::Field * 100);
    out->setCurrentItem(nullptr);
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 0), S("成本金额"));
}

// Another query table lays the condition grids out afresh: columns the user widened or narrowed
// by their headings are as wide again as at opening.
TEST_P(QueryWizard, AnotherQueryTableGivesTheConditionColumnsTheirWidthsBack)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QVector<int> opened[2];
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c) {
            opened[i] << w.conditionGrid(i)->columnWidth(c);
            w.conditionGrid(i)->horizontalHeader()->resizeSection(c, 40 + c);  // as a drag of the heading's edge does
        }
    DialogScript script;
    chooseTable(w, script, "商品资料");
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 5; ++c) EXPECT_EQ(w.conditionGrid(i)->columnWidth(c), opened[i][c]) << i << " column " << c;
}

// A list cell whose text is none of its entries (an empty cell too) stands on no entry: Down takes
// it to the first, "(无)", which neither titles nor fills the column.
TEST_P(QueryWizard, AListCellHoldingNoEntryStepsDownToNoneFirst)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 1, S("消费金额"));
    const struct {
        int row, column;
    } cases[] = {{DlgCtSQL::Field, 0}, {DlgCtSQL::Aggregate, 1}, {DlgCtSQL::Sort, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(clickOutputCell(out, c.row, c.column)) << c.row;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        auto* list = qobject_cast<QComboBox*>(openEditor(out));
        ASSERT_TRUE(list) << c.row;
        EXPECT_EQ(list->currentText(), S("(无)")) << c.row;
        out->setCurrentItem(nullptr);
        EXPECT_EQ(cell(out, c.row, c.column), QString()) << c.row;
    }
    EXPECT_EQ(cell(out, DlgCtSQL::Title, 0) + cell(out, DlgCtSQL::Display, 0), QString());
}

// A column button clicked takes the focus, as a button does: the moved column opens no editor, and
// Enter then presses that button again rather than 确定.
TEST_P(QueryWizard, AColumnButtonClickedKeepsTheFocusAndTakesEnter)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    ASSERT_TRUE(clickOutputCell(out, DlgCtSQL::Title, 0));
    QTest::mouseClick(w.moveButton(2), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w.moveButton(2));
    EXPECT_FALSE(openEditor(out));
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 1), S("消费金额"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(a.Result, S("CANCEL"));  // nothing stored, nothing closed
    EXPECT_EQ(cell(out, DlgCtSQL::Field, 2), S("消费金额"));
    EXPECT_EQ(out->horizontalHeaderItem(2)->text(), S("←3→"));
}

// A column moved forward out of sight becomes the leftmost column shown, the grid's scroll taking the
// focus to the transfer box; one moved onto a column partly in sight scrolls nothing and keeps the
// focus on the button.
TEST_P(QueryWizard, AColumnMovedOutOfSightBecomesTheLeftmostShown)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    int lastWhole = -1;  // the last column wholly in sight
    for (int k = 0; k < DlgCtSQL::OutputColumns; ++k)
        if (out->viewport()->rect().contains(out->visualRect(out->model()->index(0, k)))) lastWhole = k;
    ASSERT_GT(lastWhole, 0);
    ASSERT_TRUE(out->viewport()->rect().intersects(out->visualRect(out->model()->index(0, lastWhole + 1))));
    enter(out, DlgCtSQL::Field, lastWhole, S("消费金额"));
    ASSERT_TRUE(clickOutputCell(out, DlgCtSQL::Title, lastWhole));
    ASSERT_EQ(out->columnAt(0), 0);
    // Pressed twice: onto the column partly in sight, then out of sight.
    const struct {
        int leftmost;
        bool transfer;
    } presses[] = {{0, false}, {lastWhole + 2, true}};
    for (int i = 0; i < 2; ++i) {
        QTest::mouseClick(w.moveButton(2), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(out->currentColumn(), lastWhole + 1 + i);
        EXPECT_EQ(cell(out, DlgCtSQL::Field, lastWhole + 1 + i), S("消费金额"));
        EXPECT_EQ(out->columnAt(0), presses[i].leftmost) << i;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused == w.moveButton(2) ? QStringLiteral("button") : focused->objectName(),
                  presses[i].transfer ? QStringLiteral("TxtTemp") : QStringLiteral("button"))
            << i;
        EXPECT_FALSE(openEditor(out));
    }
}

// 导入 and 其它设置 clicked take the focus, as every button does: an open cell editor writes back
// before the button asks, and Enter then presses that button again rather than 确定.
TEST_P(QueryWizard, TheImportAndSettingsButtonsClickedTakeTheFocusAndTakeEnter)
{
    RegisterRecordDialog();
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    for (QToolButton* button : {w.importButton(), w.settingsButton()}) {
        DialogScript script;
        const auto expectAsked = [&] {
            if (button == w.importButton()) script.input(std::nullopt);
            else script.form([](QDialog& d) { return d.result(); });
        };
        auto* title = qobject_cast<QLineEdit*>(clickOutputCell(out, DlgCtSQL::Title, 0));
        ASSERT_TRUE(title);
        title->setText(button->toolTip() + S("前"));
        expectAsked();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(script.finished()) << button->toolTip().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), button) << button->toolTip().toStdString();
        EXPECT_FALSE(openEditor(out));
        EXPECT_EQ(cell(out, DlgCtSQL::Title, 0), button->toolTip() + S("前"));
        expectAsked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(script.finished()) << button->toolTip().toStdString();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(a.Result, S("CANCEL"));
    }
}

// Scrolling the output grid hands the focus to the transfer box behind it: the open editor writes
// back and closes, and the keys that follow walk no cell of the grid.
TEST_P(QueryWizard, ScrollingTheOutputGridMovesTheFocusOffIt)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    enter(out, DlgCtSQL::Field, 0, S("消费金额"));
    for (QScrollBar* bar : {out->horizontalScrollBar(), out->verticalScrollBar()}) {
        bar->setValue(0);
        QLineEdit* title = clickOutputCell(out, DlgCtSQL::Title, 0);
        ASSERT_TRUE(title);
        title->setText(S("滚动前"));
        if (bar == out->verticalScrollBar()) {
            out->setRowHeight(DlgCtSQL::Title, 80);  // room to scroll
            QApplication::processEvents();
            ASSERT_GT(bar->maximum(), 0);
        }
        bar->setValue(1);
        QApplication::processEvents();
        EXPECT_FALSE(openEditor(out));
        EXPECT_EQ(cell(out, DlgCtSQL::Title, 0), S("滚动前"));
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->objectName(), QStringLiteral("TxtTemp"));
        QTest::keyClick(focused, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(out->currentRow() * 100 + out->currentColumn(), DlgCtSQL::Title * 100);
        EXPECT_FALSE(openEditor(out));
        out->setRowHeight(DlgCtSQL::Title, 16);
    }
}

// Scrolling a condition grid hands the focus to the bar between the bands: the open editor writes
// back and closes, and the keys that follow walk no cell of the grid and confirm nothing. An
// insert, a delete, another table or 显示 and 隐藏 that scroll the grid leave the focus where the
// user is.
TEST_P(QueryWizard, ScrollingAConditionGridMovesTheFocusOffIt)
{
    DialogScript script;
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    for (int i = 0; i < 2; ++i) {
        QTableWidget* g = w.conditionGrid(i);
        for (int k = 0; k < 4; ++k) QTest::mouseClick(w.insertButton(i), Qt::LeftButton);  // room to scroll
        enter(g, 0, 1, S("消费金额"));
        g->scrollToTop();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
        auto* symbol = qobject_cast<QComboBox*>(openEditor(g));
        ASSERT_TRUE(symbol) << i;
        symbol->setCurrentIndex(symbol->findText(S("<=")));
        ASSERT_GT(g->verticalScrollBar()->maximum(), 0) << i;
        g->verticalScrollBar()->setValue(1);
        QApplication::processEvents();
        EXPECT_FALSE(openEditor(g)) << i;
        EXPECT_EQ(cell(g, 0, 2), S("<=")) << i;
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused) << i;
        EXPECT_EQ(focused->objectName(), QStringLiteral("Command1")) << i;
        QTest::keyClick(focused, Qt::Key_Down);
        QApplication::processEvents();
        EXPECT_EQ(g->currentRow() * 10 + g->currentColumn(), 2) << i;
        EXPECT_FALSE(openEditor(g)) << i;
        // Enter presses the bar, which does nothing: the wizard is not confirmed.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible()) << i;
        EXPECT_EQ(a.Result, S("CANCEL")) << i;
    }
    // A row inserted at the current row, out of sight in a grid scrolled to its end.
    QTableWidget* basic = w.conditionGrid(0);
    basic->setCurrentCell(0, 1);
    w.insertButton(0)->setFocus();
    basic->scrollToBottom();
    QApplication::processEvents();
    QTest::mouseClick(w.insertButton(0), Qt::LeftButton);
    EXPECT_EQ(w.conditionCount(0), 5);
    EXPECT_EQ(QApplication::focusWidget(), w.insertButton(0));
    // The last condition deleted in a grid scrolled to its end: the grid shrinks under the button.
    basic->setCurrentCell(w.conditionCount(0) - 1, 1);
    w.deleteButton(0)->setFocus();
    basic->scrollToBottom();
    QApplication::processEvents();
    const int scrolled = basic->verticalScrollBar()->value();
    script.message(S("删除条件吗？"), ui::Answer::Yes);
    QTest::mouseClick(w.deleteButton(0), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w.conditionCount(0), 4);
    EXPECT_LT(basic->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(QApplication::focusWidget(), w.deleteButton(0));
    basic->scrollToBottom();
    chooseTable(w, script, "库存");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(basic->verticalScrollBar()->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.tableBox());

    // 显示 and 隐藏 resize the general grid scrolled to its end, the focus staying on the button.
    QueryWizardArgs c = args("Condition");
    DlgCtSQL entry(c);
    show(entry);
    for (int k = 0; k < 8; ++k) QTest::mouseClick(entry.insertButton(1), Qt::LeftButton);
    entry.conditionGrid(1)->scrollToBottom();
    for (const char* caption : {"隐藏", "显示"}) {
        QTest::mouseClick(entry.showBasicButton(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(entry.showBasicButton()->text(), S(caption));
        EXPECT_EQ(QApplication::focusWidget(), entry.showBasicButton()) << caption;
    }
}

// A scroll of any grid, its own or another, takes the focus from a value panel open in a condition
// grid: the panel writes its value back and closes, the focus staying where the scroll sent it.
TEST_P(QueryWizard, ScrollingAnyGridWritesBackAnOpenValuePanel)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* basic = w.conditionGrid(0);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k) QTest::mouseClick(w.insertButton(i), Qt::LeftButton);  // room to scroll
    enter(basic, 0, 1, S("消费金额"));
    const struct {
        QScrollBar* bar;
        const char* value;
        const char* focus;
    } cases[] = {{w.conditionGrid(1)->verticalScrollBar(), "12", "Command1"},
                 {w.outputGrid()->horizontalScrollBar(), "34", "TxtTemp"},
                 {basic->verticalScrollBar(), "56", "Command1"}};
    for (const auto& c : cases) {
        basic->scrollToTop();
        QTest::mouseClick(basic->viewport(), Qt::LeftButton, {}, basic->visualRect(basic->model()->index(0, 3)).center());
        auto* panel = qobject_cast<ConditionValueEditor*>(openEditor(basic));
        ASSERT_TRUE(panel) << c.value;
        panel->modeBox()->setCurrentIndex(panel->modeBox()->findText(S("<指定>")));
        Q_EMIT panel->modeBox()->activated(panel->modeBox()->currentIndex());
        panel->box(0)->clear();
        QTest::keyClicks(panel->box(0), c.value);
        c.bar->setValue(c.bar->value() + 1);
        QApplication::processEvents();
        EXPECT_EQ(cell(basic, 0, 3), S(c.value));
        EXPECT_FALSE(openEditor(basic)) << c.value;
        ASSERT_TRUE(QApplication::focusWidget()) << c.value;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), S(c.focus)) << c.value;
    }
}

// The output grid set up afresh by another table scrolls back to its first column, leaving the
// focus on the table list.
TEST_P(QueryWizard, AnotherQueryTableScrollsTheOutputGridBackWithoutTakingTheFocus)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* out = w.outputGrid();
    out->horizontalScrollBar()->setValue(out->horizontalScrollBar()->maximum());
    DialogScript script;
    chooseTable(w, script, "库存");
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(out->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.tableBox());
}


// A blank cell opens its list on no entry: the new row's field, and its comparison and joining
// word shown locked, stand blank as their cells do.
TEST_P(QueryWizard, ABlankConditionCellOpensItsListBlank)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    enter(g, 0, 1, S("消费金额"));
    for (const int column : {1, 2, 4}) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, column)).center());
        auto* list = qobject_cast<QComboBox*>(openEditor(g));
        ASSERT_TRUE(list) << column;
        EXPECT_EQ(list->currentText(), QString()) << column;
        g->setCurrentItem(nullptr);
        EXPECT_EQ(cell(g, 1, column), QString()) << column;
    }
    EXPECT_EQ(w.conditionCount(0), 1);
}

// A value panel writes its value back and closes as soon as the focus leaves it for another control
// (the title box, a button); moving among its own controls keeps it open.
TEST_P(QueryWizard, AValuePanelLeftForAnotherControlWritesItsValueBack)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    enter(g, 0, 1, S("消费金额"));
    const struct {
        QWidget* to;
        const char* value;
    } cases[] = {{w.titleBox(), "12"}, {w.deleteButton(1), "34"}, {w.insertButton(1), "56"}};
    for (const auto& c : cases) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
        auto* panel = qobject_cast<ConditionValueEditor*>(openEditor(g));
        ASSERT_TRUE(panel) << c.value;
        QComboBox* mode = panel->modeBox();
        mode->setFocus(Qt::MouseFocusReason);
        mode->setCurrentIndex(mode->findText(S("<指定>")));
        Q_EMIT mode->activated(mode->currentIndex());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), panel->box(0)) << c.value;  // within the panel: still open
        EXPECT_EQ(openEditor(g), panel) << c.value;
        panel->box(0)->clear();
        QTest::keyClicks(panel->box(0), c.value);
        QTest::mouseClick(c.to, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(cell(g, 0, 3), S(c.value));
        EXPECT_FALSE(openEditor(g)) << c.value;
        EXPECT_EQ(QApplication::focusWidget(), c.to) << c.value;
    }
}

// Tab on a row's joining word moves on to the next row's field, opening its list; Shift+Tab
// on a field moves back to the row before's joining word. The marker column between takes no stop.
TEST_P(QueryWizard, TabFromTheJoiningWordMovesOnToTheNextRowsField)
{
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(0);
    enter(g, 0, 1, S("消费金额"));
    enter(g, 1, 1, S("消费金额"));
    for (const Qt::Key k : {Qt::Key_Tab}) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 4)).center());
        QWidget* logic = openEditor(g);
        ASSERT_TRUE(logic) << k;
        QTest::keyClick(logic, k);
        QApplication::processEvents();
        EXPECT_EQ(g->currentRow(), 1) << k;
        EXPECT_EQ(g->currentColumn(), 1) << k;
        auto* field = qobject_cast<QComboBox*>(openEditor(g));
        ASSERT_TRUE(field) << k;
        EXPECT_EQ(field->currentText(), S("消费金额")) << k;
        EXPECT_TRUE(field->hasFocus()) << k;
    }
    QTest::keyClick(openEditor(g), Qt::Key_Backtab, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 4);
    EXPECT_TRUE(qobject_cast<QComboBox*>(openEditor(g)));
    EXPECT_EQ(cell(g, 0, 4), S("AND"));
}

// Tab walks a value panel's boxes and pickers in front, left to right (Shift+Tab back), the panel
// staying open; from its last one (back from its first) it hands the value to the cell and moves on.
TEST_P(QueryWizard, TabWalksAValuePanelsOwnControlsBeforeMovingOn)
{
    const struct {
        QString field, symbol, value;
        QStringList walk;  // the controls Tab reaches from the first, by name or text
        QString written;   // the cell after a change in the last and Tab from it
    } cases[] = {
        {S("消费金额"), S("范围"), S("1 至 2"), {S("1"), S("2")}, S("1 至 29")},
        {S("期间"), S("范围"), S("200701 至 200702"), {S("200701"), S("200702")}, S("200701 至 2007029")},
        {S("结帐时间"), S("范围"), S("2007-05-01 08:00 至 2007-05-31 23:00"), {S("DT_0"), S("DT_1"), S("DT_2"), S("DT_3")},
         S("2007-05-01 08:00 至 2007-05-31 23:00")},
        {S("消费金额"), S("="), S("5"), {S("5")}, S("59")},
    };
    storeCases(cases);
    QueryWizardArgs a = args("Condition");
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    const auto name = [](const QWidget* k) {
        const auto* box = qobject_cast<const QLineEdit*>(k);
        return box ? box->text() : k ? k->objectName() : QString();
    };
    for (int r = 0; r < int(std::size(cases)); ++r) {
        const auto& c = cases[r];
        auto* panel = clickValueCell(g, r);
        ASSERT_TRUE(panel) << r;
        QStringList walked{name(QApplication::focusWidget())};
        for (int i = 1; i < c.walk.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(openEditor(g), panel) << r;
            walked << name(QApplication::focusWidget());
        }
        EXPECT_EQ(walked, c.walk) << r;
        if (c.walk.size() > 1) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(name(QApplication::focusWidget()), c.walk[c.walk.size() - 2]) << r;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            box->end(false);
            QTest::keyClick(box, Qt::Key_9);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(openEditor(g), panel) << r;
        EXPECT_EQ(g->currentColumn(), 4) << r;
        EXPECT_EQ(cell(g, r, 3), c.written) << r;
    }
    g->setCurrentItem(nullptr);
}

// A value list the database refuses is reported and opens no editor over the cell, which keeps its
// value.
TEST_P(QueryWizard, AValueListThatCannotBeReadOpensNoEditor)
{
    storeGeneralConditions({{S("收入类型"), S("="), S("房租"), {}}});
    exec(S("ALTER TABLE MMIngatherType RENAME TO MMIngatherTypeGone"));
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    DialogScript script;
    script.message(S("调入条件值列表失败！\n"));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
    QApplication::processEvents();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(openEditor(g));
    g->setCurrentItem(nullptr);
    EXPECT_EQ(cell(g, 0, 3), S("房租"));
}

// A stored field, comparison or joining word that its list does not hold cannot be shown by the list:
// entering its cell says so and opens no editor, and the condition stays as stored.
TEST_P(QueryWizard, AStoredConditionOutsideItsListOpensNoEditor)
{
    storeGeneralConditions({{S("旧字段"), S("="), S("x"), S("AND")},
                            {S("消费金额"), S("IN"), S("y"), S("XOR")},
                            {S("消费金额"), S("="), S("z"), {}}});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    const struct {
        int row, column;
        const char* text;
    } cases[] = {{0, 1, "旧字段"}, {1, 2, "IN"}, {1, 4, "XOR"}};
    for (const auto& c : cases) {
        g->setCurrentItem(nullptr);
        DialogScript script;
        script.message(S("\n“%1”").arg(S(c.text)));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(c.row, c.column)).center());
        QApplication::processEvents();
        EXPECT_TRUE(script.finished()) << c.text;
        EXPECT_FALSE(openEditor(g)) << c.text;
        QTest::mouseClick(w.titleBox(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(cell(g, c.row, c.column), S(c.text));
    }
    EXPECT_EQ(cell(g, 0, 2), S("="));
    EXPECT_EQ(cell(g, 0, 3), S("x"));
    EXPECT_EQ(w.conditionCount(1), 3);
}

// Emptying a condition's comparison with Backspace or Delete leaves its value as it was: only a
// comparison chosen from the list starts the value afresh.
TEST_P(QueryWizard, AComparisonEmptiedByAKeyKeepsTheValue)
{
    storeGeneralConditions({{S("消费金额"), S(">"), S("5"), {}}});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Delete}) {
        g->item(0, 2)->setText(S(">"));
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
        QWidget* list = openEditor(g);
        ASSERT_TRUE(list) << k;
        QTest::keyClick(list, k);
        QTest::mouseClick(w.titleBox(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(cell(g, 0, 2), QString()) << k;
        EXPECT_EQ(cell(g, 0, 3), S("5")) << k;
    }
}

// Another window taking the focus is no leaving of a condition cell: a list and a value panel stay
// open over their cells, and the change made in them is written when the cell is left later.
TEST_P(QueryWizard, AnotherWindowTakingTheFocusLeavesAConditionEditorOpen)
{
    storeGeneralConditions({{S("消费金额"), S("="), S("5"), S("AND")}, {S("消费金额"), S("="), S("6"), {}}});
    QueryWizardArgs a = args();
    DlgCtSQL w(a);
    show(w);
    QTableWidget* g = w.conditionGrid(1);
    for (const int column : {2, 3}) {
        g->setCurrentItem(nullptr);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(column - 2, column)).center());
        QWidget* editor = openEditor(g);
        ASSERT_TRUE(editor) << column;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << column;
        if (auto* panel = qobject_cast<ConditionValueEditor*>(editor)) panel->box(0)->selectAll();
        QTest::keyClick(QApplication::focusWidget(), column == 2 ? Qt::Key_Down : Qt::Key_7);
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other)) << column;
        EXPECT_EQ(openEditor(g), editor) << column;
        EXPECT_EQ(cell(g, column - 2, column), column == 2 ? S("=") : S("6")) << column;
        other.hide();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << column;
        EXPECT_EQ(openEditor(g), editor) << column;
        QTest::mouseClick(w.titleBox(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(openEditor(g)) << column;
        EXPECT_EQ(cell(g, column - 2, column), column == 2 ? S(">") : S("7")) << column;
    }
}

// The accounting-period menu of the period cells is built on its first use and kept while the
// wizard is open: entering a period cell again shows the same menu; closing the wizard releases it.
TEST_P(QueryWizard, ThePeriodMenuIsKeptUntilTheWizardCloses)
{
    storeGeneralConditions({{S("期间"), S("="), S("200705"), {}}});
    QPointer<QMenu> shown[2];
    {
        QueryWizardArgs a = args();
        DlgCtSQL w(a);
        show(w);
        QTableWidget* g = w.conditionGrid(1);
        for (int entry = 0; entry < 2; ++entry) {
            g->setCurrentItem(nullptr);
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 3)).center());
            auto* panel = qobject_cast<ConditionValueEditor*>(openEditor(g));
            ASSERT_TRUE(panel && panel->periodButton(0)) << entry;
            QTimer::singleShot(0, [&shown, entry] {
                shown[entry] = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (shown[entry]) shown[entry]->close();
            });
            QTest::mouseClick(panel->periodButton(0), Qt::LeftButton);
            ASSERT_TRUE(shown[entry]) << entry;
            w.activateWindow();  // offscreen the closed menu hands the focus back to no window
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w)) << entry;
            QTest::mouseClick(w.titleBox(), Qt::LeftButton);  // the panel closes and goes
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(openEditor(g)) << entry;
        }
        EXPECT_TRUE(shown[0]);
        EXPECT_EQ(shown[1], shown[0]);
        EXPECT_EQ(cell(g, 0, 3), S("200705"));
    }
    EXPECT_FALSE(shown[0]);
}

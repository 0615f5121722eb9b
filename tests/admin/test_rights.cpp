#include "clippedtext.h"
#include "adminforms.h"
#include "aisconnection.h"
#include "dispatcher.h"
#include "catalogue.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "entryfields.h"
#include "formdriving.h"
#include "frmlogin.h"
#include "dlgpowerset.h"
#include "globals.h"
#include "masterlistargs.h"
#include "params.h"
#include "passwords.h"
#include "rightscatalogue.h"
#include "settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <algorithm>

using namespace salon;
using test::DialogScript;

class RightsEditor : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        G().OperatorRights = QStringLiteral("QXSZ=T");
        ASSERT_TRUE(LoadAisSettings());
        addOperator("0001", "张三", "ZS", "SERVER=T,SP=T,RK=T,KJF=T,XFZD=T");
        addOperator("0002", "李四", "LS", "ALL=T");
    }
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use;
        ASSERT_TRUE(use.ok());
        use.connection().exec(sql, binds);
    }
    void addOperator(const char* no, const char* name, const char* alias, const char* rights)
    {
        exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 别名, 工作, 登录密码, 权限) VALUES (?, ?, ?, '系统操作员', ?, ?)"),
             {QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(alias), HashPassword(QStringLiteral("pw")),
              QString::fromUtf8(rights)});
    }
    QString storedRights(const char* no)
    {
        AisUse use;
        return use.connection().scalar(QStringLiteral("SELECT 权限 FROM MMEmployee WHERE FNo = ?"), {QString::fromUtf8(no)}).toString();
    }

    static QCheckBox* boxOf(QDialog& d, const QString& code)
    {
        for (QCheckBox* b : d.findChildren<QCheckBox*>())
            if (b->property("code").toString() == code && !b->isHidden()) return b;
        for (QCheckBox* b : d.findChildren<QCheckBox*>())
            if (b->property("code").toString() == code) return b;
        return nullptr;
    }
    static QLineEdit* code(QDialog& d) { return d.findChild<QLineEdit*>(QStringLiteral("txtOperator_0")); }
    static QPushButton* button(QDialog& d, const QString& name) { return d.findChild<QPushButton*>(name); }
    static void choose(QDialog& d, const QString& text)
    {
        code(d)->setFocus();
        code(d)->clear();
        QTest::keyClicks(code(d), text);
        QTest::keyClick(code(d), Qt::Key_Return);
    }
};

TEST_P(RightsEditor, RefusesWithoutTheRightAndNormalisesThePage)
{
    G().OperatorRights = QStringLiteral("SERVER=T,QXSZ=F");
    {
        DialogScript s;
        s.message(QStringLiteral("您无“权限设置”权限！"));
        RightsArgsRecord args{QString(), QStringLiteral("2")};
        dlgPowerSet d(args);
        EXPECT_EQ(args.Result, QStringLiteral("ERROR"));
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("权限设置"));
        EXPECT_TRUE(s.finished());
    }
    G().OperatorRights = QStringLiteral("ALL=T");
    const std::pair<const char*, int> pages[] = {{"0", RightsPage::Basic}, {"10", RightsPage::Basic}, {"x", RightsPage::Basic},
                                                  {" 2 ", RightsPage::Business}, {"9", RightsPage::FrontDesk}};
    for (const auto& [page, shown] : pages) {
        RightsArgsRecord args{QStringLiteral("X"), QString::fromUtf8(page)};
        dlgPowerSet d(args);
        EXPECT_EQ(args.Result, QString());
        EXPECT_EQ(d.currentPage(), shown) << page;
        EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("Frame_%1").arg(shown))->isHidden());
    }
}

TEST_P(RightsEditor, EditsAnOperatorFoundByAliasAndDropsRightsWithoutABox)
{
    exec(QStringLiteral("DELETE FROM OUTINI WHERE ID BETWEEN 100 AND 420"));  // the labels of this test's rows only
    exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (110, '方案', '进货明细')"));
    RightsArgsRecord args;
    dlgPowerSet d(args);
    ASSERT_EQ(args.Result, QString());
    EXPECT_EQ(boxOf(d, QStringLiteral("RP110"))->text(), QStringLiteral("进货明细"));
    EXPECT_EQ(boxOf(d, QStringLiteral("RP111"))->text(), QStringLiteral("<未使用>"));

    choose(d, QStringLiteral("zs"));  // the alias, in another case
    EXPECT_EQ(code(d)->text(), QStringLiteral("0001"));
    EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtOperator_1"))->text(), QStringLiteral("张三"));
    EXPECT_TRUE(boxOf(d, QStringLiteral("SP"))->isChecked());
    EXPECT_FALSE(boxOf(d, QStringLiteral("SP-查看"))->isChecked());
    EXPECT_FALSE(boxOf(d, QStringLiteral("SP"))->isEnabled());  // browsing
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_2"))->currentText(), QStringLiteral("允许"));
    EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_1"))->currentText(), QStringLiteral("不允许"));
    // While browsing the rule lists are locked: they take the focus, but no key or click changes them.
    for (const char* name : {"CboField_1", "CboField_2"}) {
        auto* list = d.findChild<QComboBox*>(QString::fromLatin1(name));
        const QString shown = list->currentText();
        ASSERT_TRUE(list->isEnabled()) << name;
        QTest::mouseClick(list, Qt::LeftButton);
        for (const auto key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_End}) QTest::keyClick(list, key);
        EXPECT_EQ(list->currentText(), shown) << name;
        EXPECT_FALSE(list->view()->isVisible()) << name;
    }

    button(d, QStringLiteral("Cmd_0"))->click();  // 修改
    ASSERT_TRUE(d.editing());
    EXPECT_EQ(button(d, QStringLiteral("Cmd_0"))->text(), QStringLiteral("保存"));
    EXPECT_TRUE(code(d)->isReadOnly());
    boxOf(d, QStringLiteral("SP"))->click();
    d.findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(3);  // 进货管理
    boxOf(d, QStringLiteral("JH"))->click();
    d.findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(7);  // 系统维护
    button(d, QStringLiteral("CmdSelect_0"))->click();  // 全选, the hidden 库存提醒 among them
    boxOf(d, QStringLiteral("HF"))->click();
    auto* pos = d.findChild<QComboBox*>(QStringLiteral("CboField_1"));
    // The rule list steps with Left and Right; typing and Up and Down pick nothing.
    QTest::keyClick(pos, Qt::Key_Right);
    EXPECT_EQ(pos->currentText(), QStringLiteral("不允许"));
    QTest::keyClick(pos, Qt::Key_Left);
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("不"));
    QCoreApplication::sendEvent(pos, &typed);
    QTest::keyClick(pos, Qt::Key_Down);
    EXPECT_EQ(pos->currentText(), QStringLiteral("允许"));
    // Ctrl+Tab reaches the editor from a rule list too: the next tab (系统维护 → 前台营业) and back.
    QTest::keyClick(pos, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(d.currentPage(), RightsPage::FrontDesk);
    EXPECT_EQ(pos->currentText(), QStringLiteral("允许"));
    d.findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(7);
    button(d, QStringLiteral("Cmd_0"))->click();  // 保存
    EXPECT_FALSE(d.editing());

    const QString saved = storedRights("0001");
    // XFZD (a hidden box on a page not touched) stays; RK and KJF, which have no box, are dropped.
    EXPECT_EQ(saved.toStdString(), "POS=T,SERVER=T,JJKCTX=T,XFZD=T,JH=T,SRTX=T,XTMMXG=T,QDQX=T,ZKQX=T,RYML=T,BF=T,QXSZ=T,"
                                   "ZT-INIT=T,ZTSX=T,XTSZ=T,SJBB=T,QMJZ=T,SJYSZ=T,QYZT=T,YMSZ=T");
    EXPECT_FALSE(HasRight(QStringLiteral("SP"), saved));
    EXPECT_FALSE(HasRight(QStringLiteral("HF"), saved));

    // Esc while editing drops the edit and keeps the editor; a second Esc closes it.
    button(d, QStringLiteral("Cmd_0"))->click();
    boxOf(d, QStringLiteral("ALL"))->click();
    d.reject();
    EXPECT_FALSE(d.editing());
    EXPECT_FALSE(boxOf(d, QStringLiteral("ALL"))->isChecked());
    EXPECT_EQ(storedRights("0001"), saved);
    d.show();
    d.reject();
    EXPECT_FALSE(d.isVisible());

    // The close box closes the editor at once, while editing too; nothing is saved.
    d.show();
    button(d, QStringLiteral("Cmd_0"))->click();
    ASSERT_TRUE(d.editing());
    boxOf(d, QStringLiteral("ALL"))->click();
    d.close();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(storedRights("0001"), saved);
}

// Boxes that the catalogue puts beside one another stand on one row.
TEST_P(RightsEditor, BoxesStandBesideTheirNeighbours)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    const std::pair<const char*, const char*> beside[] = {{"FJZ", "JZ"}, {"WMTM", "WM"}, {"QXSZ", "YMSZ"}};
    for (const auto& [right, left] : beside) {
        EXPECT_EQ(boxOf(d, QString::fromUtf8(right))->y(), boxOf(d, QString::fromUtf8(left))->y()) << right;
        EXPECT_GT(boxOf(d, QString::fromUtf8(right))->x(), boxOf(d, QString::fromUtf8(left))->x()) << right;
    }
    // The first row of the basic page starts with its label, and the first box follows it.
    QLabel* label = nullptr;
    for (QLabel* l : d.findChild<QWidget*>(QStringLiteral("Frame_0"))->findChildren<QLabel*>())
        if (l->text() == u"商品编码：") label = l;
    ASSERT_TRUE(label);
    QCheckBox* first = boxOf(d, QStringLiteral("SP"));
    EXPECT_EQ(label->geometry().center().y(), first->geometry().center().y());
    EXPECT_LE(label->geometry().right(), first->x());
    EXPECT_LT(first->geometry().right(), boxOf(d, QStringLiteral("BM"))->x());  // the next column stays clear
    // "完全权限" stands beside its label in the operator frame, whole.
    QLabel* running = nullptr;
    for (QLabel* l : d.findChild<QWidget*>(QStringLiteral("Frame_Operator"))->findChildren<QLabel*>())
        if (l->text() == u"运行权限设置：") running = l;
    ASSERT_TRUE(running);
    QCheckBox* all = boxOf(d, QStringLiteral("ALL"));
    EXPECT_EQ(all->parentWidget(), running->parentWidget());
    EXPECT_EQ(all->geometry().center().y(), running->geometry().center().y());
    EXPECT_LE(running->geometry().right(), all->x());
    EXPECT_LE(all->geometry().right(), all->parentWidget()->width());
    EXPECT_GE(all->width(), all->sizeHint().width());
}

TEST_P(RightsEditor, UnknownOperatorNoOperatorAndAClosedPeriod)
{
    {
        RightsArgsRecord args;
        dlgPowerSet d(args);
        choose(d, QStringLiteral("0002"));
        EXPECT_TRUE(boxOf(d, QStringLiteral("ALL"))->isChecked());
        DialogScript s;
        s.message(QStringLiteral("系统操作员不存在！"));
        choose(d, QStringLiteral("ADMIN"));
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("查找系统操作员"));
        EXPECT_EQ(code(d)->text(), QString());
        EXPECT_FALSE(boxOf(d, QStringLiteral("ALL"))->isChecked());
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_2"))->currentText(), QStringLiteral("不允许"));
        // The code box takes four bytes: two Chinese characters.
        EXPECT_EQ(test::TypedInto(code(d), test::LongChineseText()), test::LongChineseText().left(2));
        s.message(QStringLiteral("系统操作员不存在！"));
        QTest::keyClick(code(d), Qt::Key_Return);
        s.message(QStringLiteral("没有选择操作员！"));
        button(d, QStringLiteral("Cmd_0"))->click();
        EXPECT_FALSE(d.editing());
        EXPECT_TRUE(s.finished());
    }
    {
        // The editor opens with both lists empty; an operator emptied from the code box again
        // leaves every box unticked and both lists on 不允许.
        RightsArgsRecord args;
        dlgPowerSet d(args);
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_1"))->currentIndex(), -1);
        choose(d, QStringLiteral("0002"));
        code(d)->selectAll();
        QTest::keyClick(code(d), Qt::Key_Backspace);
        QTest::keyClick(code(d), Qt::Key_Return);
        EXPECT_FALSE(boxOf(d, QStringLiteral("ALL"))->isChecked());
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_1"))->currentText(), QStringLiteral("不允许"));
        EXPECT_EQ(d.findChild<QComboBox*>(QStringLiteral("CboField_2"))->currentText(), QStringLiteral("不允许"));
    }
    // A closed period keeps every box locked, also while editing; 全选 changes nothing.
    exec(QStringLiteral("UPDATE MMAisSet SET FClosingFlag = ?"), {true});
    ASSERT_TRUE(LoadAisSettings());
    RightsArgsRecord args;
    dlgPowerSet d(args);
    choose(d, QStringLiteral("0002"));
    button(d, QStringLiteral("Cmd_0"))->click();
    ASSERT_TRUE(d.editing());
    EXPECT_FALSE(boxOf(d, QStringLiteral("SP"))->isEnabled());
    button(d, QStringLiteral("CmdSelect_0"))->click();
    EXPECT_EQ(d.value(QStringLiteral("SP")), QStringLiteral("F"));
    button(d, QStringLiteral("Cmd_0"))->click();
    EXPECT_EQ(storedRights("0002"), QStringLiteral("ALL=T"));
}

// Rights granted in the editor change the function catalogue the operator sees at the next login.
TEST_P(RightsEditor, GrantedRightsShowInTheCatalogueAtTheNextLogin)
{
    auto loginAndCatalogue = [&] {
        LoginArgsRecord login;
        login.Mode = LoginMode::BackOffice;
        {
            frmLogin dlg(login);
            dlg.findChild<QLineEdit*>(QStringLiteral("txtField_0"))->setText(QStringLiteral("0001"));
            dlg.findChild<QLineEdit*>(QStringLiteral("txtField_1"))->setText(QStringLiteral("pw"));
            dlg.findChild<QPushButton*>(QStringLiteral("cmd_0"))->click();
        }
        EXPECT_EQ(login.Mode, QStringLiteral("OK"));
        SetOperator(login.OperatorName, login.OperatorNo, login.Rights, login.StoredPassword);
        BuildFunctionCatalogue();
        BuildMenuCatalogue();
        QStringList captions;
        for (const FunctionEntry& e : MenuEntries()) captions << e.Caption;
        return captions;
    };
    const QStringList before = loginAndCatalogue();
    EXPECT_TRUE(before.contains(QStringLiteral("商\u3000\u3000品")));
    EXPECT_FALSE(before.contains(QStringLiteral("进货开单")));
    EXPECT_TRUE(before.contains(QStringLiteral("积分增减单")));  // KJF, held without a box

    G().OperatorRights = QStringLiteral("QXSZ=T");  // the administrator edits
    {
        RightsArgsRecord args;
        dlgPowerSet d(args);
        // Picked from the master-data list of the operators this time.
        QString asked;
        SetMasterListOpener([&](MasterListArgs& a, QWidget*) {
            asked = a.Kind + u' ' + a.Mode;
            a.Result = QStringLiteral("OK");
            a.Pick1 = QStringLiteral("0001");
        });
        button(d, QStringLiteral("CmdOperator"))->click();
        SetMasterListOpener({});
        EXPECT_EQ(asked, QStringLiteral("GY_SYSTEM 获取编码"));
        button(d, QStringLiteral("Cmd_0"))->click();
        d.findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(3);
        boxOf(d, QStringLiteral("JH"))->click();
        d.findChild<QTabBar*>(QStringLiteral("tbsOptions"))->setCurrentIndex(0);
        boxOf(d, QStringLiteral("SP"))->click();
        button(d, QStringLiteral("Cmd_0"))->click();
    }
    const QStringList after = loginAndCatalogue();
    EXPECT_TRUE(after.contains(QStringLiteral("进货开单")));
    EXPECT_FALSE(after.contains(QStringLiteral("商\u3000\u3000品")));
    // KJF has no box: an editor's save drops it, and the bill is held only through ALL=T.
    EXPECT_FALSE(after.contains(QStringLiteral("积分增减单")));
}

SALON_ENGINE_TESTS(RightsEditor);

// Writes the rights editor's picture when SALON_SCREENSHOTS names a folder.
TEST_P(RightsEditor, Screenshot)
{
    const QString folder = test::ScreenshotFolder();
    if (folder.isEmpty() || engine() != Engine::SQLite) GTEST_SKIP();
    RightsArgsRecord args{QString(), QStringLiteral("8")};
    dlgPowerSet d(args);
    d.show();
    choose(d, QStringLiteral("0001"));
    button(d, QStringLiteral("Cmd_0"))->click();
    for (const char* code : {"XTSZ", "BF", "SJBB", "YMSZ", "SRTX"}) boxOf(d, QString::fromUtf8(code))->click();
    QDir().mkpath(folder);
    EXPECT_EQ(test::ClippedTexts(d), QStringList());
    EXPECT_TRUE(d.grab().save(QDir(folder).filePath(QStringLiteral("rights.png"))));
}

TEST_P(RightsEditor, TheBackOfficeWordOpensTheEditor)
{
    RegisterAdminCommands(true);
    DialogScript s;
    s.form([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("dlgPowerSet"));
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(DispatchCommand(QStringLiteral("权限设置")), DispatchOutcome::Done);
    EXPECT_TRUE(s.finished());
    RestoreBuiltInCommands();
}

// A code that finds no operator keeps the focus: the click that left the code box does not happen,
// on a button as on a rule list.
TEST_P(RightsEditor, AnUnknownCodeHoldsBackTheClickThatLeftIt)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    d.show();
    QApplication::setActiveWindow(&d);
    for (const char* name : {"Cmd_0", "CmdOperator", "Cmd_2", "CboField_1", "CboField_2"}) {
        code(d)->setFocus();
        QTest::keyClicks(code(d), QStringLiteral("ZZ"));
        DialogScript s;
        s.message(QStringLiteral("系统操作员不存在！"));
        QTest::mouseClick(d.findChild<QWidget*>(QString::fromUtf8(name)), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(s.finished()) << name;
        EXPECT_EQ(s.shownMessages.size(), 1) << name;  // no "没有选择操作员！", no list of operators
        EXPECT_EQ(d.focusWidget(), code(d)) << name;
        EXPECT_TRUE(d.isVisible()) << name;
    }
    // A refusal at Enter holds back no later click; a code that is found lets its click through.
    code(d)->setFocus();
    QTest::keyClicks(code(d), QStringLiteral("ZZ"));
    {
        DialogScript s;
        s.message(QStringLiteral("系统操作员不存在！"));
        QTest::keyClick(code(d), Qt::Key_Return);
        QApplication::processEvents();
        s.message(QStringLiteral("没有选择操作员！"));
        QTest::mouseClick(button(d, QStringLiteral("Cmd_0")), Qt::LeftButton);
        EXPECT_TRUE(s.finished());
    }
    code(d)->setFocus();
    QTest::keyClicks(code(d), QStringLiteral("ZS"));
    QTest::mouseClick(button(d, QStringLiteral("Cmd_0")), Qt::LeftButton);
    EXPECT_EQ(code(d)->text(), QStringLiteral("0001"));
    EXPECT_TRUE(d.editing());
}

// Enter, Down and Up look the operator up only without the shift key.
TEST_P(RightsEditor, ShiftedEnterAndArrowsLookNobodyUp)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    code(d)->setFocus();
    QTest::keyClicks(code(d), QStringLiteral("ZZ"));
    DialogScript s;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Up})
        QTest::keyClick(code(d), key, Qt::ShiftModifier);
    EXPECT_TRUE(s.shownMessages.isEmpty());
    EXPECT_EQ(code(d)->text(), QStringLiteral("ZZ"));
    s.message(QStringLiteral("系统操作员不存在！"));
    QTest::keyClick(code(d), Qt::Key_Down);
    EXPECT_TRUE(s.finished());
}

// Esc and the close box close the editor at once: a code typed and not yet looked up is not checked.
TEST_P(RightsEditor, ClosingLooksNoTypedCodeUp)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    d.show();
    QApplication::setActiveWindow(&d);
    code(d)->setFocus();
    QTest::keyClicks(code(d), QStringLiteral("ZZ"));
    {
        DialogScript s;
        QTest::keyClick(code(d), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(s.shownMessages.isEmpty());
    }
    EXPECT_FALSE(d.isVisible());
    d.show();
    QApplication::setActiveWindow(&d);
    code(d)->setFocus();
    QTest::keyClicks(code(d), QStringLiteral("YY"));
    {
        DialogScript s;
        d.close();
        QApplication::processEvents();
        EXPECT_TRUE(s.shownMessages.isEmpty());
    }
    EXPECT_FALSE(d.isVisible());
}

// Enter presses a focused button, and only that: in the name box it opens no list of operators.
TEST_P(RightsEditor, EnterPressesOnlyTheFocusedButton)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    d.show();
    QApplication::setActiveWindow(&d);
    choose(d, QStringLiteral("0001"));
    QLineEdit* name = d.findChild<QLineEdit*>(QStringLiteral("txtOperator_1"));
    name->setFocus();
    {
        DialogScript s;
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(s.shownMessages.isEmpty());
        EXPECT_FALSE(d.editing());
    }
    button(d, QStringLiteral("Cmd_0"))->setFocus();
    QTest::keyClick(button(d, QStringLiteral("Cmd_0")), Qt::Key_Return);
    EXPECT_TRUE(d.editing());
}

// The code box lights up while it has the focus; the locked name box keeps its colour.
TEST_P(RightsEditor, OnlyTheCodeBoxLightsUpWithTheFocus)
{
    RightsArgsRecord args;
    dlgPowerSet d(args);
    d.show();
    QApplication::setActiveWindow(&d);
    QLineEdit* name = d.findChild<QLineEdit*>(QStringLiteral("txtOperator_1"));
    const QColor normal = name->palette().color(QPalette::Base);
    code(d)->setFocus();
    EXPECT_EQ(code(d)->palette().color(QPalette::Base), FocusBackColor());
    QTest::keyClick(code(d), Qt::Key_Tab);
    ASSERT_TRUE(name->hasFocus());
    EXPECT_EQ(name->palette().color(QPalette::Base), normal);
}

// The package-deal window and the per-item rule windows, driven through their real controls and the
// record dialog they open.
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "dlgoptions.h"
#include "dlgset_dlg.h"
#include "enginetest.h"
#include "frmitemruleset.h"
#include "frmtp.h"
#include "globals.h"
#include "packages.h"
#include "registration.h"
#include "reportwindow.h"
#include "settings.h"
#include "rulewindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace salon;
using namespace salon::rules;

namespace {

// Empties the box and sends one key press for each character, so the text passes through the box's
// key handling, which setText would bypass. The events go straight to the box and need no focus.
void typeInto(QLineEdit* box, const QString& text)
{
    box->clear();
    for (const QChar ch : text) {
        // Qt's key codes for letters are the upper-case ASCII values, so 't' is sent as 0x54 with
        // the text "t". A character outside ASCII has no such code and travels in the text alone.
        QKeyEvent press(QEvent::KeyPress, ch.unicode() < 128 ? ch.toUpper().unicode() : int(Qt::Key_unknown), Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(box, &press);
    }
}
// The name must belong to a button of the form, since the found pointer is used at once. A
// disabled button ignores click().
void click(QWidget& form, const QString& name) { form.findChild<QPushButton*>(name)->click(); }
QTableWidget* grid(QWidget& form, const QString& name) { return form.findChild<QTableWidget*>(name); }
// A cell without an item reads as empty text, so an unfilled cell and an empty one look the same
// to the tests.
QString cell(QTableWidget* g, int row, int column) { return g->item(row, column) ? g->item(row, column)->text() : QString(); }
// The item rows of a rule grid; the empty rows that fill the view below them are not counted.
int items(QTableWidget* g)
{
    int n = 0;
    while (n < g->rowCount() && !cell(g, n, 1).isEmpty()) ++n;
    return n;
}

// A record dialog answered by `fill` and then confirmed.
std::function<int(QDialog&)> dialogOk(std::function<void(dlgSet_Dlg&)> fill)
{
    // The filler is captured by copy because the returned function runs later, when the dialog
    // opens, and the argument is gone by then.
    return [fill](QDialog& d) {
        // The cast is unchecked: a step made here may only meet the record dialog, so the steps
        // must stand in the order in which the dialogs open.
        auto& dialog = static_cast<dlgSet_Dlg&>(d);
        fill(dialog);
        dialog.cmd(0)->click();
        return d.result();
    };
}
// Has the signature of a script step, so it can be queued as it is wherever a dialog is only to be
// left.
int cancelDialog(QDialog& d)
{
    d.reject();
    return d.result();
}

} // namespace

// Prepares what the rule windows need before they open: the settings, full operator rights, the
// record dialog and a held connection. The items give the counts used throughout: three in all,
// two in 男发, one of these in 洗, and one in 女发 without a second class.
class RuleWindows : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalSnprc"), 2));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalQty"), 0));
        ASSERT_TRUE(SetAisSetting(QStringLiteral("FDecimalJE"), 2));
        // Full rights are the default here; the rights test replaces them with a text that covers
        // neither window.
        G().OperatorRights = QStringLiteral("ALL=T");
        RegisterRecordDialog();
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '男发'), ('02', '女发')"));
        exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '洗', '男发')"));
        exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FClass1, FClass2, FGoodsPropertyNo) VALUES "
                            "('0001', '洗发', '次', 30, '男发', '洗', 2), ('0002', '剪发', '次', 40, '男发', '剪', 2), "
                            "('0003', '烫发', '次', 200, '女发', '', 2)"));
    }
    void TearDown() override
    {
        // The connection use ends before the base class tears down, and the commands a test
        // registered are dropped so that the next test starts without them.
        use_.reset();
        ResetCommandRegistry();
        EngineTest::TearDown();
    }
    void exec(const QString& sql) { use_->connection().exec(sql); }
    QString value(const QString& sql) { return variantText(use_->connection().scalar(sql)); }
    std::unique_ptr<AisUse> use_;
};

TEST_P(RuleWindows, PackagesAreAddedEditedAndDeletedThroughTheDialog)
{
    test::DialogScript script;
    QString result;
    // Steps are queued now and run only when OpenPackageDeals opens the forms. The first step is
    // the package window itself, and each later one answers a dialog or message raised by its
    // clicks, so the queue below must follow the order of the clicks.
    script.form([&](QDialog& form) {
        QTableWidget* packages = grid(form, QStringLiteral("HFG_0"));
        QTableWidget* lines = grid(form, QStringLiteral("HFG_1"));
        click(form, QStringLiteral("CmdAdd_1"));  // no package yet: nothing opens
        // One click uses up three dialogs and a message, because the add goes on until it is
        // cancelled: T01 is stored, T01 again is refused, and the next dialog is cancelled. Only
        // then does click() return.
        click(form, QStringLiteral("CmdAdd_0"));
        EXPECT_EQ(packages->rowCount(), 1);
        EXPECT_EQ(cell(packages, 0, 1), QStringLiteral("T01"));
        EXPECT_EQ(cell(packages, 0, 4), QStringLiteral("启用"));

        click(form, QStringLiteral("CmdAdd_1"));
        EXPECT_EQ(cell(lines, 0, 1), QStringLiteral("0001"));
        // Column 8 is the amount, 20 x 2 = 40.
        EXPECT_EQ(cell(lines, 0, 8), QStringLiteral("40"));
        EXPECT_EQ(cell(packages, 0, 3), QStringLiteral("40")) << "the total follows the lines";

        lines->setCurrentCell(0, 1);
        click(form, QStringLiteral("cmdEdit_1"));
        // Column 7 is the quantity; with three pieces at 20 the package total becomes 60.
        EXPECT_EQ(cell(lines, 0, 7), QStringLiteral("3"));
        EXPECT_EQ(cell(packages, 0, 3), QStringLiteral("60"));

        click(form, QStringLiteral("CmdState"));
        EXPECT_EQ(cell(packages, 0, 4), QString());

        packages->setCurrentCell(0, 1);
        click(form, QStringLiteral("cmdEdit_0"));  // a new code: the lines follow
        EXPECT_EQ(cell(packages, 0, 1), QStringLiteral("T02"));
        // The list still shows the line after the code changed from T01 to T02, so it was not left
        // looking for the old code.
        EXPECT_EQ(lines->rowCount(), 1);

        lines->setCurrentCell(0, 1);
        click(form, QStringLiteral("CmdDel_1"));
        EXPECT_EQ(lines->rowCount(), 0);
        // With its last line gone the total goes back to 0 rather than keeping the 60.
        EXPECT_EQ(cell(packages, 0, 3), QStringLiteral("0"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    // add a package, then the same code again (refused), then cancel
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("T01"));
        typeInto(d.box(1), QStringLiteral("洗剪"));
    }));
    // The same code again is refused with the message queued next, and the dialog that follows is
    // cancelled.
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("T01"));
        typeInto(d.box(1), QStringLiteral("又一个"));
    }));
    script.message(QStringLiteral("套卖已经存在!"));
    script.form(cancelDialog);
    // add a line: looked up, two at 20
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("0001"));
        // Enter in the code box looks the item up and fills in its data, so it must come before
        // the price and quantity are typed.
        QTest::keyClick(d.box(0), Qt::Key_Return);
        typeInto(d.box(5), QStringLiteral("20"));
        QTest::keyClick(d.box(5), Qt::Key_Return);
        typeInto(d.box(6), QStringLiteral("2"));
        QTest::keyClick(d.box(6), Qt::Key_Return);
    }));
    // Adding lines repeats like adding packages, so a stored line is followed by another dialog
    // that has to be cancelled.
    script.form(cancelDialog);
    // edit the line: three of them
    script.form(dialogOk([](dlgSet_Dlg& d) {
        // The edit starts from the stored line; only the quantity is typed, and the price stays
        // 20.
        EXPECT_EQ(d.box(5)->text(), QStringLiteral("20"));
        typeInto(d.box(6), QStringLiteral("3"));
        QTest::keyClick(d.box(6), Qt::Key_Return);
    }));
    // edit the package: a new code
    script.form(dialogOk([](dlgSet_Dlg& d) {
        // The state was toggled to empty text before this edit, and the dialog shows that as 禁用.
        // The last check of the test wants it stored as empty text again.
        EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("禁用"));
        typeInto(d.box(0), QStringLiteral("T02"));
    }));
    script.message(QStringLiteral("您要删除此套卖明细设置。"), ui::Answer::Yes);
    // Everything queued above runs inside this call, which returns when the window step has
    // clicked cmdClose.
    result = OpenPackageDeals();
    EXPECT_TRUE(script.finished());
    // The result gathers a word for each kind of action taken while the window was open; only
    // their presence is tested, not their order.
    for (const char* word : {"UPDATE", "ADD", "EDIT", "DEL", "OK"}) EXPECT_TRUE(result.contains(QString::fromUtf8(word))) << word;
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMTp WHERE FTP_No = 'T02' AND FTP_State = ''")), QStringLiteral("1"));
}

// A package whose lines cannot follow its new code is refused in the lines' step, and keeps its code.
TEST_P(RuleWindows, ALineMoveThatFailsSaysTheLinesStep)
{
    exec(QStringLiteral("INSERT INTO MMTp (FTP_No, FTP_Name, FTP_State) VALUES ('T01', '洗剪', '启用')"));
    // The second row is a line of T02 although no package T02 exists. The new code is therefore
    // free among the packages, but moving the line T01/0001 onto it meets T02/0001. The rows are
    // inserted directly because AddPackageLine refuses a line without its package.
    exec(QStringLiteral("INSERT INTO MMTpDetail (FTP_No, FIncode, FTP_Qty) VALUES ('T01', '0001', 1), ('T02', '0001', 1)"));
    test::DialogScript script;
    script.form([&](QDialog& form) {
        grid(form, QStringLiteral("HFG_0"))->setCurrentCell(0, 1);
        click(form, QStringLiteral("cmdEdit_0"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(dialogOk([](dlgSet_Dlg& d) { typeInto(d.box(0), QStringLiteral("T02")); }));
    script.message(QStringLiteral("更新套卖明细表失败！\r\n"));
    OpenPackageDeals();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    // Only the beginning is compared, since the text after the line break is not fixed by the
    // test.
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(QStringLiteral("更新套卖明细表失败！\r\n")));
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("套卖设置-修改"));
    // The package row must still carry T01: the code may not change when its lines could not
    // follow.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMTp WHERE FTP_No = 'T01'")), QStringLiteral("1"));
}

// A package line's price, quantity or amount beyond every amount is refused with the range message
// as its box is left with Enter and again at OK; the dialog stays open on the box, nothing is
// stored, and the window stays open.
TEST_P(RuleWindows, PackageLineNumbersBeyondEveryAmountAreRefused)
{
    const struct {
        const char* price;
        const char* qty;  // "" leaves the looked-up 1
        int refusedAt;    // the box whose Enter is refused, and which the refused OK focuses
    } cases[] = {
        {"1000000000000", "", 5},
        {"900000000000000", "", 5},
        {"20", "1000000000000", 6},
        {"1000000", "1000000", 6},  // the amount would be 1E12
    };
    test::DialogScript script;
    // Both start with values that fail the checks at the end, so a window step that never ran
    // cannot pass.
    bool open = false;
    int lines = -1;
    script.form([&](QDialog& form) {
        form.show();
        click(form, QStringLiteral("CmdAdd_0"));
        // One click for each case: its dialog is cancelled by the matching step, and a cancelled
        // add does not open another.
        for (size_t i = 0; i < std::size(cases); ++i) click(form, QStringLiteral("CmdAdd_1"));
        lines = grid(form, QStringLiteral("HFG_1"))->rowCount();
        open = form.isVisible();
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("T01"));
        typeInto(d.box(1), QStringLiteral("洗剪"));
    }));
    script.form(cancelDialog);  // the add offers the next package
    for (const auto& k : cases) {
        // The reference to the case stays valid because the array outlives OpenPackageDeals, in
        // which the step runs.
        script.form([&k](QDialog& d) {
            SCOPED_TRACE(std::string(k.price) + " x " + k.qty);
            auto& dialog = static_cast<dlgSet_Dlg&>(d);
            // QApplication::focusWidget() is null unless a window of the application is active, so
            // the dialog is shown and activated before the focus is compared.
            d.show();
            QApplication::setActiveWindow(&d);
            typeInto(dialog.box(0), QStringLiteral("0001"));
            QTest::keyClick(dialog.box(0), Qt::Key_Return);
            typeInto(dialog.box(5), QString::fromLatin1(k.price));
            QTest::keyClick(dialog.box(5), Qt::Key_Return);
            // Without a quantity of its own the case is already refused at the price. In the last
            // case the price passes alone, and the refusal comes only when the quantity makes the
            // amount too large.
            if (*k.qty) {
                typeInto(dialog.box(6), QString::fromLatin1(k.qty));
                QTest::keyClick(dialog.box(6), Qt::Key_Return);
            }
            EXPECT_EQ(QApplication::focusWidget(), dialog.box(k.refusedAt));
            // OK repeats the test that Enter made and must neither close the dialog nor move the
            // focus away from the refused box.
            dialog.cmd(0)->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), dialog.box(k.refusedAt));
            d.reject();
            return d.result();
        });
        // Two messages for each case, one from Enter and one from OK. They are queued after their
        // dialog because they appear while its step is still running.
        script.message(DecimalRangeError::message()).message(DecimalRangeError::message());
    }
    OpenPackageDeals();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(open);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM MMTpDetail")), QStringLiteral("0"));
}

// A number the dialog hands back is read from its leading digits with blanks skipped: "1 2" is 12;
// a group separator ends it ("1,5" is 1) and a text without a number is 0.
TEST_P(RuleWindows, PackageNumbersAreReadWithTheirBlanksSkipped)
{
    test::DialogScript script;
    script.form([&](QDialog& form) {
        click(form, QStringLiteral("CmdAdd_0"));
        click(form, QStringLiteral("CmdAdd_1"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("T01"));
        typeInto(d.box(1), QStringLiteral("洗剪"));
        // setText puts the blanks into the box directly, without the key handling that typeInto
        // goes through. This is the order box, so " 1 2 " has to be stored as 12.
        d.box(4)->setText(QStringLiteral(" 1 2 "));
    }));
    script.form(cancelDialog);
    script.form(dialogOk([](dlgSet_Dlg& d) {
        typeInto(d.box(0), QStringLiteral("0001"));
        QTest::keyClick(d.box(0), Qt::Key_Return);
        // Box 3 ends up in the bell minutes as 45, box 8 in FTP_JSMoney as 1 and box 9 in
        // FTP_FWSMoney as 0.
        d.box(3)->setText(QStringLiteral("4 5"));
        d.box(8)->setText(QStringLiteral("1,5"));
        d.box(9)->setText(QStringLiteral("abc"));
    }));
    script.form(cancelDialog);
    OpenPackageDeals();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(value(QStringLiteral("SELECT FTP_Order FROM MMTp")), QStringLiteral("12"));
    // Compared as Decimal and not as text, so the number of decimals a column returns does not
    // matter.
    EXPECT_EQ(Decimal::fromVariant(use_->connection().scalar(QStringLiteral("SELECT FTP_BellMinutes FROM MMTpDetail"))),
              Decimal::fromInt(45));
    EXPECT_EQ(Decimal::fromVariant(use_->connection().scalar(QStringLiteral("SELECT FTP_JSMoney FROM MMTpDetail"))),
              Decimal::fromInt(1));
    EXPECT_EQ(Decimal::fromVariant(use_->connection().scalar(QStringLiteral("SELECT FTP_FWSMoney FROM MMTpDetail"))), Decimal());
}

// The package dialog stands 2000 twips below and right of where the window first stood, also after
// the window was moved; the item rule dialog 1750 below and 1900 right of where the window stands.
TEST_P(RuleWindows, TheRecordDialogsStandWhereTheirWindowsPlaceThem)
{
    test::DialogScript script;
    QPoint first;
    QStringList places;
    // Notes the position the window passed to the dialog and cancels, so nothing is stored. Both
    // windows share this step, and the package window's entry comes first.
    const auto place = [&places](QDialog& d) {
        const RecordDialogArgs& a = static_cast<dlgSet_Dlg&>(d).args();
        places << a.Top + QStringLiteral(",") + a.Left;
        return cancelDialog(d);
    };
    script.form([&](QDialog& form) {
        form.show();
        // Taken after show() and before the move: the package window must go on using this first
        // place although it then stands 40 right and 30 down.
        first = form.pos();
        form.move(first + QPoint(40, 30));
        click(form, QStringLiteral("CmdAdd_0"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(place);
    OpenPackageDeals();
    ASSERT_TRUE(script.finished());
    // A pixel is 15 twips here, so a window first standing at x = 100 expects 100 x 15 + 2000 =
    // 3500 for Left.
    EXPECT_EQ(places.value(0), QString::number(first.y() * 15 + 2000) + QStringLiteral(",") + QString::number(first.x() * 15 + 2000));

    QPoint at;
    script.form([&](QDialog& form) {
        form.show();
        form.move(form.pos() + QPoint(40, 30));
        // Read after the move, unlike above, because the item rule window places its dialog from
        // where it stands at the click.
        at = form.pos();
        grid(form, QStringLiteral("HFG"))->setCurrentCell(0, 1);
        click(form, QStringLiteral("cmdEdit"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(place);
    OpenItemRules(ItemRuleKind::Rebate);
    ASSERT_TRUE(script.finished());
    // With the window at y = 80 the expected Top is 80 x 15 + 1750 = 2950; Left adds 1900 instead.
    EXPECT_EQ(places.value(1), QString::number(at.y() * 15 + 1750) + QStringLiteral(",") + QString::number(at.x() * 15 + 1900));
}

TEST_P(RuleWindows, CommandsOpenTheWindowsAndRightsAreTested)
{
    RegisterRuleCommands();
    {
        // The inner block ends the first script before the rights change and the second one is set
        // up.
        test::DialogScript script;
        script.form([](QDialog& d) {
            d.reject();
            return d.result();
        });
        EXPECT_EQ(DispatchCommand(QStringLiteral("套卖设置")), DispatchOutcome::Done);
        EXPECT_EQ(script.shownForms.value(0), QStringLiteral("FrmTP"));
    }
    // Neither window is covered by these rights. Each opener then shows its own message, returns
    // ERROR and opens no form, which the empty list of shown forms confirms.
    G().OperatorRights = QStringLiteral("KH=T");
    test::DialogScript script;
    script.message(QStringLiteral("您无“套卖设置”权限！"));
    script.message(QStringLiteral("您无“品项折扣设置”权限！"));
    EXPECT_EQ(OpenPackageDeals(), QStringLiteral("ERROR"));
    EXPECT_EQ(OpenItemRules(ItemRuleKind::Rebate), QStringLiteral("ERROR"));
    EXPECT_TRUE(script.shownForms.isEmpty());
}

TEST_P(RuleWindows, DiscountRulesByItemAndByClass)
{
    test::DialogScript script;
    script.form([&](QDialog& form) {
        QTableWidget* g = grid(form, QStringLiteral("HFG"));
        EXPECT_EQ(items(g), 3);
        // Row 1 is the item 0002, whose stored flag is read back at the end of the test.
        g->setCurrentCell(1, 1);
        click(form, QStringLiteral("cmdEdit"));
        EXPECT_EQ(cell(g, 1, 4), QStringLiteral("启用"));
        EXPECT_EQ(cell(g, 1, 5), QStringLiteral("单品级"));
        EXPECT_EQ(cell(g, 1, 7), QStringLiteral("080"));  // as the dialog returned it
        // the class 男发: two items change at once
        auto* classes = form.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
        classes->setCurrentIndex(classes->findText(QStringLiteral("男发")));
        // setCurrentIndex does not send activated(), which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to make the window list the class.
        Q_EMIT classes->activated(classes->currentIndex());
        EXPECT_EQ(items(g), 2);
        // The same batch button is used twice, once for each of the last two dialogs: 95 is
        // written first and 150 replaces it.
        click(form, QStringLiteral("CmdBat_2"));
        click(form, QStringLiteral("CmdBat_2"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(dialogOk([](dlgSet_Dlg& d) {
        EXPECT_EQ(d.cbo(0)->currentText(), QStringLiteral("禁用"));  // as stored
        // The leading zero is typed to show that the grid takes the dialog's text as it is; a
        // value listed again from a number would read 80.
        typeInto(d.box(6), QStringLiteral("080"));
        d.cbo(0)->setCurrentIndex(0);
        Q_EMIT d.cbo(0)->activated(0);
    }));
    // The lowest discount is not tested against a range: 150 is written as entered.
    script.form(dialogOk([](dlgSet_Dlg& d) { typeInto(d.box(0), QStringLiteral("95")); }));
    script.form(dialogOk([](dlgSet_Dlg& d) { typeInto(d.box(0), QStringLiteral("150")); }));
    EXPECT_EQ(OpenItemRules(ItemRuleKind::Rebate), QStringLiteral("OK"));
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(script.shownMessages.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT FRebateFlag FROM ICGoods_Stock WHERE FIncode = '0002'")), QStringLiteral("启用"));
    // Two items hold 150 because the batch followed the chosen class. 0003 belongs to 女发 and must
    // keep 0, as the next check shows.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FRebateLowSet = 150 AND FRebateLevel = '单品级'")),
              QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT FRebateLowSet FROM ICGoods_Stock WHERE FIncode = '0003'")).toDouble(), 0.0);
}

// A listing of a class that fails says its step alone and leaves the window open.
TEST_P(RuleWindows, AFailedListingSaysItsStepAlone)
{
    test::DialogScript script;
    bool open = false;
    script.form([&](QDialog& form) {
        form.show();
        // The table disappears only after the window has loaded, so the failure hits the listing
        // of the class and not the load. It is renamed back before the window closes.
        exec(QStringLiteral("ALTER TABLE ICGoods_Stock RENAME TO ICGoods_Stock_gone"));
        auto* classes = form.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
        classes->setCurrentIndex(classes->findText(QStringLiteral("男发")));
        Q_EMIT classes->activated(classes->currentIndex());
        exec(QStringLiteral("ALTER TABLE ICGoods_Stock_gone RENAME TO ICGoods_Stock"));
        open = form.isVisible();
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.message(QStringLiteral("打开品项折扣详细设置表失败！"));
    OpenItemRules(ItemRuleKind::Rebate);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(open);
    ASSERT_EQ(script.shownMessages.size(), 1);
    // The whole text is compared: here no line break and no database error follow the step, unlike
    // a failure during the load.
    EXPECT_EQ(script.shownMessages[0].text, QStringLiteral("打开品项折扣详细设置表失败！"));
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("品项折扣设置"));
}

// A failure while the window loads ends the load: the class list's read says the database's error
// after a line break, the first listing says its step first.
TEST_P(RuleWindows, AFailedLoadSaysWhatFailed)
{
    // The two tables fail at different points of the load: MMClass1 when the class list is read,
    // ICGoods_Stock at the first listing.
    const struct {
        const char* table;
        const char* step;  // "" when the message is the line break and the error alone
    } cases[] = {{"MMClass1", ""}, {"ICGoods_Stock", "打开品项折扣详细设置表失败！"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.table);
        const QString table = QString::fromLatin1(k.table);
        exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO gone"));
        test::DialogScript script;
        // The step names no text because the message ends in the database's own words; what was
        // shown is examined below.
        script.message(QString());
        EXPECT_EQ(OpenItemRules(ItemRuleKind::Rebate), QStringLiteral("ERROR"));
        // Renamed back before the first ASSERT, which would leave the test at once and with it the
        // table under its other name.
        exec(QStringLiteral("ALTER TABLE gone RENAME TO ") + table);
        ASSERT_EQ(script.shownMessages.size(), 1);
        const QString text = script.shownMessages[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(k.step) + QStringLiteral("\r\n"))) << text.toStdString();
        // The 2 stands for the line break, so the message must be longer than its step and "\r\n"
        // together. For MMClass1 the step is empty and more than two characters are needed.
        EXPECT_GT(text.size(), QString::fromUtf8(k.step).size() + 2) << "the database's error follows";
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("品项折扣设置"));
        // The script has no form step either: a window whose load failed must not appear at all.
        EXPECT_TRUE(script.shownForms.isEmpty());
    }
}

// A batch change lists the items again through the filter: a listing that fails then says the
// filter's step alone, and the change stays written.
TEST_P(RuleWindows, AFailedListingAfterABatchChangeSaysItsStep)
{
    test::DialogScript script;
    script.form([&](QDialog& form) {
        grid(form, QStringLiteral("HFG"))->setCurrentCell(0, 1);
        // With no class chosen the batch reaches all three items. The value that cannot be read is
        // set while its dialog is open, after the first listing succeeded and before OK writes the
        // change.
        click(form, QStringLiteral("CmdBat_0"));
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FRebateLowSet = 0 WHERE FIncode = '0003'"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    // A lowest discount beyond every amount cannot be read: the listing after the change fails.
    script.form(dialogOk([&](dlgSet_Dlg&) {
        exec(QStringLiteral("UPDATE ICGoods_Stock SET FRebateLowSet = 1000000000000 WHERE FIncode = '0003'"));
    }));
    script.message(QStringLiteral("打开品项折扣详细设置表失败！"));
    OpenItemRules(ItemRuleKind::Rebate);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, QStringLiteral("打开品项折扣详细设置表失败！"));
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("品项折扣设置"));
    // All three items carry the new flag, so the failed listing did not take the written change
    // back.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FRebateFlag = '启用'")), QStringLiteral("3"));
}

TEST_P(RuleWindows, ConsumeRatioOfOneItemAndOfAll)
{
    // The two blanks at the end of the name tell the sources of the cell apart: the dialog returns
    // the name without them, while the stored text still has them.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FName = '洗发  ' WHERE FIncode = '0001'"));
    test::DialogScript script;
    script.form([&](QDialog& form) {
        QTableWidget* g = grid(form, QStringLiteral("HFG"));
        g->setCurrentCell(0, 1);
        click(form, QStringLiteral("cmdEdit"));
        EXPECT_EQ(cell(g, 0, 4), QStringLiteral("0.8"));
        EXPECT_EQ(cell(g, 0, 2), QStringLiteral("洗发")) << "every cell as the dialog returned it";
        // No class was chosen, so the batch covers all items and also replaces the 0.8 just given
        // to the first one.
        click(form, QStringLiteral("CmdBat_0"));
        click(form, QStringLiteral("cmdClose"));
        return form.result();
    });
    script.form(dialogOk([](dlgSet_Dlg& d) { typeInto(d.box(3), QStringLiteral("0.8")); }));
    script.form(dialogOk([](dlgSet_Dlg& d) {
        // The batch dialog starts from 0 and not from the ratio of the current item.
        EXPECT_EQ(d.box(0)->text(), QStringLiteral("0"));
        typeInto(d.box(0), QStringLiteral("0.5"));
    }));
    EXPECT_EQ(OpenItemRules(ItemRuleKind::ConsumeAdd), QStringLiteral("OK"));
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FConsumeAddRate = 0.5")), QStringLiteral("3"));
}

// The options dialog's rule buttons open the per-item rule windows once the program has connected them.
TEST_P(RuleWindows, OptionsRuleButtonsOpenTheItemRuleWindows)
{
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FConsumeAddOption"), QStringLiteral("单品计算")));
    ASSERT_TRUE(SetAisSetting(QStringLiteral("FRebateRule"), QStringLiteral("自动计算")));
    RegisterOptionsRuleForms();
    struct Case {
        const char* page;
        const char* button;
        const char* title;
    };
    for (const Case& c : {Case{"3", "CmdConsumeAdd", "消费储值设置"}, Case{"4", "CmdRebate", "品项折扣设置"}}) {
        SCOPED_TRACE(c.button);
        QStringList shown;
        test::DialogScript script;
        // The step notes the title of the window that opened and closes it again, which shows that
        // each button leads to its own kind of rules.
        script.form([&](QDialog& form) {
            shown << form.windowTitle();
            click(form, QStringLiteral("cmdClose"));
            return form.result();
        });
        // The second argument selects the page on which the dialog opens, the one that carries the
        // button of the case.
        OptionsArgsRecord args{QString(), QString::fromUtf8(c.page)};
        dlgOptions d(args);
        d.show();
        d.findChild<QPushButton*>(QString::fromUtf8(c.button))->click();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.title)});
    }
    // The hooks are shared by the whole program, so they are emptied again and later tests do not
    // find the buttons connected.
    OptionsRuleFormHooks() = {};
}

// The print buttons open the report window with the report and view of their list, unfiltered; a
// report window that refuses leaves the rule window as it was.
TEST_P(RuleWindows, PrintButtonsOpenTheirReports)
{
    exec(QStringLiteral("INSERT INTO MMTp (FFlag, FTP_No, FTP_Name, FTP_State, FTP_Order) VALUES ('N', 'T01', '洗剪', '启用', 1)"));
    exec(QStringLiteral("INSERT INTO MMTpDetail (FFlag, FTP_No, FIncode, FTP_Qty, FTP_Snprc, FTP_Samt) VALUES ('N', 'T01', '0001', 1, 20, 20)"));
    // The argument records are declared before their windows and so outlive them. The test reads
    // Kind and Result from them after the clicks, which works because the windows write into the
    // caller's record.
    PackageListArgs packageArgs;
    FrmTP packages(packageArgs);
    ItemRuleArgs rebateArgs, consumeArgs;
    frmItemRuleSet rebate(ItemRuleKind::Rebate, rebateArgs);
    frmItemRuleSet consume(ItemRuleKind::ConsumeAdd, consumeArgs);
    struct Case {
        QDialog* window;
        const char* button;
        const char* report;
        const char* table;
    };
    for (const Case& c : {Case{&packages, "cmdPrint_0", "316", "Tp"}, Case{&packages, "cmdPrint_1", "317", "TpDetail"},
                          Case{&rebate, "cmdPrint", "327", ""}}) {
        SCOPED_TRACE(c.button);
        c.window->show();
        // Looked up without a name, so for the package window both cases compare the same table
        // before and after.
        auto* grid = c.window->findChild<QTableWidget*>();
        const int rows = grid->rowCount();
        QList<ReportArgs> opened;
        QWidget* parent = nullptr;
        // Stands in for the report window: it copies the arguments, which are looked at only after
        // the call has returned, and keeps the parent it was given.
        SetReportWindowOpener([&](ReportArgs& args, QWidget* p) {
            opened << args;
            parent = p;
        });
        click(*c.window, QString::fromUtf8(c.button));
        ASSERT_EQ(opened.size(), 1);
        const ReportArgs& a = opened[0];
        EXPECT_EQ(a.Mode, QStringLiteral("BROWSER"));
        EXPECT_EQ(a.ReportId, QString::fromUtf8(c.report));
        EXPECT_EQ(a.TableKey, QString::fromUtf8(c.table));
        EXPECT_EQ(a.TableKey2, QString::fromUtf8(c.table));
        EXPECT_TRUE(a.Filter.isEmpty());
        EXPECT_TRUE(a.FilterValues.isEmpty());
        EXPECT_TRUE(a.Action.isEmpty() && a.Caption.isEmpty());
        // The report window must belong to the window whose button was pressed.
        EXPECT_EQ(parent, c.window);

        // An opener refuses by setting Mode to ERROR. The rule window must stay visible with the
        // same number of rows.
        SetReportWindowOpener([](ReportArgs& args, QWidget*) { args.Mode = QStringLiteral("ERROR"); });
        click(*c.window, QString::fromUtf8(c.button));
        EXPECT_TRUE(c.window->isVisible());
        EXPECT_EQ(grid->rowCount(), rows);
    }
    // Kind follows the list printed last, and cmdPrint_1, the lines, was the second package case.
    // The refusals just played may not leave an ERROR in Result.
    EXPECT_EQ(packageArgs.Kind, QStringLiteral("TpDetail"));
    EXPECT_FALSE(packageArgs.Result.contains(QStringLiteral("ERROR")));
    EXPECT_EQ(rebateArgs.Result, QString());
    // The consumption shares have no report.
    int calls = 0;
    SetReportWindowOpener([&](ReportArgs&, QWidget*) { ++calls; });
    consume.show();
    EXPECT_FALSE(consume.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
    // A click on a disabled button does nothing, so print() is called directly to show that it
    // does not open a report by itself either.
    consume.print();
    EXPECT_EQ(calls, 0);
    // The opener is shared and still refers to the local counter, so it must be cleared before the
    // test ends.
    SetReportWindowOpener({});
}

// The keys of the rule windows: the class lists step with Left and Right and empty with Backspace
// and Delete and take no typing; Ctrl+Tab stays on the one tab; Delete in the grid does nothing and
// Enter on an item closes the window.
TEST_P(RuleWindows, RuleWindowKeys)
{
    ItemRuleArgs args;
    frmItemRuleSet form(ItemRuleKind::Rebate, args);
    form.show();
    auto* classes = form.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
    auto* subs = form.findChild<QComboBox*>(QStringLiteral("Cbo_1"));
    QTableWidget* g = grid(form, QStringLiteral("HFG"));
    EXPECT_EQ(form.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->tabText(0), QStringLiteral("品项折扣详细设置"));
    EXPECT_EQ(classes->currentText(), QStringLiteral("<全部>"));
    EXPECT_EQ(items(g), 3);

    // One step from <全部> reaches 男发, and the list follows at once without any further signal.
    QTest::keyClick(classes, Qt::Key_Right);
    EXPECT_EQ(classes->currentText(), QStringLiteral("男发"));
    EXPECT_EQ(items(g), 2);
    QTest::keyClick(subs, Qt::Key_Right);
    EXPECT_EQ(subs->currentText(), QStringLiteral("洗"));
    EXPECT_EQ(items(g), 1);
    // Neither a letter nor the Down key may change the choice; of the arrows only Left and Right
    // step through the list.
    QTest::keyClicks(subs, QStringLiteral("x"));
    QTest::keyClick(subs, Qt::Key_Down);
    EXPECT_EQ(subs->currentText(), QStringLiteral("洗"));
    QTest::keyClick(subs, Qt::Key_Delete);
    EXPECT_EQ(subs->currentText(), QString());
    EXPECT_EQ(items(g), 2) << "the whole class";
    // The step from 男发 leads to 女发, which has the single item 0003.
    QTest::keyClick(classes, Qt::Key_Right);
    EXPECT_EQ(items(g), 1);
    QTest::keyClick(classes, Qt::Key_Backspace);
    EXPECT_EQ(classes->currentText(), QString());
    // Without a first class there is nothing to offer as second class, so that list is emptied
    // too, and all three items are shown again.
    EXPECT_EQ(subs->count(), 0);
    EXPECT_EQ(items(g), 3);
    EXPECT_EQ(g->rowCount(), 19);  // empty rows fill the view; Enter on one does nothing
    // Row 10 lies among the filling rows, as only rows 0 to 2 hold items.
    g->setCurrentCell(10, 1);
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());

    // Back to the last item. Neither Ctrl+Tab nor Delete may move the current row, remove an item
    // or close the window before Enter does.
    g->setCurrentCell(2, 1);
    QTest::keyClick(g, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(items(g), 3);
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(args.Result, QStringLiteral("OK"));
}

// Both windows keep their first size as their smallest and lay their controls out by the rules of
// their designs when they grow.
TEST_P(RuleWindows, RuleWindowsResize)
{
    ItemRuleArgs args;
    frmItemRuleSet rules(ItemRuleKind::ConsumeAdd, args);
    rules.show();
    const QSize first = rules.size();
    // Grown in both directions, so that the distances checked below come from the resize and not
    // from the first layout.
    rules.resize(first.width() + 200, first.height() + 150);
    {
        const QRect strip = rules.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->geometry();
        const QRect panel = rules.findChild<QWidget*>(QStringLiteral("pic_1"))->geometry();
        const QRect g = grid(rules, QStringLiteral("HFG"))->geometry();
        // QRect::right() is left + width - 1, so one more is taken off to get the true gap: a
        // strip from 10 with width 100 has right() 109, and in a window 120 wide the gap is 10,
        // equal to the left margin.
        EXPECT_EQ(rules.width() - strip.right() - 1, strip.left());
        EXPECT_EQ(rules.height() - strip.bottom() - 1, twips(200));
        // Two right edges are compared with each other here, so the 1 cancels out and is not
        // subtracted.
        EXPECT_EQ(strip.right() - panel.right(), twips(100));
        EXPECT_EQ(panel.left() - g.right() - 1, twips(200));
        EXPECT_EQ(strip.bottom() - g.bottom(), twips(150));
    }
    // Asking for less than the first size must give exactly the first size, because that is also
    // the smallest.
    rules.resize(first.width() - 100, first.height() - 100);
    EXPECT_EQ(rules.size(), first);

    PackageListArgs packageArgs;
    FrmTP packages(packageArgs);
    packages.show();
    const QSize firstTp = packages.size();
    packages.resize(firstTp.width() + 300, firstTp.height() + 200);
    const QRect strip = packages.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->geometry();
    EXPECT_EQ(packages.findChild<QTabWidget*>(QStringLiteral("tbsOptions"))->tabText(0), QStringLiteral("套卖列表"));
    EXPECT_EQ(packages.width() - strip.right() - 1, strip.left());
    EXPECT_EQ(packages.height() - strip.bottom() - 1, twips(100));
    QRect frame[2], list[2];
    for (int i = 0; i < 2; ++i) {
        frame[i] = packages.findChild<QWidget*>(QStringLiteral("Frame1_%1").arg(i))->geometry();
        list[i] = grid(packages, QStringLiteral("HFG_%1").arg(i))->geometry();
        EXPECT_EQ(strip.right() - frame[i].right(), twips(150));
        EXPECT_EQ(frame[i].left() - list[i].right() - 1, twips(200));
        EXPECT_EQ(list[i].top() - frame[i].top(), twips(100));
        // The list starts 100 twips below the top of its frame and is 100 twips shorter, so both
        // end on the same bottom edge.
        EXPECT_EQ(frame[i].height() - list[i].height(), twips(100));
    }
    // The second frame is placed below the first list with a gap of 100 twips, so it moves down as
    // the first list grows.
    EXPECT_EQ(frame[1].top() - list[0].bottom() - 1, twips(100));
    // The top of the first list stands on both sides and cancels out; what is tested is that the
    // second list ends 300 twips above the lower edge of the strip.
    EXPECT_EQ(strip.bottom() + 1 - twips(300) - list[0].top(), list[1].bottom() + 1 - list[0].top());
    const QRect refresh = packages.findChild<QPushButton*>(QStringLiteral("CmdRefresh"))->geometry();
    EXPECT_EQ(frame[0].right() - refresh.right(), twips(30));
    packages.resize(firstTp.width() - 50, firstTp.height() - 50);
    EXPECT_EQ(packages.size(), firstTp);
}

// The windows hold the shared connection from their load to their unload, so a class chosen while
// no other form holds it still lists.
TEST_P(RuleWindows, TheWindowsHoldTheConnectionWhileOpen)
{
    // The fixture's own use is given up so that the count starts at 0 and only the windows can
    // hold the connection. exec() and value() reach through use_, so they cannot be called in this
    // test.
    use_.reset();
    ASSERT_EQ(AisConnectionUses(), 0);
    {
        ItemRuleArgs args;
        frmItemRuleSet form(ItemRuleKind::ConsumeAdd, args);
        PackageListArgs packageArgs;
        FrmTP packages(packageArgs);
        // One use for each window, already taken by the constructors, as neither window has been
        // shown.
        EXPECT_EQ(AisConnectionUses(), 2);
        auto* classes = form.findChild<QComboBox*>(QStringLiteral("Cbo_0"));
        QTest::keyClick(classes, Qt::Key_Right);
        EXPECT_EQ(items(grid(form, QStringLiteral("HFG"))), 2);
    }
    // The block above has destroyed both windows, and each must have given its use back.
    EXPECT_EQ(AisConnectionUses(), 0);
}

SALON_ENGINE_TESTS(RuleWindows);

// Writes the pictures of the package window and the discount window when SALON_SCREENSHOTS names a
// folder.
TEST_P(RuleWindows, Screenshots)
{
    const QString folder = test::ScreenshotFolder();
    // The pictures are of stored data, so the packages are written through the rule functions and
    // the windows are built only afterwards.
    Connection& c = use_->connection();
    ASSERT_EQ(AddPackage(c, {QStringLiteral("T01"), QStringLiteral("洗剪套餐"), PackageEnabled, 1}), SaveResult::Saved);
    ASSERT_EQ(AddPackage(c, {QStringLiteral("T02"), QStringLiteral("烫染套餐"), PackageEnabled, 2}), SaveResult::Saved);
    // T03 has an empty state, so the picture also shows a package that is not in use.
    ASSERT_EQ(AddPackage(c, {QStringLiteral("T03"), QStringLiteral("夏季特惠"), QString(), 3}), SaveResult::Saved);
    for (const auto& [code, price, minutes] : {std::tuple{"0001", 25, 30}, {"0002", 35, 40}}) {
        PackageLine l;
        l.package = QStringLiteral("T01");
        l.incode = QString::fromUtf8(code);
        // With a quantity of 1 the amount equals the price; the lines of 25 and 35 bring T01 to
        // 60.
        l.price = l.amount = Decimal::fromInt(price);
        l.quantity = Decimal::fromInt(1);
        l.technician = Decimal::fromInt(5);
        l.bellMinutes = Decimal::fromInt(minutes);
        ASSERT_EQ(AddPackageLine(c, l), SaveResult::Saved);
    }
    // Every item gets the same rule, so that no discount column of the picture stays empty.
    exec(QStringLiteral("UPDATE ICGoods_Stock SET FRebateFlag = '启用', FRebateLevel = '单品级', FRebateExp = '90', FRebateLowSet = 80"));
    // Saving a picture does not create its folder, so the path is made first.
    QDir().mkpath(folder);
    PackageListArgs packageArgs;
    FrmTP packages(packageArgs);
    packages.show();
    EXPECT_TRUE(packages.grab().save(QDir(folder).filePath(QStringLiteral("packages.png"))));
    ItemRuleArgs args;
    frmItemRuleSet rebate(ItemRuleKind::Rebate, args);
    rebate.show();
    EXPECT_TRUE(rebate.grab().save(QDir(folder).filePath(QStringLiteral("item-discounts.png"))));
}

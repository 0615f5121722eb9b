// The member and card editor, its save, the balance query and the card commands.
#include "cardcommands.h"
#include "cardfixture.h"
#include "memberfixture.h"
#include "cardregister.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "frmcardedit.h"
#include "frmcardmoneysql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class MemberEditor : public test::CardFormsFixture<test::MemberCardFixture> {
protected:
    // The member list closed on a row of the member number given.
    static void pickerAnswers(const QString& member)
    {
        SetMasterListOpener([member](MasterListArgs& a, QWidget*) {
            a.Pick3 = member;
            a.Result = S("OK");
        });
    }
    // The member list closed on no row: it hands back an empty member number.
    static void pickerAnswersNoMember() { pickerAnswers(QString()); }
    static QString storedBirthday()
    {
        AisUse use(false);
        return variantText(use.connection().scalar(S("SELECT FBirthday FROM MMClient WHERE FNo = 'M001'")));
    }
    void TearDown() override
    {
        CardServices() = {};
        CardFormsFixture::TearDown();
    }
};

TEST_P(MemberEditor, FormReadsTheCardAndKeepsTheMemberColumnsApart)
{
    SetRecordDialogOpener([](RecordDialogArgs& a, QWidget*) {
        EXPECT_EQ(a.Kind, S("MMCLIENT"));
        EXPECT_EQ(a.Values.value(15), S("老会员"));  // the note where the member kind shows it
        a.Values[15] = S("新备注");
        a.Values[11] = S("人民路1号");
        a.Kind = S("OK");
    });
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    ASSERT_NE(args.Result, S("ERROR"));
    show(f);
    script.message(S("此卡没有销售！"));
    typeEnter(f.field(0), S("99"));
    EXPECT_EQ(f.field(0)->text(), QString());
    typeEnter(f.field(0), S("12345"));
    EXPECT_EQ(f.field(0)->text(), S("0000012345"));
    EXPECT_EQ(f.field(8)->text(), S("M001"));
    EXPECT_EQ(f.field(1)->text(), S("张三"));
    EXPECT_EQ(f.field(2)->text(), S(" 老客户 "));
    EXPECT_TRUE(f.field(8)->isReadOnly());
    // The locked member number wears the window's colour, &HEEFFFD, like the window itself; the
    // window keeps its size; the card numbers are Arial bold.
    EXPECT_EQ(f.field(8)->palette().color(QPalette::Base), QColor(0xFD, 0xFF, 0xEE));
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(0xFD, 0xFF, 0xEE));
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    for (int i : {0, 3}) {
        EXPECT_EQ(f.field(i)->font().family(), S("Arial")) << i;
        EXPECT_TRUE(f.field(i)->font().bold()) << i;
    }
    EXPECT_EQ(f.field(10)->text(), S("01"));
    f.moreMember();
    f.field(12)->setText(S("2027-12-31"));
    ASSERT_TRUE(f.SaveBill());
    AisUse use(false);
    Recordset m = use.connection().query(S("SELECT * FROM MMClient WHERE FNo = 'M001'"));
    EXPECT_EQ(m.text(S("FNote")), S("新备注"));
    EXPECT_TRUE(m.boolean(S("FJZFlag")));  // the on-account flag survives
    EXPECT_EQ(m.text(S("FAddress")), S("人民路1号"));
    EXPECT_EQ(m.text(S("FIntroducerNo")), S("0000000077"));
    EXPECT_EQ(use.connection().scalar(S("SELECT FEndDate FROM MMCard WHERE FCardNo = '0000012345'")).toString(), S("2027-12-31"));
    // A card without member: a number that names no member is a new member.
    use.connection().exec(S("UPDATE MMCard SET FCardTypeNo = '01' WHERE FCardNo = '0000000300'"));
    f.ClearBill();
    typeEnter(f.field(0), S("300"));
    EXPECT_FALSE(f.field(8)->isReadOnly());
    EXPECT_EQ(f.field(8)->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    typeEnter(f.field(8), S("N7"));
    EXPECT_TRUE(f.newMember());
    EXPECT_TRUE(f.findChild<QLabel*>(S("LabClientAdd"))->isVisible());
    // ... and with the member number left empty it is saved without a member all the same.
    typeEnter(f.field(8), QString());
    EXPECT_FALSE(f.newMember());
    f.field(2)->setText(S("回收卡"));
    f.findChild<QPushButton*>(S("Cmd_1"))->click();
    EXPECT_EQ(use.connection().scalar(S("SELECT FClientNo || '|' || FNote FROM MMCard WHERE FCardNo = '0000000300'")).toString(),
              S("|回收卡"));
    EXPECT_EQ(f.field(0)->text(), QString());  // saved: the form is emptied for the next card
    EXPECT_TRUE(script.finished());
}

// A card for sale is refused, and the member fields then follow the member number the card holds.
TEST_P(MemberEditor, CardForSaleStillShowsItsMemberNumber)
{
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FClientNo = 'M001' WHERE FCardNo = '0000000099'"));
    }
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    script.message(S("此卡没有销售！"));
    typeEnter(f.field(0), S("99"));
    EXPECT_EQ(f.field(0)->text(), QString());
    EXPECT_EQ(f.field(8)->text(), S("M001"));
    EXPECT_EQ(f.field(1)->text(), S("张三"));
    EXPECT_TRUE(script.finished());
    // The refused box is checked again when it is left: empty, it passes and empties the member.
    EXPECT_EQ(QApplication::focusWidget(), f.field(0));
    QTest::keyClick(f.field(0), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.field(0));
    EXPECT_EQ(f.field(8)->text(), QString());
    EXPECT_EQ(f.field(1)->text(), QString());
    EXPECT_TRUE(script.finished());
}

// The type list shows the card's type only where a type number equals it exactly.
TEST_P(MemberEditor, TheTypeListMatchesTheCardsTypeNumberExactly)
{
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('ab', '银卡')"));
        use.connection().exec(S("UPDATE MMCard SET FCardTypeNo = 'AB' WHERE FCardNo = '0000012345'"));
    }
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    EXPECT_EQ(f.field(10)->text(), S("AB"));
    EXPECT_EQ(f.findChild<QComboBox*>(S("Combo_0"))->currentIndex(), -1);
    EXPECT_TRUE(script.finished());
}

// F2 saves the card number as typed, not yet read: a number without card fails the save with the
// step's text and its line break, and a sold card without member is saved without one, whatever the
// card read before had.
TEST_P(MemberEditor, F2SavesTheCardNumberAsTyped)
{
    G().ProductName = S("Lumaire");
    pickerAnswersNoMember();
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    ASSERT_TRUE(f.field(8)->isReadOnly());
    QTest::keyClick(f.field(1), Qt::Key_F3);  // the picker left on no row: the member fields are emptied
    ASSERT_EQ(f.field(8)->text(), QString());
    f.field(0)->setFocus();
    f.field(0)->clear();
    QTest::keyClicks(f.field(0), S("99"));
    script.message(S("存入会员资料表失败！"));
    QTest::keyClick(f.field(0), Qt::Key_F2);
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].text, S("存入会员资料表失败！\r\n卡片［99］没有初始化。\r\n"));
    EXPECT_EQ(script.shownMessages[0].title, S("Lumaire"));
    EXPECT_EQ(f.field(0)->text(), S("99"));
    // The save's card check cleared the changed marks: leaving the number checks it no more.
    QTest::keyClick(f.field(0), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.findChild<QComboBox*>(S("Combo_0")));
    EXPECT_EQ(f.field(0)->text(), S("99"));
    f.field(0)->setFocus();
    f.field(0)->clear();
    QTest::keyClicks(f.field(0), S("0000000300"));
    QTest::keyClick(f.field(0), Qt::Key_F2);
    EXPECT_EQ(f.field(0)->text(), QString());  // saved and emptied
    AisUse use(false);
    EXPECT_EQ(use.connection().scalar(S("SELECT FClientNo || '|' || FCardTypeNo FROM MMCard WHERE FCardNo = '0000000300'")).toString(),
              S("|01"));
    EXPECT_TRUE(script.finished());
}

// F2 saves a birthday typed and not yet left as the date it names; a text that names no date fails
// the member's step and writes nothing.
TEST_P(MemberEditor, F2SavesATypedBirthdayAsItsDate)
{
    G().ProductName = S("Lumaire");
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(f.field(8)->text(), S("M001"));
    AisUse use(false);
    const QString before = variantText(use.connection().scalar(S("SELECT FBirthday FROM MMClient WHERE FNo = 'M001'")));
    f.field(9)->setFocus();
    f.field(9)->clear();
    QTest::keyClicks(f.field(9), S("1990-2"));
    script.message(S("存入会员资料表失败！"));
    QTest::keyClick(f.field(9), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_TRUE(script.shownMessages[0].text.startsWith(S("存入会员资料表失败！\r\n"))) << script.shownMessages[0].text.toStdString();
    EXPECT_EQ(script.shownMessages[0].title, S("Lumaire"));
    EXPECT_EQ(variantText(use.connection().scalar(S("SELECT FBirthday FROM MMClient WHERE FNo = 'M001'"))), before);
    EXPECT_EQ(f.field(9)->text(), S("1990-2"));  // the form stays as it was

    QTest::keyClicks(f.field(9), S("-3"));
    QTest::keyClick(f.field(9), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(variantText(use.connection().scalar(S("SELECT FBirthday FROM MMClient WHERE FNo = 'M001'"))).left(10),
              S("1990-02-03"));
}

// The card takes the member number the form holds: a member emptied through the picker leaves the
// card without member (as a card taken back must be before it is for sale again); the member stays.
TEST_P(MemberEditor, AnEmptiedMemberNumberLeavesTheCardWithoutMember)
{
    pickerAnswersNoMember();
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(f.field(8)->text(), S("M001"));
    QTest::keyClick(f.field(1), Qt::Key_F3);
    ASSERT_EQ(f.field(8)->text(), QString());
    QTest::keyClick(f.field(1), Qt::Key_F2);
    EXPECT_EQ(f.field(0)->text(), QString());  // saved and emptied
    EXPECT_TRUE(script.finished());
    AisUse use(false);
    Connection& c = use.connection();
    EXPECT_EQ(c.scalar(S("SELECT FClientNo FROM MMCard WHERE FCardNo = '0000012345'")).toString(), QString());
    EXPECT_EQ(c.scalar(S("SELECT COUNT(*) FROM MMClient WHERE FNo = 'M001'")).toInt(), 1);
}

// Enter, Down and Up follow each control's focus codes: a disabled introducer is passed over, a box
// whose rule fails keeps the focus, codes that name no control leave it where it is.
TEST_P(MemberEditor, KeysFollowTheFocusCodes)
{
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    ASSERT_NE(args.Result, S("ERROR"));
    show(f);
    auto focused = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    auto walk = [&](Qt::Key key, int steps) {
        QStringList seen;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            seen << focused();
        }
        return seen.join(u' ');
    };
    typeEnter(f.field(0), S("12345"));  // a card with a member: the member is not new
    EXPECT_EQ(focused(), S("Combo_0"));
    EXPECT_EQ(walk(Qt::Key_Return, 16), S("txtField_11 txtField_12 txtField_2 txtField_8 txtField_1 txtField_9 Combo_1 txtField_5 "
                                          "txtField_6 txtField_7 chkField_0 chkField_1 chkField_2 chkField_4 chkField_5 chkField_5"));
    EXPECT_EQ(walk(Qt::Key_Up, 18), S("chkField_4 chkField_2 chkField_1 chkField_0 txtField_7 txtField_6 txtField_5 Combo_1 "
                                      "txtField_9 txtField_1 txtField_8 txtField_2 txtField_12 txtField_11 Combo_0 txtField_0 "
                                      "txtField_0 txtField_0"));
    EXPECT_EQ(walk(Qt::Key_Down, 2), S("Combo_0 txtField_11"));
    // The buttons move too, and Enter on 确定 saves nothing.
    const struct {
        const char* from;
        Qt::Key key;
        const char* to;
    } buttons[] = {{"Cmd_1", Qt::Key_Return, "Cmd_3"}, {"Cmd_1", Qt::Key_Up, "txtField_11"}, {"Cmd_0", Qt::Key_Up, "Cmd_3"},
                   {"Cmd_0", Qt::Key_Return, "Cmd_0"}, {"Cmd_2", Qt::Key_Down, "txtField_6"}, {"Cmd_3", Qt::Key_Up, "Cmd_3"}};
    for (const auto& b : buttons) {
        f.findChild<QPushButton*>(S(b.from))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), b.key);
        EXPECT_EQ(focused(), S(b.to)) << b.from;
    }
    // The lists take no typing: Backspace clears the choice, Left and Right move it, each as a click.
    auto* types = f.findChild<QComboBox*>(S("Combo_0"));
    types->setFocus();
    QTest::keyClick(types, Qt::Key_Backspace);
    EXPECT_EQ(types->currentIndex(), -1);
    EXPECT_EQ(f.field(10)->text(), QString());
    QTest::keyClick(types, Qt::Key_A);
    EXPECT_EQ(types->currentIndex(), -1);
    QTest::keyClick(types, Qt::Key_Right);
    EXPECT_EQ(f.field(10)->text(), S("01"));
    auto* sex = f.findChild<QComboBox*>(S("Combo_1"));
    sex->setFocus();
    QTest::keyClick(sex, Qt::Key_Left);
    EXPECT_EQ(f.field(4)->text(), S("男"));
    // A failing rule keeps the focus.
    script.message(S("输入出生日期无效。"));
    typeEnter(f.field(9), S("2026-13-40"));
    EXPECT_EQ(focused(), S("txtField_9"));
    // A new member enables the introducer, which then takes its place in the order.
    f.ClearBill();
    typeEnter(f.field(0), S("300"));
    typeEnter(f.field(8), S("N7"));
    ASSERT_TRUE(f.newMember());
    f.field(2)->setFocus();
    EXPECT_EQ(walk(Qt::Key_Up, 2), S("txtField_3 txtField_12"));
    // F3 opens the member picker only while its button is enabled.
    int picked = 0;
    SetMasterListOpener([&](MasterListArgs& a, QWidget*) {
        ++picked;
        a.Result = S("CANCEL");
    });
    f.findChild<QPushButton*>(S("Cmd_2"))->setEnabled(false);
    QTest::keyClick(f.field(1), Qt::Key_F3);
    f.findChild<QPushButton*>(S("Cmd_2"))->setEnabled(true);
    QTest::keyClick(f.field(1), Qt::Key_F3);
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(script.finished());
}

// The birthday and the two validity dates take the characters of a date only, as typed.
TEST_P(MemberEditor, TheDateBoxesTakeDateCharactersOnly)
{
    MemberEditArgs args;
    FrmCardEdit f(args);
    ASSERT_NE(args.Result, S("ERROR"));
    show(f);
    for (int i : {9, 11, 12}) {
        f.field(i)->setFocus();
        QTest::keyClicks(f.field(i), S("19a90/-0x1-2"));
        EXPECT_EQ(f.field(i)->text(), S("1990-01-2")) << i;
        f.field(i)->setText(S("1990-01-02"));
    }
    QTest::keyClicks(f.field(7), S("a-1"));
    EXPECT_EQ(f.field(7)->text(), S("a-1"));  // free text elsewhere
}

// Left with blanks only: the birthday counts as empty and passes; a validity date is no date then.
TEST_P(MemberEditor, BlanksAreAnEmptyBirthdayButNoValidityDate)
{
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    const struct {
        int box;
        const char* message;  // nullptr: passes
    } cases[] = {{9, nullptr}, {11, "输入单据日期无效。"}, {12, "输入单据日期无效。"}};
    for (const auto& c : cases) {
        if (c.message) script.message(S(c.message));
        typeEnter(f.field(c.box), S("  "));
        EXPECT_TRUE(script.finished()) << c.box;
        EXPECT_EQ(f.field(c.box)->text(), QString()) << c.box;
        EXPECT_EQ(QApplication::focusWidget() == f.field(c.box), c.message != nullptr) << c.box;
        if (c.message) {
            EXPECT_EQ(script.shownMessages.last().title, S("提示"));
            typeEnter(f.field(c.box), QString());  // an empty box passes
            EXPECT_NE(QApplication::focusWidget(), f.field(c.box)) << c.box;
        }
    }
}

// The member the picker hands back is not checked again when the member number is left: a number
// typed before F3 gives way to the picked one, and a picked number without member stays new.
TEST_P(MemberEditor, APickedMemberIsNotCheckedAgainWhenTheBoxIsLeft)
{
    pickerAnswers(S("GONE"));
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("300"));  // a card without member
    f.field(8)->setFocus();
    QTest::keyClicks(f.field(8), S("N9"));
    QTest::keyClick(f.field(8), Qt::Key_F3);
    ASSERT_TRUE(f.newMember());
    QTest::keyClick(f.field(8), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.field(1));
    EXPECT_TRUE(f.newMember());
    EXPECT_TRUE(f.findChild<QLabel*>(S("LabClientAdd"))->isVisible());
    EXPECT_TRUE(script.finished());
}

TEST_P(MemberEditor, BalanceQueryShowsASoldCard)
{
    setting(S("FCardPwdRule"), S("不启用"));
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FMoney = 120.5, FSumMark = 30, FCntRemain = 4, FCountFlag = TRUE "
                                "WHERE FCardNo = '0000000077'"));
    }
    QString listed;
    SetMasterListOpener([&](MasterListArgs& a, QWidget*) { listed = a.Kind + S("|") + a.Pick2; });
    test::DialogScript script;
    CardBalanceArgs args;
    frmCardMoneySQL f(args);
    ASSERT_NE(args.Result, S("ERROR"));
    auto* card = f.findChild<QLineEdit*>(S("txtCardNo"));
    auto* count = f.findChild<QPushButton*>(S("cmdCount"));
    card->setText(S("77"));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtField_0"))->text(), S(" 金卡 "));
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtField_1"))->text(), S("120.5"));  // a stopped card shows too
    EXPECT_TRUE(count->isEnabled());
    QTest::keyClick(&f, Qt::Key_F4);
    EXPECT_EQ(listed, S("CardCnt|0000000077"));
    script.message(S("此卡已经初始化但没有销售！"));
    card->setText(S("99"));
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_FALSE(script.shownMessages.isEmpty());
    EXPECT_EQ(script.shownMessages.last().text, S("此卡已经初始化但没有销售！\r\n"));  // its line break, CR LF
    EXPECT_EQ(script.shownMessages.last().title, S("会员储值余额查询"));
    EXPECT_EQ(card->text(), QString());
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtField_1"))->text(), QString());
    EXPECT_FALSE(count->isEnabled());
    // With passwords asked, a cancelled password shows nothing.
    setting(S("FCardPwdRule"), S("启用"));
    script.form([](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    });
    card->setText(S("12345"));
    QTest::keyClick(card, Qt::Key_Return);
    EXPECT_EQ(card->text(), QString());
    EXPECT_EQ(f.findChild<QLineEdit*>(S("txtField_0"))->text(), QString());
    EXPECT_TRUE(script.finished());
}

TEST_P(MemberEditor, CardCommandsOpenTheirForms)
{
    RegisterCardCommands();
    test::DialogScript script;
    script.form([](QDialog& d) {
        EXPECT_EQ(d.objectName(), S("frmCardPassWord"));
        d.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(DispatchCommand(S("会员修改密码")), DispatchOutcome::Done);
    for (const char* word : {"会员卡资料", "会员资料", "会员卡初始化", "会员卡销售", "会员余额查询"})
        script.form([word](QDialog& d) {
            EXPECT_FALSE(d.objectName().isEmpty()) << word;
            return int(QDialog::Rejected);
        });
    for (const char* word : {"会员卡资料", "会员资料", "会员卡初始化", "会员卡销售", "会员余额查询"})
        EXPECT_EQ(DispatchCommand(S(word)), DispatchOutcome::Done) << word;
    EXPECT_EQ(script.shownForms,
              (QStringList{S("frmCardPassWord"), S("FrmCard"), S("FrmCardEdit"), S("FrmCardInit"), S("FrmCardSend"), S("frmCardMoneySQL")}));
    ResetCommandRegistry();
}

SALON_ENGINE_TESTS(MemberEditor);

// A box whose check fails keeps the focus: the control clicked does not take the click, so 确定
// saves nothing (the member keeps its birthday) and a flag box keeps its state.
TEST_P(MemberEditor, AClickAfterAFailedCheckIsHeldBack)
{
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(f.field(8)->text(), S("M001"));
    const QString before = storedBirthday();
    for (const char* name : {"Cmd_1", "chkField_1"}) {
        SCOPED_TRACE(name);
        auto* target = f.findChild<QAbstractButton*>(QString::fromLatin1(name));
        const bool checked = target->isChecked();
        f.field(9)->setFocus();
        f.field(9)->clear();
        QTest::keyClicks(f.field(9), S("1990-13-45"));
        script.message(S("输入出生日期无效。"));
        QTest::mouseClick(target, Qt::LeftButton);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(QApplication::focusWidget(), f.field(9));
        EXPECT_EQ(target->isChecked(), checked);
        EXPECT_EQ(f.field(0)->text(), S("0000012345"));  // not saved and emptied
    }
    EXPECT_EQ(storedBirthday(), before);
    // A box that passes its check lets the click through.
    QTest::keyClicks(f.field(9), S("1990-02-03"));
    QTest::mouseClick(f.findChild<QPushButton*>(S("Cmd_1")), Qt::LeftButton);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(0)->text(), QString());
    EXPECT_EQ(storedBirthday().left(10), S("1990-02-03"));
}

// "[新会员]" stands beside the name only while the read card has no member: a card with a member
// moves it out of sight, also when the picker then names a number that is no stored member.
TEST_P(MemberEditor, TheNewMemberMarkIsAwayWhileTheCardHasAMember)
{
    pickerAnswers(S("N9"));
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    auto* mark = f.findChild<QLabel*>(S("LabClientAdd"));
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(f.field(8)->text(), S("M001"));
    QTest::keyClick(f.field(1), Qt::Key_F3);
    EXPECT_TRUE(f.newMember());
    EXPECT_TRUE(f.field(3)->isEnabled());
    EXPECT_FALSE(mark->isVisible());
    // A card without member puts it back; it shows with the new-member state.
    f.field(0)->setFocus();
    f.field(0)->clear();
    typeEnter(f.field(0), S("300"));
    EXPECT_FALSE(mark->isVisible());
    typeEnter(f.field(8), S("N7"));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(script.finished());
}

// The sex list shows the member's own word: a member without one, found or edited after a member
// with one, leaves no sex chosen, as box 4 and the save have it.
TEST_P(MemberEditor, TheSexListFollowsTheMembersSex)
{
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMClient (FNo, FName, FSex) VALUES ('M002', '李四', '')"));
    }
    pickerAnswers(S("M002"));
    SetRecordDialogOpener([](RecordDialogArgs& a, QWidget*) {
        a.Values[7].clear();
        a.Kind = S("OK");
    });
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    auto* sex = f.findChild<QComboBox*>(S("Combo_1"));
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(sex->currentText(), S("女"));
    QTest::keyClick(f.field(1), Qt::Key_F3);
    ASSERT_EQ(f.field(1)->text(), S("李四"));
    EXPECT_EQ(sex->currentIndex(), -1);
    EXPECT_EQ(f.field(4)->text(), QString());
    sex->setCurrentIndex(1);  // 女 again, then the record dialog hands back no sex
    f.moreMember();
    EXPECT_EQ(sex->currentIndex(), -1);
    EXPECT_EQ(f.field(4)->text(), QString());
    EXPECT_TRUE(script.finished());
}

// A save writes the member's further columns back as they are stored, blanks and all.
TEST_P(MemberEditor, TheSaveKeepsTheMembersOtherColumnsAsStored)
{
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMClient SET FOpenDate = '2020-01-02', FFax = ' 88 ', FAddress = '人民路1号  ', "
                                "FName = ' 张三', FTel = '5551 ', FMember = ' 常客 ' WHERE FNo = 'M001'"));
    }
    test::DialogScript script;
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    typeEnter(f.field(0), S("12345"));
    ASSERT_EQ(f.field(8)->text(), S("M001"));
    // The boxes show the member as stored; the save takes them trimmed.
    EXPECT_EQ(f.field(1)->text(), S(" 张三"));
    EXPECT_EQ(f.field(5)->text(), S("5551 "));
    EXPECT_EQ(f.field(7)->text(), S(" 常客 "));
    EXPECT_EQ(f.field(4)->text(), S(" 女 "));
    EXPECT_EQ(f.findChild<QComboBox*>(S("Combo_1"))->currentText(), S("女"));
    QTest::keyClick(f.field(1), Qt::Key_F2);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(f.field(0)->text(), QString());  // saved
    AisUse use(false);
    Connection& c = use.connection();
    EXPECT_EQ(variantText(c.scalar(S("SELECT FOpenDate FROM MMClient WHERE FNo = 'M001'"))).left(10), S("2020-01-02"));
    EXPECT_EQ(variantText(c.scalar(S("SELECT FFax FROM MMClient WHERE FNo = 'M001'"))), S(" 88 "));
    EXPECT_EQ(variantText(c.scalar(S("SELECT FAddress FROM MMClient WHERE FNo = 'M001'"))), S("人民路1号  "));
    EXPECT_EQ(variantText(c.scalar(S("SELECT FName || '|' || FSex FROM MMClient WHERE FNo = 'M001'"))), S("张三|女"));
}

// The boxes stand in one frame, the function flags in a second frame below it; the buttons are
// outside both, at the bottom right.
TEST_P(MemberEditor, TheBoxesAndTheFlagsStandInFramesOfTheirOwn)
{
    MemberEditArgs args;
    FrmCardEdit f(args);
    show(f);
    auto frameOf = [&f](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != &f; p = p->parentWidget())
            if (auto* frame = qobject_cast<QGroupBox*>(p)) return frame;
        return static_cast<QGroupBox*>(nullptr);
    };
    QGroupBox* boxes = frameOf(f.field(0));
    QGroupBox* flags = frameOf(f.findChild<QCheckBox*>(S("chkField_0")));
    ASSERT_TRUE(boxes);
    ASSERT_TRUE(flags);
    EXPECT_NE(boxes, flags);
    EXPECT_EQ(frameOf(f.field(7)), boxes);
    EXPECT_EQ(frameOf(f.findChild<QCheckBox*>(S("chkField_5"))), flags);
    EXPECT_GE(flags->geometry().top(), boxes->geometry().bottom());
    for (const char* b : {"Cmd_1", "Cmd_0"}) EXPECT_FALSE(frameOf(f.findChild<QPushButton*>(S(b)))) << b;
}

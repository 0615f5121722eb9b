/*
 * Drives the card password dialog in its three modes, changing a password, confirming one and
 * picking a card, against the fixture's cards. The argument struct carries both request and
 * answer: Mode goes in as the wanted mode and comes back as OK, CANCEL, TRUE, FALSE or ERROR. Most
 * tests hand open() a lambda that works the controls, with the message texts expected in the order
 * they appear. What was written is read back from MMCard and checked with VerifyCardPassword,
 * since the column holds a hash.
 */
#include "aisconnection.h"
#include "carddata.h"
#include "cardfixture.h"
#include "cardswipe.h"
#include "dialogscript.h"
#include "frmcardpassword.h"
#include "params.h"
#include "passwords.h"
#include "uiseam.h"

#include <QCoreApplication>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

// The script lives only while open() runs, so script_ is valid only inside the drive lambda, while
// shown keeps the messages for checks made afterwards.
class CardPasswordDialog : public test::CardFixture {
protected:
    void TearDown() override
    {
        // The swipe test installs a clock that captures one of its locals by reference. That local
        // is gone by now, so the clock must be emptied before a later test can call it.
        SetSwipeClock({});
        CardFixture::TearDown();
    }

    // Opens the dialog as its openers do; `drive` works the controls while the boxes expected show
    // the texts given. Returns the answer.
    QString open(CardPasswordArgs& args, std::function<void(QDialog&)> drive, const QStringList& boxes = {})
    {
        test::DialogScript script;
        script_ = &script;
        script.form([&](QDialog& d) {
            drive(d);
            return d.result();
        });
        // A part of the text is enough: the failed update below is listed by its first line only,
        // though its box shows two.
        for (const QString& text : boxes) script.message(text);
        {
            // The inner block destroys the dialog before the script is asked whether it is
            // finished. The answer survives because args belongs to the caller.
            frmCardPassWord form(args);
            ui::OpenFormModal(form, args.Mode);
        }
        EXPECT_TRUE(script.finished());
        shown = script.shownMessages;
        script_ = nullptr;
        return args.Mode;
    }
    // Lets a drive lambda tell at which step a message came; outside open() the pointer is null.
    qsizetype shownSoFar() const { return script_->shownMessages.size(); }

    test::DialogScript* script_ = nullptr;
    QList<ui::MessageRequest> shown;

    // Gives the stored hash, not the clear password, so compare it through VerifyCardPassword.
    QString cardPassword(const QString& no)
    {
        return stored(QStringLiteral("SELECT FPassWord FROM MMCard WHERE FCardNo = ?"), {no});
    }
};

TEST_P(CardPasswordDialog, ChangeNeedsTheRight)
{
    G().OperatorRights = QStringLiteral("KXG=T");
    // open() does not fit here, as it queues a dialog that must appear. The refusal comes instead
    // of the dialog, so only a message is scripted.
    test::DialogScript script;
    script.message(QStringLiteral("您无“会员修改密码”权限！"));
    CardPasswordArgs args{CardPasswordMode::Change};
    frmCardPassWord form(args);
    EXPECT_FALSE(ui::OpenFormModal(form, args.Mode));
    // ERROR tells a dialog that was refused from one the user dismissed, which answers CANCEL.
    EXPECT_EQ(args.Mode, QStringLiteral("ERROR"));
    EXPECT_EQ(script.shownMessages.value(0).title, QStringLiteral("会员修改密码"));
    EXPECT_TRUE(script.finished());
}

TEST_P(CardPasswordDialog, ChangesThePasswordAfterItsChecks)
{
    CardPasswordArgs args{CardPasswordMode::Change};
    const QString answer = open(args, [&](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("12345"));
        enter(d, "txtCardNo");
        EXPECT_EQ(box(d, "txtCardNo")->text(), QStringLiteral("0000012345"));
        type(d, "txtField_1", QStringLiteral("ABC"));  // case counts
        enter(d, "txtField_1");
        EXPECT_EQ(box(d, "txtField_1")->text(), QString());
        type(d, "txtField_1", QStringLiteral(" abc "));  // outer blanks do not
        enter(d, "txtField_1");
        type(d, "txtField_2", QStringLiteral("new1"));
        enter(d, "txtField_2");
        type(d, "txtField_3", QStringLiteral("new2"));
        enter(d, "txtField_3");
        // Enter on a confirmation that differs from the new password shows the message and empties
        // the box.
        EXPECT_EQ(box(d, "txtField_3")->text(), QString());
        // Typed without Enter this time, so the mismatch is still there when OK is clicked.
        type(d, "txtField_3", QStringLiteral("new2"));
        click(d, "cmdOK");  // the mismatch is checked again at OK; nothing written
        EXPECT_TRUE(VerifyCardPassword(QStringLiteral("abc"), cardPassword(QStringLiteral("0000012345"))));
        type(d, "txtField_3", QStringLiteral("new1"));
        click(d, "cmdOK");
    }, {QStringLiteral("原密码核对错误！"), QStringLiteral("确认核对错误！"), QStringLiteral("新密码核对错误！"),
        QStringLiteral("密码更新成功！")});
    EXPECT_EQ(answer, QStringLiteral("OK"));
    const QString hash = cardPassword(QStringLiteral("0000012345"));
    EXPECT_FALSE(hash.contains(QStringLiteral("new1")));
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("new1"), hash));
    // Index 3 is the fourth message, the success one, after the three refusals.
    EXPECT_EQ(shown.value(3).title, QStringLiteral("修改会员密码"));
}

// OK checks the old password again: a wrong one that never left its box changes nothing.
TEST_P(CardPasswordDialog, OkChecksTheOldPasswordAgain)
{
    CardPasswordArgs args{CardPasswordMode::Change};
    EXPECT_EQ(open(args, [&](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("12345"));
        enter(d, "txtCardNo");
        box(d, "txtField_1")->setText(QStringLiteral("wrong"));
        box(d, "txtField_2")->setText(QStringLiteral("new1"));
        box(d, "txtField_3")->setText(QStringLiteral("new1"));
        click(d, "cmdOK");
        // The refused OK leaves the dialog open, so it has to be rejected to end the modal run,
        // which gives CANCEL.
        d.reject();
    }, {QStringLiteral("原密码核对错误！")}), QStringLiteral("CANCEL"));
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("abc"), cardPassword(QStringLiteral("0000012345"))));
}

TEST_P(CardPasswordDialog, ChangeOfAStoppedCardWithoutPasswordToNone)
{
    CardPasswordArgs args{CardPasswordMode::Change};
    EXPECT_EQ(open(args, [&](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("77"));
        enter(d, "txtCardNo");
        click(d, "cmdOK");  // old, new and confirmation all empty
    }, {QStringLiteral("密码更新成功！")}), QStringLiteral("OK"));
    // Asked through the helper so that the test does not depend on how a blank password is stored.
    EXPECT_TRUE(IsBlankPassword(cardPassword(QStringLiteral("0000000077"))));
}

TEST_P(CardPasswordDialog, OkReadsANumberThatWasNotRead)
{
    // The passwords were checked for one card; the number is then changed to another: OK reads the
    // other card first, as leaving the box does, and then makes its own checks on what the boxes hold.
    CardPasswordArgs args{CardPasswordMode::Change};
    EXPECT_EQ(open(args, [&](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("12345"));
        enter(d, "txtCardNo");
        type(d, "txtField_1", QStringLiteral("abc"));
        type(d, "txtField_2", QStringLiteral("x"));
        type(d, "txtField_3", QStringLiteral("x"));
        type(d, "txtCardNo", QStringLiteral("4444"));
        // This one click gives two messages: the card is refused, which empties the number and
        // password boxes, and OK then finds no card number.
        click(d, "cmdOK");
        EXPECT_EQ(box(d, "txtCardNo")->text(), QString());
        EXPECT_EQ(box(d, "txtField_1")->text(), QString());
        click(d, "cmdOK");
        // A card that reads: its passwords are entered anew, so OK finds the old one wrong.
        type(d, "txtCardNo", QStringLiteral("12345"));
        click(d, "cmdOK");
        EXPECT_EQ(box(d, "txtCardNo")->text(), QStringLiteral("0000012345"));
        // A password changed by another workstation after it was checked here is not overwritten.
        type(d, "txtField_1", QStringLiteral("abc"));
        enter(d, "txtField_1");
        {
            // Written behind the open dialog, after Enter accepted "abc". OK must then report
            // changed card data and leave the other workstation's hash in place.
            AisUse use(false);
            use.connection().exec(QStringLiteral("UPDATE MMCard SET FPassWord = ? WHERE FCardNo = '0000012345'"),
                                  {HashCardPassword(QStringLiteral("other"))});
        }
        click(d, "cmdOK");
        d.reject();
    }, {QStringLiteral("此卡没有初始化！"), QStringLiteral("会员卡号为空！"), QStringLiteral("会员卡号为空！"),
        QStringLiteral("原密码核对错误！"), QStringLiteral("更新会员卡资料失败！")}), QStringLiteral("CANCEL"));
    EXPECT_EQ(shown.value(4).text, QStringLiteral("更新会员卡资料失败！\r\n会员卡资料已经改变，请重新读卡！"));  // CR LF
    EXPECT_TRUE(VerifyCardPassword(QStringLiteral("other"), cardPassword(QStringLiteral("0000012345"))));
}

TEST_P(CardPasswordDialog, ConfirmComparesWithTheStoredPassword)
{
    struct Case { QString stored, typed, answer; };
    const QString hash = HashCardPassword(QStringLiteral("abc"));
    // Outer blanks are ignored and case counts; an empty stored password matches an empty entry,
    // while the hash of an empty one refuses "x".
    const Case cases[] = {{hash, QStringLiteral("  abc "), QStringLiteral("TRUE")},
                          {hash, QStringLiteral("ABC"), QStringLiteral("FALSE")},
                          {QString(), QString(), QStringLiteral("TRUE")},
                          {HashCardPassword(QString()), QStringLiteral("x"), QStringLiteral("FALSE")}};
    for (const Case& k : cases) {
        CardPasswordArgs args{CardPasswordMode::Confirm, k.stored};
        // One wrong entry shows one message and closes the dialog with FALSE; a further try needs
        // a new dialog.
        const QStringList boxes = k.answer == u"FALSE" ? QStringList{QStringLiteral("输入密码错误！")} : QStringList{};
        EXPECT_EQ(open(args, [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("核对密码"));
            type(d, "txtField_0", k.typed);
            enter(d, "txtField_0");
        }, boxes), k.answer) << k.typed.toStdString();
    }
    CardPasswordArgs args{CardPasswordMode::Confirm, hash};
    EXPECT_EQ(open(args, [&](QDialog& d) { QTest::keyClick(box(d, "txtField_0"), Qt::Key_Escape); }),
              QStringLiteral("CANCEL"));
}

TEST_P(CardPasswordDialog, GetCardReturnsTheCardAndItsMember)
{
    CardPasswordArgs args{CardPasswordMode::GetCard};
    EXPECT_EQ(open(args, [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("指定会员卡号"));
        click(d, "cmdOK");
        type(d, "txtCardNo", QStringLiteral("99"));
        enter(d, "txtCardNo");
        EXPECT_EQ(box(d, "txtCardNo")->text(), QString());
        type(d, "txtCardNo", QStringLiteral("5"));
        click(d, "cmdOK");  // read as leaving the box does: no such card, then an empty box; the dialog stays
        // A refused OK must not touch Mode, which still holds the request until the dialog is
        // answered.
        EXPECT_EQ(args.Mode, CardPasswordMode::GetCard);
        type(d, "txtCardNo", QStringLiteral("12345"));
        click(d, "cmdOK");
    }, {QStringLiteral("会员卡号为空！"), QStringLiteral("此卡已经初始化但没有销售！"), QStringLiteral("此卡没有初始化！"),
        QStringLiteral("会员卡号为空！")}),
              QStringLiteral("OK"));
    // The picked number comes back in Password, filled with zeros to ten digits: "12345" gives
    // "0000012345".
    EXPECT_EQ(args.Password, QStringLiteral("0000012345"));
    EXPECT_EQ(args.ClientName, QStringLiteral("张三"));
    EXPECT_EQ(args.Sex, QStringLiteral("女"));
    EXPECT_EQ(args.CardType, QStringLiteral("金卡"));
    EXPECT_EQ(salon::GetParam(args.CardInfo, QStringLiteral("FCardNote"), {}, G().ParamSeparator), QStringLiteral("老客户"));
}

TEST_P(CardPasswordDialog, SwipeOnlyTakesKeysWithinOneSecond)
{
    setting(QStringLiteral("读卡规则"), QStringLiteral("只允许刷卡"));
    QTime now(10, 0, 0, 900);
    // The clock reads now by reference, so assigning to now moves the time between keys without
    // waiting.
    SetSwipeClock([&] { return now; });
    CardPasswordArgs args{CardPasswordMode::GetCard, {}, QStringLiteral("会员卡")};
    const QString refused = QStringLiteral("请使用读卡器读取会员卡号！");
    EXPECT_EQ(open(args, [&](QDialog& d) {
        QLineEdit* card = box(d, "txtCardNo");
        EXPECT_EQ(d.windowTitle(), QStringLiteral("会员卡"));
        // The box refuses ordinary editing, yet the swiped digits below still land in it, so they
        // arrive through key handling and not through the box's own input.
        EXPECT_TRUE(card->isReadOnly());
        // A digit typed by hand first is refused.
        QTest::keyClicks(card, QStringLiteral("1"));
        EXPECT_EQ(shownSoFar(), 1);
        EXPECT_EQ(card->text(), QString());
        // ";" at 10:00:00.0 and "?" at 10:00:01.1: refused once the pending keys are handled.
        now = QTime(10, 0, 0, 0);
        QTest::keyClicks(card, QStringLiteral(";0012345"));
        now = QTime(10, 0, 1, 100);
        QTest::keyClicks(card, QStringLiteral("?"));
        // The late "?" is 1.1 seconds after the ";", but its refusal waits for the event loop,
        // hence the count before and after processEvents().
        EXPECT_EQ(shownSoFar(), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(shownSoFar(), 2);
        EXPECT_EQ(card->text(), QString());
        // 10:00:01.9 to 10:00:02.1, across the turn of the second: a swipe; Enter reads it.
        now = QTime(10, 0, 1, 900);
        QTest::keyClicks(card, QStringLiteral(";0012345"));
        now = QTime(10, 0, 2, 100);
        QTest::keyClicks(card, QStringLiteral("?"));
        EXPECT_EQ(card->text(), QStringLiteral("0012345"));
        QTest::keyClick(card, Qt::Key_Return);
        EXPECT_EQ(card->text(), QStringLiteral("0000012345"));
        // The member's data is already in args once the card is read, before OK is clicked.
        EXPECT_EQ(args.ClientName, QStringLiteral("张三"));
        click(d, "cmdOK");
    }, {refused, refused}), QStringLiteral("OK"));
    EXPECT_EQ(args.Password, QStringLiteral("0000012345"));
}

TEST_P(CardPasswordDialog, KeyboardEntryDropsTheReaderCharacters)
{
    CardPasswordArgs args{CardPasswordMode::GetCard};
    open(args, [&](QDialog& d) {
        // Without the swipe-only rule typed digits are accepted, and the ";" and "?" that frame a
        // swipe are left out.
        QTest::keyClicks(box(d, "txtCardNo"), QStringLiteral(";12345?"));
        EXPECT_EQ(box(d, "txtCardNo")->text(), QStringLiteral("12345"));
        d.reject();
    });
}

// TEST_P bodies run only once their suite is instantiated with parameters, so the suite must be
// named here.
SALON_ENGINE_TESTS(CardPasswordDialog);

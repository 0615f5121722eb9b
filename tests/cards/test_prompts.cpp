/*
 * Drives the operator-password, card-password and card-number prompts with scripted keystrokes,
 * then checks their results and what they leave in their arguments. The answers go into a
 * DialogScript before the prompt is called, because the prompt does not return until its dialogs
 * are over. The script also records the forms shown, so a test can tell how many dialogs appeared
 * and which.
 */
#include "cardfixture.h"
#include "dialogscript.h"
#include "installation.h"
#include "installer.h"
#include "passwords.h"
#include "prompts.h"

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {

// Answers each password dialog with the next entry (std::nullopt: Esc).
void answerDialogs(test::DialogScript& script, const QList<std::optional<QString>>& entries)
{
    // Forms and messages are queued in the order they must appear. For w1, w2, right that is form,
    // message, form, message, form: a wrong entry brings an error before the next try, while Esc
    // and the right password bring none.
    for (const auto& entry : entries) {
        // The entry is copied into the handler, which runs only later, when the prompt opens its
        // dialog.
        script.form([entry](QDialog& d) {
            QLineEdit* box = d.findChild<QLineEdit*>(QStringLiteral("txtField_0"));
            if (!entry) QTest::keyClick(box, Qt::Key_Escape);
            else {
                QTest::keyClicks(box, *entry);
                QTest::keyClick(box, Qt::Key_Return);
            }
            return d.result();
        });
        if (entry && *entry != u"right") script.message(QStringLiteral("输入密码错误！"));
    }
}

} // namespace

TEST(Prompts, PasswordsGetThreeTries)
{
    QTemporaryDir home;
    setInstallationFolder(home.path());
    ASSERT_EQ(Installer::createPosConfig(home.path(), PosConfigOptions()), QString());
    const QString stored = HashPassword(QStringLiteral("right"));
    struct Case { QList<std::optional<QString>> entries; bool result; };
    const Case cases[] = {
        {{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("right")}, true},
        {{QStringLiteral("w1"), QStringLiteral("w2"), QStringLiteral("w3")}, false},  // no fourth dialog
        {{std::nullopt}, false},
    };
    for (const Case& k : cases) {
        // Both prompts get the same answers; card 0 is the operator's, card 1 the card's, told
        // apart by the form name.
        for (int card = 0; card < 2; ++card) {
            test::DialogScript script;
            answerDialogs(script, k.entries);
            const bool result = card ? ConfirmCardPassword(stored) : ConfirmOperatorPassword(stored, QStringLiteral("记帐"));
            EXPECT_EQ(result, k.result) << card;
            EXPECT_TRUE(script.finished());
            // Three wrong entries must show exactly three dialogs, and Esc must end the prompt
            // after one.
            EXPECT_EQ(script.shownForms.size(), k.entries.size());
            EXPECT_EQ(script.shownForms.value(0), card ? QStringLiteral("frmCardPassWord") : QStringLiteral("frmPassWord"));
        }
    }
}

class PromptCard : public test::CardFixture {};

TEST_P(PromptCard, ReturnsTheAcceptedCardOnly)
{
    // Recognisable values, so that a cancelled prompt which wrote to any of the five arguments
    // would be noticed.
    QString no = QStringLiteral("n"), name = QStringLiteral("a"), sex = QStringLiteral("s"), cardType = QStringLiteral("t"),
            info = QStringLiteral("i");
    {
        test::DialogScript script;
        script.form([](QDialog& d) {
            type(d, "txtCardNo", QStringLiteral("12345"));
            enter(d, "txtCardNo");
            d.reject();
            return d.result();
        });
        EXPECT_FALSE(PromptCardNumber(no, name, sex, cardType, info));
        EXPECT_EQ(QStringList({no, name, sex, cardType, info}), QStringList({"n", "a", "s", "t", "i"}));
    }
    setting(QStringLiteral("FCardLen"), 6);
    no.clear();
    name.clear();
    test::DialogScript script;
    script.form([](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("77"));
        enter(d, "txtCardNo");
        click(d, "cmdOK");
        // The refused OK does not accept the dialog, so the handler has to end it itself.
        d.reject();
        return d.result();
    });
    // Six digits: the card 0000000077 is not found as 000077; the box is emptied.
    script.message(QStringLiteral("此卡没有初始化！")).message(QStringLiteral("会员卡号为空！"));
    EXPECT_FALSE(PromptCardNumber(no, name, sex, cardType, info));
    EXPECT_TRUE(script.finished());

    // With ten digits the same entry 77 is filled with zeros to 0000000077, which is found.
    setting(QStringLiteral("FCardLen"), 10);
    test::DialogScript accepted;
    accepted.form([](QDialog& d) {
        type(d, "txtCardNo", QStringLiteral("77"));
        enter(d, "txtCardNo");
        click(d, "cmdOK");
        return d.result();
    });
    EXPECT_TRUE(PromptCardNumber(no, name, sex, cardType, info));
    EXPECT_EQ(no, QStringLiteral("0000000077"));
    EXPECT_EQ(name, QStringLiteral("张三"));
    EXPECT_EQ(cardType, QStringLiteral("金卡"));
}

SALON_ENGINE_TESTS(PromptCard);

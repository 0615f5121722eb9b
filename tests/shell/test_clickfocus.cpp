// A click puts the cursor where it was clicked in the record dialog, also when the box it leaves was
// edited: leaving a changed box checks it, but only Enter moves on to the next box. The password
// dialog's boxes go on as Enter does however a changed box is left.
#include "../masterdata/recorddialogfixture.h"
#include "frmpassword.h"
#include "passwords.h"

#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

// Clicks a widget as the mouse does and lets the deferred checks of the box left run.
void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

class ClickFocus : public RecordDialogFixture {};

// The operator's record: a name typed, then a click on the password box; what is typed next is the
// password, never the extension number the Enter move of the name box would lead to.
TEST_P(ClickFocus, RecordDialogKeepsTheClickedBox)
{
    RecordDialogArgs a = args(QStringLiteral("GY_SYSTEM"), RecordDialogMode::Add);
    open(a, [&](dlgSet_Dlg& d) {
        type(d, 0, QStringLiteral("07"));
        click(d.box(1));
        EXPECT_EQ(focused(), d.box(1));
        keys(d.box(1), QStringLiteral("李四"));
        auto* password = d.findChild<QLineEdit*>(QStringLiteral("txtPassword_0"));
        click(password);
        EXPECT_EQ(focused(), password);
        QTest::keyClicks(focused(), QStringLiteral("pw"));
        EXPECT_EQ(password->text(), QStringLiteral("pw"));
        EXPECT_EQ(d.box(2)->text(), QString()) << "the password went into 分机号码";
        // a box further down, clicked after an edit, takes the typing too
        click(d.box(4));
        QTest::keyClicks(focused(), QStringLiteral("88"));
        EXPECT_EQ(d.box(4)->text(), QStringLiteral("88"));
    });
    EXPECT_EQ(a.value(1), QStringLiteral("李四"));
    EXPECT_EQ(a.value(4), QStringLiteral("88"));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pw"), a.value(12)));
}

// The password dialog: the new password typed with spaces, then a click back into the old
// password's box; the new password's box is trimmed and the cursor goes on to the confirmation.
// A box left unchanged lets the click stand.
TEST_P(ClickFocus, PasswordDialogMovesOnFromAChangedBox)
{
    PasswordArgs args;
    args.Mode = PasswordMode::ChangeOperator;
    DialogScript script;
    script.form([&](QDialog& d) {
        d.show();
        QApplication::setActiveWindow(&d);
        QCoreApplication::processEvents();
        auto* old = d.findChild<QLineEdit*>(QStringLiteral("txtField_1"));
        auto* newBox = d.findChild<QLineEdit*>(QStringLiteral("txtField_2"));
        auto* confirm = d.findChild<QLineEdit*>(QStringLiteral("txtField_3"));
        click(newBox);
        QTest::keyClicks(newBox, QStringLiteral(" abc "));
        click(old);
        EXPECT_EQ(QApplication::focusWidget(), confirm);
        EXPECT_EQ(newBox->text(), QStringLiteral("abc"));
        click(old);
        EXPECT_EQ(QApplication::focusWidget(), old);
        d.reject();
        return d.result();
    });
    frmPassWord form(args);
    ui::OpenFormModal(form, args.Mode);
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(ClickFocus);

// Enter on a focused button presses it, the key pressed on the window as a person presses it.
#include "boardfixture.h"
#include "deskcommands.h"
#include "deskdialog.h"
#include "deskfixture.h"
#include "dialogscript.h"
#include "dlgposset.h"
#include "enginetest.h"
#include "formdriving.h"
#include "globals.h"

#include <QPushButton>
#include <QTest>

using namespace salon;
using namespace salon::test;

namespace {

// Presses a key on the window that holds the focus, through the window system's path.
void pressOnWindow(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
    QCoreApplication::processEvents();
}

} // namespace

class EnterButtons : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅")});
    }
};

// The add-line dialog: the item typed, Tab onto 增加[＋], Enter adds the line; Tab on to 取消,
// Enter cancels.
TEST_P(EnterButtons, EnterOnTheLineDialogsButtons)
{
    DialogScript s;
    for (const bool add : {true, false}) {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = QStringLiteral("#001");
        s.form([add](QDialog& dialog) {
            auto& d = test::as<DlgPosSet>(dialog);
            ShowActive(d);
            TypeEnter(d.box(AddField::Code), QStringLiteral("S001"));
            QPushButton* target = add ? d.okButton() : d.findChild<QPushButton*>(QStringLiteral("Cmd_1"));
            target->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(target->hasFocus());
            pressOnWindow(d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << target->text().toStdString() << " was not pressed by Enter";
            d.hide();
            return d.result();
        });
        EXPECT_EQ(AskDeskDialog(), add ? QStringLiteral("OK") : QStringLiteral("CANCEL"));
        if (add) {
            EXPECT_EQ(DeskValue(AddField::Code), QStringLiteral("S001"));
        }
    }
    EXPECT_TRUE(s.finished());
}

// The one-field prompts whose OK is the default button are confirmed by Enter in their box; the
// cancel-registration prompt is confirmed from its reason.
TEST_P(EnterButtons, EnterConfirmsThePromptsWhoseOkIsTheDefault)
{
    G().DeskWord = QStringLiteral("手牌");
    DialogScript s;
    const struct {
        const char* kind;
        int field;
        const char* typed;
    } kinds[] = {{"定位顾客", 0, "#001"}, {"刷新间隔", 0, "30"}, {"退客原因", 1, "走错"}};
    for (const auto& k : kinds) {
        ResetDeskDialogArgs(QStringLiteral("修改"), QString::fromUtf8(k.kind));
        if (QString::fromUtf8(k.kind) == u"退客原因") DeskValue(0) = QStringLiteral("#001");
        s.form([&k](QDialog& dialog) {
            auto& d = test::as<DlgPosSet>(dialog);
            ShowActive(d);
            if (QString::fromUtf8(k.kind) == u"定位顾客") {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("快速通道定位手牌"));
            }
            TypedInto(d.box(k.field), QString::fromUtf8(k.typed));
            pressOnWindow(d, Qt::Key_Return);
            EXPECT_FALSE(d.isVisible()) << k.kind << ": Enter did not confirm";
            d.hide();
            return d.result();
        });
        EXPECT_EQ(AskDeskDialog(), QStringLiteral("OK")) << k.kind;
        EXPECT_EQ(DeskValue(k.field), QString::fromUtf8(k.typed)) << k.kind;
    }
    EXPECT_TRUE(s.finished());
}

SALON_ENGINE_TESTS(EnterButtons);

#include "dialogscript.h"
#include "uiseam.h"

#include <QDialog>
#include <gtest/gtest-spi.h>

using namespace salon;

TEST(DialogSeam, ScriptAnswersInTurnAndCatchesTheUnexpected)
{
    {
        test::DialogScript script;
        script.message(QStringLiteral("确认"), ui::Answer::No).input(QStringLiteral("typed"));
        EXPECT_FALSE(ui::AskYesNo(QStringLiteral("是否确认退出本系统？"), QStringLiteral("退出")));
        EXPECT_EQ(ui::InputBox(QStringLiteral("输入")).value_or(QString()), QStringLiteral("typed"));
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("退出"));
    }
    EXPECT_NONFATAL_FAILURE(
        {
            test::DialogScript script;
            ui::ShowInfo(QStringLiteral("surprise"));
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE({ test::DialogScript script; script.message(QStringLiteral("never")); }, "never shown");

    // A form whose load wrote "ERROR" is not shown; another is shown through the seam.
    test::DialogScript script;
    script.form([](QDialog& d) { return QDialog::Accepted; });
    QDialog d;
    EXPECT_FALSE(ui::OpenFormModal(d, QStringLiteral("ERROR")));
    EXPECT_TRUE(ui::OpenFormModal(d, QString()));
}

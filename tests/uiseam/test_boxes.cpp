#include "boxes.h"
#include "dialogscript.h"

#include <gtest/gtest.h>

using namespace salon;

// Without the Qt dialogs (a program that links no forms) a box answers its default button, and an
// input or file dialog is cancelled, rather than waiting for a person.
TEST(Boxes, WithoutAProgramHandlerTheDefaultButtonAnswers)
{
    ui::HandlerScope none(nullptr);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("x"), ui::Buttons::YesNo, ui::Icon::Question, {}, 2), ui::Answer::No);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("x"), ui::Buttons::AbortRetryIgnore, ui::Icon::None, {}, 3), ui::Answer::Ignore);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("x"), ui::Buttons::OkCancel, ui::Icon::None, {}, 9), ui::Answer::Ok);
    EXPECT_TRUE(ui::AskYesNo(QStringLiteral("x")));
    EXPECT_FALSE(ui::InputBox(QStringLiteral("x")).has_value());
    EXPECT_FALSE(ui::SaveFileName(QStringLiteral("x"), {}, {}).has_value());
}

// A scope's handler answers while it lives, and the one before it comes back.
TEST(Boxes, ScopesNest)
{
    test::DialogScript outer;
    outer.message(QStringLiteral("outer"), ui::Answer::No);
    {
        test::DialogScript inner;
        inner.message(QStringLiteral("inner"), ui::Answer::Yes);
        EXPECT_TRUE(ui::AskYesNo(QStringLiteral("inner")));
    }
    EXPECT_FALSE(ui::AskYesNo(QStringLiteral("outer")));
}

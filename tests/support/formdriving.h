#pragma once
// Driving a form's real controls in tests: showing it as the active window, typing into a box.
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace salon::test {

// Shows a form and makes it the active window, so that focus moves can be checked.
inline void ShowActive(QDialog& d)
{
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
}

// Types into a box (replacing its text) and presses Enter.
inline void TypeEnter(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    if (text.isEmpty()) box->del();
    else QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace salon::test

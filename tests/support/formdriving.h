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

// Types keys into an emptied box as a person would and answers what the box then holds.
inline QString TypedInto(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    box->del();
    for (const QChar ch : keys) {  // Chinese characters too, each a key press carrying it
        const Qt::Key key = ch.unicode() < 128 ? Qt::Key(ch.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, box, key, QString(ch), Qt::NoModifier);
    }
    return box->text();
}

// Twenty Chinese characters: forty bytes in the ANSI code page.
inline QString LongChineseText() { return QString(20, QChar(0x4E2D)); }

} // namespace salon::test

#pragma once
// Driving a form's real controls in tests: showing it as the active window, typing into a box,
// taking the form a script step expects.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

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

// Clicks a period button and chooses from the menu it pops up, by keys as a person does: the
// period `code`, or 全部 for 0.
inline void ChoosePeriodThrough(QAbstractButton* button, int code)
{
    QTimer::singleShot(0, [code] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) {
            if (!a->menu()) {
                if (a->data().toInt() != code) continue;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
            for (QAction* p : a->menu()->actions()) {
                if (p->data().toInt() != code) continue;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Right);
                auto* year = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!year || year == menu) break;
                year->setActiveAction(p);
                QTest::keyClick(year, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "the period menu offers no period " << code;
        menu->close();
    });
    button->click();
}

// Twenty Chinese characters: forty bytes in the ANSI code page.
inline QString LongChineseText() { return QString(20, QChar(0x4E2D)); }

// The form a script step expects. A form of another class fails the test with both class names and
// ends the step, instead of an unexplained std::bad_cast.
template <class Form>
Form& as(QDialog& dialog)
{
    if (auto* form = dynamic_cast<Form*>(&dialog)) return *form;
    const std::string text = std::string("the script expected the form ") + Form::staticMetaObject.className()
                           + " but " + dialog.metaObject()->className() + " (\"" + dialog.windowTitle().toStdString()
                           + "\") was shown";
    ADD_FAILURE() << text;
    throw std::runtime_error(text);
}

} // namespace salon::test

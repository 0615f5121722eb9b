/*
 * Keeps the keyboard order as two dynamic properties on each widget, so controls need no subclass.
 * A move starts from the widget FocusCodeControl finds. FollowFocusCodes then reads one property,
 * chosen by direction, and hands the code to FocusControlByCode, whose non-null result means
 * "passed over, go on from here".
 */
#include "focuscodes.h"

#include "uiseam.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace salon::billform {

namespace {
const char* kNext = "nextCode";
const char* kPrev = "prevCode";
} // namespace

void SetFocusCodes(QWidget* control, int next, int prev)
{
    control->setProperty(kNext, next);
    control->setProperty(kPrev, prev);
}

QWidget* FocusCodeControl(QWidget* form, QObject* object)
{
    // Climbs because focus may sit in an inner widget, such as the line edit of an editable combo;
    // the form itself is never returned.
    for (QObject* o = object; o && o != form; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->property(kNext).isValid()) return w;
    return nullptr;
}

QWidget* FocusControlByCode(QWidget* form, int code, int noControlFrom, bool selectText)
{
    if (code >= noControlFrom) {
        ui::MsgBox(QStringLiteral("不存在该控件种类!"));
        return nullptr;
    }
    QString name;
    // The range picks the array and the remainder the index: 503 gives Combo_3.
    if (code >= 0 && code <= 99) name = QStringLiteral("txtField_") + QString::number(code);
    else if (code >= 100 && code <= 199) name = QStringLiteral("txtDetail_") + QString::number(code - 100);
    else if (code >= 200 && code <= 299) name = QStringLiteral("txtPassword_") + QString::number(code - 200);
    else if (code >= 300 && code <= 399) name = QStringLiteral("txtCard_") + QString::number(code - 300);
    else if (code >= 400 && code <= 499) name = QStringLiteral("txtGoods_") + QString::number(code - 400);
    else if (code >= 500 && code <= 599) name = QStringLiteral("Combo_") + QString::number(code - 500);
    else if (code >= 600 && code <= 699) name = QStringLiteral("DBCombo_") + QString::number(code - 600);
    else if (code >= 700 && code <= 799) name = QStringLiteral("Cmd_") + QString::number(code - 700);
    else if (code >= 800 && code <= 899) name = QStringLiteral("chkField_") + QString::number(code - 800);
    if (name.isEmpty()) return nullptr;
    QWidget* w = form->findChild<QWidget*>(name);
    if (!w) return nullptr;
    // isVisibleTo ignores whether the form itself is shown yet, so this also works before it
    // opens.
    if (!w->isVisibleTo(form) || !w->isEnabled()) return w;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(w); box && selectText) box->setSelection(0, box->text().trimmed().size());
    return nullptr;
}

void FollowFocusCodes(QWidget* form, QWidget* control, const QString& direction, int noControlFrom, bool selectText)
{
    const char* prop = direction == u"UP" ? kPrev : kNext;
    if (!control || !control->property(prop).isValid()) return;
    int code = control->property(prop).toInt();
    // The limit ends a ring of hidden controls that lead to each other; focus then stays put.
    for (int hop = 0; hop < 100; ++hop) {
        if (code == -1) return;
        QWidget* passed = FocusControlByCode(form, code, noControlFrom, selectText);
        if (!passed) return;
        // A passed control without codes reads as 0, so the walk goes on to txtField_0.
        code = passed->property(prop).toInt();
    }
}

bool NoKeyModifiers(const QKeyEvent* key)
{
    // Other modifiers, such as the keypad's, do not count.
    return !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace salon::billform

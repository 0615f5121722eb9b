#include "enterkeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace salon {
namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QLineEdit* box, std::function<void()> handler, LeaveMove leave)
        : QObject(box), box_(box), handler_(std::move(handler)), leave_(leave)
    {
        connect(box, &QLineEdit::textEdited, this, [this] { changed = true; });
        box->installEventFilter(this);
    }

    bool changed = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
            run();
            return true;
        }
        if (event->type() == QEvent::FocusOut && changed) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, [this] {
                    if (changed) runOnLeave();
                });
        }
        return false;
    }

private:
    // Leaving a box runs its handler too. With KeepClicked the cursor stays where the person put it
    // (a click on another box): the handler's own move to the next box is for Enter only. A handler
    // that refuses the text and brings the cursor back to the box keeps it there. With FollowHandler
    // the handler's move stands, except for a press on a button.
    //
    // The box is left by a press on a button whose release has not come yet: the handler's move takes
    // the focus from the button, which lets go of the press; the button is pressed again once it has
    // the focus back, so the release still clicks it.
    void runOnLeave()
    {
        QPointer<QWidget> target = QApplication::focusWidget();
        const auto* pressedButton = qobject_cast<QAbstractButton*>(target.data());
        const bool pressed = pressedButton && pressedButton->isDown();
        run();
        if (leave_ == LeaveMove::FollowHandler && !pressed) return;
        QWidget* now = QApplication::focusWidget();
        if (target && target != box_ && now != box_ && now != target && target->isVisible() && target->isEnabled())
            target->setFocus(Qt::MouseFocusReason);
        if (auto* button = qobject_cast<QAbstractButton*>(target.data());
            pressed && button && QApplication::focusWidget() == button && !button->isDown() && QApplication::mouseButtons() & Qt::LeftButton)
            button->setDown(true);
    }

    void run()
    {
        changed = false;
        handler_();
    }

    QLineEdit* box_;
    std::function<void()> handler_;
    LeaveMove leave_;
};

} // namespace

void OnEnterOrLeave(QLineEdit* box, std::function<void()> handler, LeaveMove leave)
{
    new EnterFilter(box, std::move(handler), leave);
}

void ResetChanged(QLineEdit* box)
{
    for (QObject* child : box->children())
        if (auto* f = dynamic_cast<EnterFilter*>(child)) f->changed = false;
}

} // namespace salon

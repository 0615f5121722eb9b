#include "enterkeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace salon {
namespace {

class EnterFilter : public QObject {
public:
    EnterFilter(QLineEdit* box, std::function<void()> handler) : QObject(box), box_(box), handler_(std::move(handler))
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
                    if (changed) run();
                });
        }
        return false;
    }

private:
    void run()
    {
        changed = false;
        handler_();
    }

    QLineEdit* box_;
    std::function<void()> handler_;
};

} // namespace

void OnEnterOrLeave(QLineEdit* box, std::function<void()> handler) { new EnterFilter(box, std::move(handler)); }

void ResetChanged(QLineEdit* box)
{
    for (QObject* child : box->children())
        if (auto* f = dynamic_cast<EnterFilter*>(child)) f->changed = false;
}

} // namespace salon

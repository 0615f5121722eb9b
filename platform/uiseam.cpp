/*
 * Routes message boxes, text prompts, file pickers and modal dialogs through one replaceable
 * handler, and shows a wait sign for as long as a scope lives. The free functions fill in a
 * request, put the default title where none was given and pass it to the current handler, which is
 * the Qt one until a HandlerScope sets another. ShowInfo, AskYesNo and the like go through MsgBox,
 * so a replaced handler sees them too. Handler, title, parent window and wait shower are shared by
 * the whole process without a lock, so use them from the GUI thread.
 */
#include "uiseam.h"

#include <QGuiApplication>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace salon::ui {
namespace {

QString g_defaultTitle;
// Not owned, and nothing here clears it: set it to null before the window is destroyed, or later
// boxes would get a dangling parent.
QWidget* g_parent = nullptr;

class QtHandler final : public Handler {
public:
    Answer message(const MessageRequest& r) override
    {
        QMessageBox box(g_parent);
        box.setWindowTitle(r.title);
        box.setText(r.text);
        switch (r.icon) {
        case Icon::Information: box.setIcon(QMessageBox::Information); break;
        case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
        case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
        case Icon::Question: box.setIcon(QMessageBox::Question); break;
        case Icon::None: break;
        }
        // The order of this list matters twice: defaultButton counts along it, and its last entry
        // is the answer of a box closed without a known button.
        struct B { QMessageBox::StandardButton b; Answer a; QString caption; };
        QList<B> buttons;
        switch (r.buttons) {
        case Buttons::Ok: buttons = {{QMessageBox::Ok, Answer::Ok, QStringLiteral("确定")}}; break;
        case Buttons::OkCancel:
            buttons = {{QMessageBox::Ok, Answer::Ok, QStringLiteral("确定")}, {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::YesNo:
            buttons = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("是(&Y)")}, {QMessageBox::No, Answer::No, QStringLiteral("否(&N)")}};
            break;
        case Buttons::YesNoCancel:
            buttons = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("是(&Y)")},
                       {QMessageBox::No, Answer::No, QStringLiteral("否(&N)")},
                       {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::RetryCancel:
            buttons = {{QMessageBox::Retry, Answer::Retry, QStringLiteral("重试(&R)")}, {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("取消")}};
            break;
        case Buttons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, Answer::Abort, QStringLiteral("中止(&A)")},
                       {QMessageBox::Retry, Answer::Retry, QStringLiteral("重试(&R)")},
                       {QMessageBox::Ignore, Answer::Ignore, QStringLiteral("忽略(&I)")}};
            break;
        }
        QMessageBox::StandardButtons set;
        for (const B& b : buttons) set |= b.b;
        box.setStandardButtons(set);
        for (int i = 0; i < buttons.size(); ++i) {
            // button() finds something here because setStandardButtons has already created the
            // buttons; before that call it would return null.
            box.button(buttons[i].b)->setText(buttons[i].caption);
            // defaultButton counts from 1, so 2 with YesNo makes No the default. A number outside
            // the list leaves the choice to Qt.
            if (i + 1 == r.defaultButton) box.setDefaultButton(buttons[i].b);
        }
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const B& b : buttons)
            if (b.b == clicked) return b.a;
        // Reached when the box was closed without one of the listed buttons: YesNoCancel then
        // answers Cancel, a lone Ok answers Ok.
        return buttons.size() > 1 ? buttons.last().a : buttons.first().a;
    }

    std::optional<QString> input(const InputRequest& r) override
    {
        bool ok = false;
        const QString s = QInputDialog::getText(g_parent, r.title, r.prompt,
                                                r.password ? QLineEdit::Password : QLineEdit::Normal, r.defaultText, &ok);
        // Cancel gives nullopt, while an empty text confirmed with OK comes back as an empty
        // string; callers can tell the two apart.
        if (!ok) return std::nullopt;
        return s;
    }

    int form(QDialog& dialog) override { return dialog.exec(); }

    std::optional<QString> saveFileName(const QString& title, const QString& proposedName, const QString& filter) override
    {
        // The dialog does not ask before an existing file is chosen, so a caller that minds
        // overwriting has to ask for itself.
        const QString s = QFileDialog::getSaveFileName(g_parent, title, proposedName, filter, nullptr, QFileDialog::DontConfirmOverwrite);
        if (s.isEmpty()) return std::nullopt;
        return s;
    }

    std::optional<QString> openFileName(const QString& title, const QString& proposedName, const QString& filter) override
    {
        const QString s = QFileDialog::getOpenFileName(g_parent, title, proposedName, filter);
        if (s.isEmpty()) return std::nullopt;
        return s;
    }
};

QtHandler g_qt;
Handler* g_handler = &g_qt;

QString resolveTitle(const QString& title) { return title.isEmpty() ? g_defaultTitle : title; }

} // namespace

// A null handler selects the Qt one. The handler is not owned and must outlive the scope.
HandlerScope::HandlerScope(Handler* handler) : previous_(g_handler) { g_handler = handler ? handler : &g_qt; }
// Puts back what was current at construction, so nested scopes must end in the reverse order of
// their start.
HandlerScope::~HandlerScope() { g_handler = previous_; }

void setDefaultTitle(const QString& title) { g_defaultTitle = title; }
QString defaultTitle() { return g_defaultTitle; }
void setParentWindow(QWidget* parent) { g_parent = parent; }

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton)
{
    MessageRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = resolveTitle(title);
    r.defaultButton = defaultButton;
    return g_handler->message(r);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool password)
{
    InputRequest r;
    r.prompt = prompt;
    r.title = resolveTitle(title);
    r.defaultText = defaultText;
    r.password = password;
    return g_handler->input(r);
}

int ShowModal(QDialog& dialog) { return g_handler->form(dialog); }

namespace {
WaitShower& waitShower()
{
    // Built on first use, so the shower can be set even from another file's static initialiser.
    static WaitShower shower;
    return shower;
}
} // namespace

void setWaitShower(WaitShower shower) { waitShower() = std::move(shower); }

WaitScope::WaitScope(const QString& text)
{
    if (waitShower()) {
        close_ = waitShower()(text);
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The way to close is fixed together with the way to open. Qt stacks override cursors, so one
    // restore has to match one set, even if a shower is installed in between.
    close_ = [] { QGuiApplication::restoreOverrideCursor(); };
}

WaitScope::~WaitScope()
{
    // A shower may hand back an empty function when there is nothing to close.
    if (close_) close_();
}

std::optional<QString> SaveFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    return g_handler->saveFileName(resolveTitle(title), proposedName, filter);
}

std::optional<QString> OpenFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    return g_handler->openFileName(resolveTitle(title), proposedName, filter);
}

void ShowInfo(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Information, title); }
void ShowWarning(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Warning, title); }
void ShowCritical(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Critical, title); }

bool AskYesNo(const QString& text, const QString& title, bool defaultNo)
{
    // No stands second in the YesNo list, hence 2. Any answer other than Yes counts as no.
    return MsgBox(text, Buttons::YesNo, Icon::Question, title, defaultNo ? 2 : 1) == Answer::Yes;
}

bool OpenFormModal(QDialog& dialog, const QString& resultAfterLoad)
{
    // A form whose loading ended in "ERROR" is not shown. True means that it was shown, not that
    // the user accepted it.
    if (resultAfterLoad == u"ERROR") return false;
    ShowModal(dialog);
    return true;
}

} // namespace salon::ui

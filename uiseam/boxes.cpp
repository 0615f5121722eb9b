/*
 * Packs each box call into a request and passes it to whichever handler answers at that moment: a
 * scope's if one is set, else the program's. Titles are resolved on the way, so a handler gets the
 * default title in place of an empty one. The handler pointers, default title and wait shower are
 * state shared by the whole process.
 */
#include "boxes.h"

#include <QList>
#include <QtGlobal>

namespace salon::ui {
namespace {

// Where no program handler is installed (a command-line program): the box's text goes to the log
// and its default button answers; an input or file dialog is cancelled; no form is shown.
class NoPersonHandler final : public Handler {
public:
    Answer message(const MessageRequest& r) override
    {
        qWarning("%s: %s", qUtf8Printable(r.title), qUtf8Printable(r.text));
        QList<Answer> answers;
        // Answers are listed in the order defaultButton counts them. Each Buttons value has a
        // case, so the list is not empty when first() is taken below.
        switch (r.buttons) {
        case Buttons::Ok: answers = {Answer::Ok}; break;
        case Buttons::OkCancel: answers = {Answer::Ok, Answer::Cancel}; break;
        case Buttons::YesNo: answers = {Answer::Yes, Answer::No}; break;
        case Buttons::YesNoCancel: answers = {Answer::Yes, Answer::No, Answer::Cancel}; break;
        case Buttons::RetryCancel: answers = {Answer::Retry, Answer::Cancel}; break;
        case Buttons::AbortRetryIgnore: answers = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
        }
        // defaultButton counts from 1: YesNo with 2 gives index 1, No. OkCancel with 9 gives index
        // 8, past the end, so the first answer, Ok, is used.
        const int i = r.defaultButton - 1;
        return i >= 0 && i < answers.size() ? answers[i] : answers.first();
    }
    std::optional<QString> input(const InputRequest&) override { return std::nullopt; }
    int form(QDialog&) override { return 0; }
};

QString g_defaultTitle;
NoPersonHandler g_noPerson;
// Set by constant initialisation, before any static initialiser runs, so a handler that another
// file installs during startup is not overwritten.
Handler* g_program = &g_noPerson;
Handler* g_handler = nullptr;  // a scope's handler; nullptr: the program's

QString resolveTitle(const QString& title) { return title.isEmpty() ? g_defaultTitle : title; }

} // namespace

// Saves the old handler before replacing it and does not own the new one. Scopes must end in
// reverse order; nullptr hides an outer scope's handler too.
HandlerScope::HandlerScope(Handler* handler) : previous_(g_handler) { g_handler = handler; }
HandlerScope::~HandlerScope() { g_handler = previous_; }

// Null brings back the handler that shows nothing, so g_program stays non-null, as
// currentHandler() needs.
void setProgramHandler(Handler* handler) { g_program = handler ? handler : &g_noPerson; }
Handler& currentHandler() { return g_handler ? *g_handler : *g_program; }

void setDefaultTitle(const QString& title) { g_defaultTitle = title; }
QString defaultTitle() { return g_defaultTitle; }

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton)
{
    MessageRequest r;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    r.title = resolveTitle(title);
    r.defaultButton = defaultButton;
    return currentHandler().message(r);
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool password,
                                std::optional<QPoint> topLeft)
{
    InputRequest r;
    r.prompt = prompt;
    r.title = resolveTitle(title);
    r.defaultText = defaultText;
    r.password = password;
    r.topLeft = topLeft;
    return currentHandler().input(r);
}

std::optional<QString> SaveFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    return currentHandler().saveFileName(resolveTitle(title), proposedName, filter);
}

std::optional<QString> OpenFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    return currentHandler().openFileName(resolveTitle(title), proposedName, filter);
}

void ShowInfo(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Information, title); }
void ShowWarning(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Warning, title); }
void ShowCritical(const QString& text, const QString& title) { MsgBox(text, Buttons::Ok, Icon::Critical, title); }

namespace {
// Built on first use, so it is ready even for a call from another file's static initialiser.
WaitShower& waitShower()
{
    static WaitShower shower;
    return shower;
}
} // namespace

void setWaitShower(WaitShower shower) { waitShower() = std::move(shower); }

// An installed shower wins even over a scope's handler. The choice is made once: close_ keeps the
// matching closer if either changes meanwhile.
WaitScope::WaitScope(const QString& text) : close_(waitShower() ? waitShower()(text) : currentHandler().busy()) {}

WaitScope::~WaitScope()
{
    // busy() may return an empty function, and calling that would throw out of the destructor.
    if (close_) close_();
}

bool AskYesNo(const QString& text, const QString& title, bool defaultNo)
{
    // No is the second YesNo answer, hence 2. Any answer but Yes counts as false.
    return MsgBox(text, Buttons::YesNo, Icon::Question, title, defaultNo ? 2 : 1) == Answer::Yes;
}

} // namespace salon::ui

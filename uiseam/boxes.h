#pragma once
// The boxes of the dialog seam: message boxes, input boxes and the file dialogs, asked through
// whichever handler answers them. Nothing here shows a window: the programs install the Qt
// dialogs (uiseam.h), tests a DialogScript, so rules may ask a person without linking the widgets.
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>

class QDialog;

namespace salon::ui {

enum class Icon { None, Information, Warning, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    QString title;  // already resolved: an empty title is given the program's title
    int defaultButton = 1;
};

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
    bool password = false;
    std::optional<QPoint> topLeft;  // on the screen, in pixels; none: where the platform puts the box
};

// What answers the boxes and shows the modal forms (ShowModal, uiseam.h).
class Handler {
public:
    virtual ~Handler() = default;
    virtual Answer message(const MessageRequest& request) = 0;
    // std::nullopt means the box was cancelled.
    virtual std::optional<QString> input(const InputRequest& request) = 0;
    // Shows a modal form; returns QDialog::Accepted or QDialog::Rejected (or the form's own code).
    virtual int form(QDialog& dialog) = 0;
    // The save-file dialog; std::nullopt means it was cancelled. A handler that shows none cancels.
    virtual std::optional<QString> saveFileName(const QString& title, const QString& proposedName, const QString& filter)
    {
        return std::nullopt;
    }
    // The open-file dialog: only an existing file can be chosen; std::nullopt means cancelled.
    virtual std::optional<QString> openFileName(const QString& title, const QString& proposedName, const QString& filter)
    {
        return std::nullopt;
    }
    // What shows while long work runs where no wait box is installed; returns what ends it.
    virtual std::function<void()> busy() { return {}; }
};

// Installs a handler for the life of the object (tests); the previous one comes back afterwards.
// nullptr installs the program's own (the Qt dialogs where the program installed them).
class HandlerScope {
public:
    explicit HandlerScope(Handler* handler);
    ~HandlerScope();

private:
    Handler* previous_;
};

// The handler a program answers with when no scope installed another (the Qt dialogs, uiseam.h).
// Without one, a box answers its default button and an input or file dialog is cancelled.
void setProgramHandler(Handler* handler);
// The handler answering now (never nullptr).
Handler& currentHandler();

// The wait box of long work (backup, restore, building a report): shown while a WaitScope lives,
// so it also goes after a failure. The programs install the box; until one is installed the
// program's handler shows what it can (the Qt dialogs' pointer becomes an hourglass). A shower returns what closes its box.
using WaitShower = std::function<std::function<void()>(const QString& text)>;
void setWaitShower(WaitShower shower);
class WaitScope {
public:
    explicit WaitScope(const QString& text);
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    std::function<void()> close_;
};

// The title a box gets when its caller names none (the program's title, or the product name).
void setDefaultTitle(const QString& title);
QString defaultTitle();

Answer MsgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None, const QString& title = {},
              int defaultButton = 1);
std::optional<QString> InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                                bool password = false, std::optional<QPoint> topLeft = std::nullopt);
// The save-file dialog: proposedName may hold a folder; filter is Qt's ("Name (*.ext)").
// Overwriting is not confirmed here: the caller asks its own question. std::nullopt when cancelled.
std::optional<QString> SaveFileName(const QString& title, const QString& proposedName, const QString& filter);
// The open-file dialog: an existing file only. std::nullopt when cancelled.
std::optional<QString> OpenFileName(const QString& title, const QString& proposedName, const QString& filter);

// Shorthands for the usual boxes.
void ShowInfo(const QString& text, const QString& title = {});
void ShowWarning(const QString& text, const QString& title = {});
void ShowCritical(const QString& text, const QString& title = {});
bool AskYesNo(const QString& text, const QString& title = {}, bool defaultNo = false);

} // namespace salon::ui

#pragma once
// Answers the dialog seam in tests: each expected box in turn; a box nobody expected fails the test.
#include "boxes.h"

#ifdef QT_WIDGETS_LIB  // the forms' test programs: the whole seam and the forms' base class
#include "uiseam.h"

#include <QDialog>
#endif
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace salon::test {

// How a shown form is named in shownForms and in failures (the forms' test programs set it).
std::function<QString(QDialog&)>& FormName();

class DialogScript : public ui::Handler {
public:
    DialogScript();
    ~DialogScript() override;

    // The next message box must contain `textPart` (empty: any text); it is answered with `answer`.
    DialogScript& message(const QString& textPart, ui::Answer answer = ui::Answer::Ok);
    // The next input box is answered with `text` (std::nullopt: cancelled).
    DialogScript& input(std::optional<QString> text);
    // The next modal form is handed to `handler`, which drives its controls and returns its result.
    DialogScript& form(std::function<int(QDialog&)> handler);
    // The next save-file dialog is answered with `fileName` (std::nullopt: cancelled).
    DialogScript& saveFile(std::optional<QString> fileName);
    // The next open-file dialog is answered with `fileName` (std::nullopt: cancelled).
    DialogScript& openFile(std::optional<QString> fileName);

    // Everything shown so far.
    QList<ui::MessageRequest> shownMessages;
    QList<ui::InputRequest> shownInputs;
    QStringList shownForms;  // object names or class names of the forms
    QStringList shownFileDialogs;  // "title|proposed name|filter" of each file dialog ("open:" before an open-file one)
    bool finished() const { return steps_.isEmpty(); }

    ui::Answer message(const ui::MessageRequest& request) override;
    std::optional<QString> input(const ui::InputRequest& request) override;
    int form(QDialog& dialog) override;
    std::optional<QString> saveFileName(const QString& title, const QString& proposedName, const QString& filter) override;
    std::optional<QString> openFileName(const QString& title, const QString& proposedName, const QString& filter) override;

private:
    struct Step {
        enum Kind { Message, Input, Form, SaveFile, OpenFile } kind;
        QString textPart;
        ui::Answer answer = ui::Answer::Ok;
        std::optional<QString> inputText;
        std::function<int(QDialog&)> formHandler;
    };
    QList<Step> steps_;
    ui::HandlerScope scope_;
};

} // namespace salon::test

/*
 * Plays the person at the dialogs: the building methods append expected steps to one queue, and
 * the overrides compare the kind of a shown box with the step in front. A match takes that step
 * off and gives its answer. A mismatch fails the test, returns the cancelled result and leaves the
 * step queued. Each box is recorded before the comparison, so the shown lists hold unexpected ones
 * too.
 */
#include "dialogscript.h"

#include <gtest/gtest.h>

namespace salon::test {

// Handed out by reference so that a program can assign its own naming function, which then holds
// for the whole process.
std::function<QString(QDialog&)>& FormName()
{
    // The forms' test programs name a form by its object or class name; an engine program shows none.
    static std::function<QString(QDialog&)> name = [](QDialog&) { return QStringLiteral("form"); };
    return name;
}

DialogScript::DialogScript() : scope_(this) {}

// Fails the test for each step still queued when the script goes out of scope, including one left
// behind by a box of the wrong kind.
DialogScript::~DialogScript()
{
    for (const Step& s : steps_)
        ADD_FAILURE() << "expected dialog never shown: " << (s.kind == Step::Message ? "message " : s.kind == Step::Input ? "input " : s.kind == Step::Form ? "form " : s.kind == Step::SaveFile ? "save-file " : "open-file ")
                      << s.textPart.toStdString();
}

DialogScript& DialogScript::message(const QString& textPart, ui::Answer answer)
{
    Step s{Step::Message, textPart, answer, std::nullopt, {}};
    steps_.append(s);
    return *this;
}

DialogScript& DialogScript::input(std::optional<QString> text)
{
    Step s{Step::Input, QString(), ui::Answer::Ok, text, {}};
    steps_.append(s);
    return *this;
}

DialogScript& DialogScript::form(std::function<int(QDialog&)> handler)
{
    Step s{Step::Form, QString(), ui::Answer::Ok, std::nullopt, std::move(handler)};
    steps_.append(s);
    return *this;
}

DialogScript& DialogScript::saveFile(std::optional<QString> fileName)
{
    Step s{Step::SaveFile, QString(), ui::Answer::Ok, fileName, {}};
    steps_.append(s);
    return *this;
}

DialogScript& DialogScript::openFile(std::optional<QString> fileName)
{
    Step s{Step::OpenFile, QString(), ui::Answer::Ok, fileName, {}};
    steps_.append(s);
    return *this;
}

ui::Answer DialogScript::message(const ui::MessageRequest& r)
{
    shownMessages.append(r);
    if (steps_.isEmpty() || steps_.first().kind != Step::Message) {
        ADD_FAILURE() << "unexpected message box: [" << r.title.toStdString() << "] " << r.text.toStdString();
        return ui::Answer::Cancel;
    }
    // The step is used up even if the text differs: the expectation below is not fatal, so the
    // caller still gets the scripted answer.
    const Step s = steps_.takeFirst();
    EXPECT_TRUE(r.text.contains(s.textPart)) << "message box \"" << r.text.toStdString() << "\" lacks \""
                                             << s.textPart.toStdString() << "\"";
    return s.answer;
}

std::optional<QString> DialogScript::input(const ui::InputRequest& r)
{
    shownInputs << r;
    if (steps_.isEmpty() || steps_.first().kind != Step::Input) {
        ADD_FAILURE() << "unexpected input box: " << r.prompt.toStdString();
        return std::nullopt;
    }
    return steps_.takeFirst().inputText;
}

int DialogScript::form(QDialog& dialog)
{
    shownForms << FormName()(dialog);
    if (steps_.isEmpty() || steps_.first().kind != Step::Form) {
        ADD_FAILURE() << "unexpected modal form: " << shownForms.last().toStdString();
        return 0;  // rejected
    }
    // Taken off the queue before the handler runs, because boxes the handler brings up must meet
    // the following steps. With form(h).message("saved"), a message shown inside h finds the
    // Message step in front.
    const Step s = steps_.takeFirst();
    return s.formHandler(dialog);
}

std::optional<QString> DialogScript::saveFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    shownFileDialogs << title + u'|' + proposedName + u'|' + filter;
    if (steps_.isEmpty() || steps_.first().kind != Step::SaveFile) {
        ADD_FAILURE() << "unexpected save-file dialog: " << title.toStdString();
        return std::nullopt;
    }
    return steps_.takeFirst().inputText;
}

std::optional<QString> DialogScript::openFileName(const QString& title, const QString& proposedName, const QString& filter)
{
    shownFileDialogs << QStringLiteral("open:") + title + u'|' + proposedName + u'|' + filter;
    if (steps_.isEmpty() || steps_.first().kind != Step::OpenFile) {
        ADD_FAILURE() << "unexpected open-file dialog: " << title.toStdString();
        return std::nullopt;
    }
    return steps_.takeFirst().inputText;
}

} // namespace salon::test

#pragma once
// The back office's command dispatcher: every menu item, toolbar button, navigation-page button and
// reminder hands it a command word, and it opens the form doing the work or acts on the main window.
//
// Forms are connected to their words through a registry: the code that builds a form registers a
// handler for its word. A word of the dispatcher whose form is not connected yet is refused with a
// message; a word that is not the dispatcher's is ignored.
#include "frmpassword.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace salon {

// One word of the dispatcher's tables.
struct CommandWord {
    QString word;       // exactly as sent (blanks and U+3000 count)
    QString canonical;  // the word its handler is registered under ("备    份" → "备份")
    QString form;       // the form that does the work; empty for an action of the main window
    QString right;      // the right the dispatcher tests itself; empty: the form tests its own
};

// Every word of the dispatcher, in table order.
const QVector<CommandWord>& CommandWords();
// The entry a word sent finds (nullptr: the dispatcher ignores it).
const CommandWord* FindCommandWord(const QString& word);

// Opens the word's form (or carries out the action). `parameter` is the report id of "报表中心".
// Returns the form's exit word ("OK", "CANCEL", "ERROR" …) or "" where there is none; the
// dispatcher reads it after "启用帐套".
using CommandHandler = std::function<QString(const QString& parameter)>;

// Connects a word (or its alias) to its handler, replacing an earlier one.
void RegisterCommand(const QString& word, CommandHandler handler);
// Disconnects a word; the handlers built in come back with RestoreBuiltInCommands.
void UnregisterCommand(const QString& word);
void RestoreBuiltInCommands();
// Leaves only the handlers built in (tests).
void ResetCommandRegistry();
bool IsCommandConnected(const QString& word);
// The canonical words that are connected / not yet connected, in table order.
QStringList ConnectedCommands();
QStringList UnconnectedCommands();

// The word a command stands for: the text before its first "(".
QString ReduceCommandWord(const QString& command);

enum class DispatchOutcome {
    Ignored,      // not a word of the dispatcher: nothing shown
    Refused,      // the dispatcher's own right test or question stopped it
    NotProvided,  // the word's form is not connected yet: a message said so
    Done,
};

// Carries out one command (the main window's subGNs).
DispatchOutcome DispatchCommand(const QString& command, const QString& parameter = {});

// The refusal of a word whose form is not connected yet.
QString NotProvidedText(const QString& word);

// The report id of "报表中心": the number at the start of the parameter, as text ("0" when none).
QString ReportIdParameter(const QString& parameter);

// The parameter record of the password dialog as the dispatcher opens it.
PasswordArgs& PasswordArgsRecord();

} // namespace salon

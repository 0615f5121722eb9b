#pragma once
// How a list window tells the outcome of an add or an edit, and what it does next. Each window
// gives its own table of replies (icon, title, the next step); the telling itself is one.
#include "boxes.h"
#include "mdtables.h"

#include <QString>
#include <initializer_list>

namespace salon {

enum class AfterSave {
    Saved,         // the row was written: the window takes it into its grid
    Again,         // the record dialog again, with what it holds
    AgainAsTyped,  // the record dialog again, with the values as typed before the save
    Stop,          // the command ends
};

struct OutcomeReply {
    SaveOutcome outcome;
    ui::Icon icon;
    QString title;
    AfterSave next;
    QString text = {};  // the box's text; empty: the result's own message (no box when that is empty)
};

// Shows the box of the first reply naming the result's outcome and answers its next step. A saved
// result shows nothing; an outcome no reply names shows its message critical under `otherTitle` and
// stops.
AfterSave TellSaveOutcome(const SaveResult& r, std::initializer_list<OutcomeReply> replies, const QString& otherTitle);

} // namespace salon

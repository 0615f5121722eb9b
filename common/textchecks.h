#pragma once
// Texts a save is about to store, checked before anything is written, alike on both engines: one
// engine would cut or keep what the other refuses (a text longer than its column, a NUL, a lone
// UTF-16 surrogate). Every save that stores typed text asks here first and shows the answer, which
// names the field and says why.
#include "db.h"

#include <QList>
#include <QString>
#include <optional>

namespace salon {

// One text to store: its column in the table, the field's caption as the form shows it, the text.
struct TextToStore {
    QString column;
    QString caption;
    QString text;
};

struct TextRefused {
    int index = -1;   // the refused text's place in the list given
    QString message;  // "［caption］" and the reason
};

// The first text of `texts` that `table` cannot store alike on both engines, or nullopt when every
// one can. Sizes are the declared sizes of the column dictionary; a column without one (a memo, a
// number, a name the table lacks) is checked for NUL and lone surrogates only.
std::optional<TextRefused> RefuseUnstorableText(Connection& c, const QString& table, const QList<TextToStore>& texts);

} // namespace salon

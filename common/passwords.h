#pragma once
// Password storage: every password (operators, the administrator, the system passwords, cards)
// is kept as a salted one-way hash and never in a readable form. A blank password is stored as
// the installation's marker value InitialPasswordCipher.
#include <QString>

namespace salon {

// The stored form of a typed password: the marker for "", else a salted hash.
QString HashPassword(const QString& plain);
// True when the typed password matches the stored form: "" matches the marker; any other entry
// matches its hash. An empty stored value matches nothing.
bool VerifyPassword(const QString& typed, const QString& stored);
// True when the stored value means "no password".
bool IsBlankPassword(const QString& stored);

} // namespace salon

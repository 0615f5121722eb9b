#pragma once
// Parameter lines ("key=value" lines joined by CR LF), parameter strings ("key=value" items joined
// by a separator the caller gives) and rights strings ("CODE=T" items joined by ",").
#include <QList>
#include <QString>
#include <QStringList>

namespace salon {

// The key's value in a parameter-lines text, or `def` when the key is absent.
QString GetParamLine(const QString& text, const QString& key, const QString& def);
// The parameter-lines text with the key set to the value (appended when absent).
QString SetParamLine(const QString& text, const QString& key, const QString& value);

// The key's value in a parameter string, or `def` when the key is absent.
QString GetParam(const QString& text, const QString& key, const QString& def, const QString& separator);
// The parameter string with the key set to the value (appended when absent).
QString SetParam(const QString& text, const QString& key, const QString& value, const QString& separator);
// GetParam; an empty separator stands for ParamSeparator.
QString GetParamDefaultSep(const QString& text, const QString& key, const QString& def, const QString& separator);

// Splits by the separator (exact characters). Returns the number of segments; `out` holds an empty
// entry 0 and segments 1..count. A text of blanks only has no segment.
int SplitText(const QString& text, QStringList& out, const QString& separator);

// Splits "key=value" items. Layout "值": rows 0 (keys, upper case) and 1 (values); layout "类型,值":
// rows 0 (keys), 1 (the type letter right after "=") and 2 (the value from the third character after
// "="). Each row has columns 0..count; column 0 and the columns of items without "=" stay empty.
// Returns the number of items, those without "=" included.
int SplitKeyValues(const QString& text, QList<QStringList>& out, const QString& separator, const QString& layout);

// True when the rights string grants the code: an item "CODE=T" or "ALL=T".
bool HasRight(const QString& code, const QString& rights);
// The refusal text of a missing right: 您无“name”权限！
QString NoRightText(const QString& rightName);

} // namespace salon

/*
 * Looks up the declared size of each column once, then stops at the first refused text, so the
 * caller gets one reason and its index.
 */
#include "textchecks.h"

#include "catalog.h"

#include <QHash>

namespace salon {

std::optional<TextRefused> RefuseUnstorableText(Connection& c, const QString& table, const QList<TextToStore>& texts)
{
    // A name not found yields size 0.
    QHash<QString, int> sizes;
    for (const ColumnType& column : tableColumns(c, table)) sizes.insert(column.name.toUpper(), column.size);
    for (int i = 0; i < texts.size(); ++i) {
        const TextToStore& t = texts[i];
        const QString why = TextRefusal(t.text, sizes.value(t.column.toUpper()));
        if (!why.isEmpty()) return TextRefused{i, QStringLiteral("［") + t.caption + QStringLiteral("］") + why};
    }
    return std::nullopt;
}

} // namespace salon

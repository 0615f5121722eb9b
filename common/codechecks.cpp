/*
 * Looks up the given codes one after another, each in the table of its kind, and stops at the
 * first without a row, answering with its refusal.
 */
#include "codechecks.h"

namespace salon {
namespace {

struct CodeTable {
    const char* table;
    const char* column;
    const char* missing;
};

// The table and column are this list's own, never a text from outside.
const CodeTable& tableOf(CodeKind kind)
{
    // Indexed by the value of CodeKind: the rows must keep the order of the enum, and a new kind
    // needs its row at the same place.
    static const CodeTable tables[] = {
        {"MMCust", "FNo", "没有此供应商！"},       {"MMClient", "FNo", "没有此客户！"},
        {"MMDept", "FNo", "没有此部门！"},         {"MMStorage", "FStorageNo", "没有此仓库！"},
        {"MMEmployee", "FNo", "此员工不存在！"},   {"MMEmployee", "FName", "此员工不存在！"},
        {"ICGoods_Stock", "FIncode", "此商品编码不存在！"},
    };
    return tables[int(kind)];
}

} // namespace

QString RefuseUnknownCodes(Connection& c, const QList<CodeToCheck>& codes)
{
    for (const CodeToCheck& code : codes) {
        // Trimming serves only this test; the code is looked up as given.
        if (code.code.trimmed().isEmpty()) continue;
        const CodeTable& t = tableOf(code.kind);
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(QString::fromLatin1(t.table), QString::fromLatin1(t.column));
        if (c.scalar(sql, {code.code}).toInt() == 0)
            return code.missing.isEmpty() ? QString::fromUtf8(t.missing) : code.missing;
    }
    return {};
}

} // namespace salon

/*
 * Builds one INSERT or UPDATE on MMClient from two parallel lists, column names and bound values,
 * so that both statements share the same columns. The optional block and the key are appended to
 * both lists before the text is joined.
 */
#include "memberrow.h"

#include <QStringList>
#include <QVariantList>

namespace salon::cards {

namespace {
QVariant textOrNull(const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); }
} // namespace

void WriteMemberRow(Connection& c, const MemberRow& m, bool isNew)
{
    // Each value is bound by position, so a column added here needs its value at the same place in
    // the list below.
    QStringList columns{QStringLiteral("FName"), QStringLiteral("FSex"),  QStringLiteral("FTel"),
                        QStringLiteral("FMt"),   QStringLiteral("FMember"), QStringLiteral("FBirthday")};
    QVariantList values{m.name, m.sex, m.tel, m.mobile, m.description, textOrNull(m.birthday)};
    if (m.more) {
        columns << QStringLiteral("FFax") << QStringLiteral("FManager") << QStringLiteral("FType")
                << QStringLiteral("FOpenDate") << QStringLiteral("FAddress") << QStringLiteral("FJZFlag")
                << QStringLiteral("FNote");
        values << m.more->fax << m.more->manager << m.more->type << textOrNull(m.more->openDate) << m.more->address
               << m.more->onAccount << m.more->note;
    }
    if (isNew) {
        columns << QStringLiteral("FNo") << QStringLiteral("FIntroducerNo");
        values << m.no << m.introducerNo;
        c.exec(QStringLiteral("INSERT INTO MMClient (") + columns.join(QStringLiteral(", ")) + QStringLiteral(", FFlag) VALUES (")
                   + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(", 'Y')"),
               values);
    } else {
        // The number goes last because its placeholder, in the WHERE clause, is the last one; it
        // gets no column name.
        values << m.no;
        c.exec(QStringLiteral("UPDATE MMClient SET ") + columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?, FFlag = 'Y' WHERE FNo = ?"),
               values);
    }
}

} // namespace salon::cards

/*
 * Writes login passwords to the two operator tables, always as a hash: RestoreAdministrator()
 * hashes the plain text itself, while StoreOperatorPassword() expects a finished hash.
 */
#include "operators.h"

#include "passwords.h"

namespace salon {

void RestoreAdministrator(Connection& c, const QString& initialPassword)
{
    // The row is inserted without looking first, so two workstations can't both pass a check and
    // then collide; errors other than a duplicate go on to the caller.
    try {
        c.exec(QStringLiteral("INSERT INTO DBUser (FUserName, FUserPassword, FUserLevel, FAttrib, FPOWER) VALUES (?, ?, ?, ?, ?)"),
               {kAdministratorName, HashPassword(initialPassword), QStringLiteral("A"), 1, QStringLiteral("ALL=T")});
    } catch (const DbError& e) {
        if (!e.isUniqueViolation()) throw;  // another workstation has just restored it
    }
}

int StoreOperatorPassword(Connection& c, bool administrator, const QString& who, const QString& storedHash)
{
    return administrator ? c.exec(QStringLiteral("UPDATE DBUser SET FUserPassword = ? WHERE FUserName = ?"), {storedHash, who})
                         : c.exec(QStringLiteral("UPDATE MMEmployee SET 登录密码 = ? WHERE FNo = ?"), {storedHash, who});
}

} // namespace salon

#pragma once
// The operators' login rows: the system administrator (DBUser) and the operators who are employees
// (MMEmployee). Every function runs on the given connection and throws DbError.
#include "db.h"

#include <QString>

namespace salon {

// The system administrator's user name.
inline const QString kAdministratorName = QStringLiteral("ADMIN");

// Puts back a lost administrator row with the installation's initial password (stored hashed) and
// every right. A row another workstation has just put back is no failure.
void RestoreAdministrator(Connection& c, const QString& initialPassword);

// Stores an operator's new password hash: the administrator's (administrator = true) by user name,
// an employee's by employee number. Answers the rows changed (0: no such operator).
int StoreOperatorPassword(Connection& c, bool administrator, const QString& who, const QString& storedHash);

} // namespace salon

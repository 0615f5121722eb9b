#pragma once
// Package deals (套卖): the rows of MMTp and their lines in MMTpDetail. Every change is one short
// transaction; a package's total FTP_HSamt is recomputed from its lines whenever they change.
#include "db.h"
#include "decimal.h"

#include <QString>

namespace salon::rules {

inline const QString PackageEnabled = QStringLiteral("启用");

struct Package {
    QString code;   // FTP_No
    QString name;   // FTP_Name
    QString state;  // FTP_State: "启用" or "" (not in use)
    int order = 0;  // FTP_Order
};

struct PackageLine {
    QString package;  // FTP_No
    QString incode;   // FIncode
    Decimal bellMinutes, price, quantity, amount, technician, waiter;
};

enum class SaveResult { Saved, Duplicate, Missing };

// Inserts a package (FFlag "N"); Duplicate when its code exists (letter case does not count).
SaveResult AddPackage(Connection& c, const Package& p);
// Updates the package whose code was `oldCode`; a new code carries its lines along. linesStep (when
// given) tells whether the failure, if any, came in moving the lines.
SaveResult UpdatePackage(Connection& c, const QString& oldCode, const Package& p, bool* linesStep = nullptr);
// Deletes a package and its lines; a referenced package (FFlag "Y") stays. False when nothing went.
bool DeletePackage(Connection& c, const QString& code);

SaveResult AddPackageLine(Connection& c, const PackageLine& line);
SaveResult UpdatePackageLine(Connection& c, const QString& oldIncode, const PackageLine& line);
bool DeletePackageLine(Connection& c, const QString& package, const QString& incode);

// Swaps the orders of two packages in one statement.
void SwapPackageOrder(Connection& c, const QString& code, const QString& neighbour);
// "启用" becomes "", anything else "启用".
void TogglePackageState(Connection& c, const QString& code);

// The package total: the sum of its line amounts (inside an open transaction of the caller).
void RecomputePackageTotal(Connection& c, const QString& code);

} // namespace salon::rules

#pragma once
// The short lists of master data that several forms offer: each read by one function, in the order
// the master data keeps. They throw DbError; the form says what failed.
#include "db.h"

#include <QStringList>
#include <QVector>
#include <optional>

namespace salon {

// The desk properties (MMDeskProperty), in their order (FSN).
QStringList DeskProperties(Connection& c);
// The goods classes (MMClass1), by their number.
QStringList GoodsClasses(Connection& c);
// The subclasses of a goods class (MMClass2), by their number.
QStringList GoodsSubclasses(Connection& c, const QString& goodsClass);
// The employees' names (MMEmployee), by their number: the salesperson and handler lists.
QStringList EmployeeNames(Connection& c);
// The departments' names (MMDept), by their number.
QStringList DepartmentNames(Connection& c);
// The clients' names (MMClient) and the suppliers' names (MMCust), by their number.
QStringList ClientNames(Connection& c);
QStringList SupplierNames(Connection& c);
// The income types (MMIngatherType) and payout types (MMPayoutType), by name.
QStringList IncomeTypeNames(Connection& c);
QStringList PayoutTypeNames(Connection& c);
// The bill types that have bill words (MMBillGroup), by name.
QStringList BillTypes(Connection& c);

// A code and the name it stands for.
struct CodedName {
    QString code, name;
};
// The goods properties (MMGoodsProperty): number and name, by number.
QVector<CodedName> GoodsProperties(Connection& c);
// The member levels (MMVipLevel): level code and name, by code.
QVector<CodedName> MemberLevels(Connection& c);

struct Warehouse {
    QString no, name;
    bool startup = false;  // the warehouse a new stock bill starts with
};
// The warehouses (MMStorage), by their number.
QVector<Warehouse> Warehouses(Connection& c);
// A warehouse as the lists show it: its number in exactly three characters, "|" and its name.
QString WarehouseListItem(const Warehouse& w);

struct Workstation {
    QString no, name, storageNo;
};
// The workstations (MMPos), by their number.
QVector<Workstation> Workstations(Connection& c);
// The workstation of a number (outer blanks ignored); none when there is no such workstation.
std::optional<Workstation> FindWorkstation(Connection& c, const QString& posNo);

} // namespace salon

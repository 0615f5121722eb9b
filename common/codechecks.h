#pragma once
// Codes a save is about to store, checked against the rows they name: a supplier, member,
// department, warehouse, employee or goods code that has no row is refused before it is booked,
// whatever the form let through. Every save that stores codes asks here, inside its transaction,
// and fails with the answer.
#include "db.h"

#include <QList>
#include <QString>

namespace salon {

enum class CodeKind {
    Supplier,     // MMCust.FNo: "没有此供应商！"
    Client,       // MMClient.FNo: "没有此客户！"
    Department,   // MMDept.FNo: "没有此部门！"
    Warehouse,    // MMStorage.FStorageNo: "没有此仓库！"
    Employee,     // MMEmployee.FNo: "此员工不存在！"
    EmployeeName, // MMEmployee.FName (the stock bills store the person's name): "此员工不存在！"
    Goods,        // ICGoods_Stock.FIncode: "此商品编码不存在！"
};

// One code to store. A blank code names nothing and is not checked; `missing`, when set, replaces
// the kind's refusal (the form's own words for the same thing).
struct CodeToCheck {
    CodeKind kind;
    QString code;
    QString missing = {};
};

// The refusal of the first code of `codes` that has no row, or "" when each has one. Codes are
// compared as the tables compare them (keys without regard to letter case) and always bound.
QString RefuseUnknownCodes(Connection& c, const QList<CodeToCheck>& codes);

} // namespace salon

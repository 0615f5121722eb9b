#pragma once
// The page print of the stock bills: purchase and purchase return, receiving and its return,
// requisition and material return, transfer, stocktaking and price adjustment. The stock bill
// forms call it when the print style of their bill type is "普通".
#include "printer.h"

#include <QString>

namespace salon::print {

// Prints the saved bill of that serial number. billName: "进货单", "进货退货单", "入库单",
// "入库退入单", "领料单", "退料单", "调拨单", "盘点单" or "调价单". Every failure is shown (titled
// "打印单据"); false then.
bool PrintStockBillPage(const QString& billName, int serial, const QString& settingsText, const JobOptions& options = {});

} // namespace salon::print

#pragma once
// The stock bill kinds of purchasing and receiving as their save sees them. The forms' own
// descriptions (labels, columns, lookups) build on these.
#include "stockbillsave.h"

namespace salon {

// 进货单 (+1) or 进货退货单 (-1).
StockBillKind PurchaseKind(int sign);
// 入库单 (+1) or 入库退入单 (-1).
StockBillKind ReceivingKind(int sign);

} // namespace salon

#pragma once
// The stock bill kinds as their saves see them. The forms' own
// descriptions (labels, columns, lookups) build on these.
#include "stockbillsave.h"

namespace salon {

// 进货单 (+1) or 进货退货单 (-1).
StockBillKind PurchaseKind(int sign);
// 入库单 (+1) or 入库退入单 (-1).
StockBillKind ReceivingKind(int sign);
// 调拨单: from one warehouse to another at the goods' average cost.
StockBillKind TransferKind();
// 领料单 (+1: out of the warehouse to a department) or 退料单 (-1: back in).
StockBillKind RequisitionKind(int sign);
// 盘点单 and 调价单 (saved by stocktakingsave.h).
StockBillKind StocktakingKind();
StockBillKind PriceAdjustmentKind();

} // namespace salon

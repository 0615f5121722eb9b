#pragma once
// The stock bill kinds as their saves see them. The forms' own
// descriptions (labels, columns, lookups) build on these.
#include "stockbillsave.h"

namespace salon {

// 进货单 (+1) or 进货退货单 (-1).
StockBillKind PurchaseKind(int sign);
// 入库单 (+1) or 入库退入单 (-1).
StockBillKind ReceivingKind(int sign);
// 盘点单 and 调价单 (saved by stocktakingsave.h).
StockBillKind StocktakingKind();
StockBillKind PriceAdjustmentKind();

} // namespace salon

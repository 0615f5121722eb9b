#pragma once
// The saves of the stocktaking bill (盘点单) and the price-adjustment bill (调价单): one transaction
// each, through the one stock rule (stockposting.h).
//
// A stocktaking books each line's gain (+) or loss (-) and its amount into the bill's warehouse,
// leaving the goods' average unchanged; a goods may stand on several lines. A price adjustment
// gives each goods (once per bill) its new cost as average and last cost and revalues its whole
// stock, in every warehouse, at the quantity the transaction finds. The lines store what they
// showed when they were entered (the cost, quantity and amount of a stocktaking line; the
// quantity, old and new cost and amount of an adjustment line), and the bill's total is their sum.
//
// Lock order: the bill-number counters, the goods rows in ascending code with their warehouse rows,
// then the inserts and the warehouse's mark. Every failure rolls everything back.
#include "billformsave.h"
#include "linebill.h"
#include "db.h"
#include "stockposting.h"

#include <functional>

namespace salon {

// The bill's warehouse in bill.storageNo; bill.columns: FEmployee (the stocktaker) and F审核人.
// Line quantities signed; each line's price is its unit cost and its amount the value it moves.
billform::BillSaveResult SaveStocktakingBill(Connection& c, const StockBill& bill, const StockDecimals& decimals,
                                          const std::function<void(const QString& step)>& onStep = {});

// bill.columns: F审核人. Each line's price is the new cost, its base price the old cost and its
// quantity the stock it showed; the goods are revalued at the stock the transaction finds.
billform::BillSaveResult SavePriceAdjustmentBill(Connection& c, const StockBill& bill, const StockDecimals& decimals,
                                              const std::function<void(const QString& step)>& onStep = {});

} // namespace salon

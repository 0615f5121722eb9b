#pragma once
// The stocktaking bill (库存盘点单) and the price-adjustment bill (库存货品调价单) as kinds of the
// line-editing bill form, their openers, Merolin's command words and the report drill-down.
#include "linebillform.h"

#include <optional>

namespace salon::stock {

// The form's description of 盘点单 or 调价单 by bill name or word; none for another.
std::optional<billform::LineBillKind> StocktakingBillKind(const QString& billNameOrWord);
std::optional<billform::LineBillKind> PriceAdjustmentBillKind(const QString& billNameOrWord);
billform::LineBillKinds StocktakingKinds();
billform::LineBillKinds PriceAdjustmentKinds();

// Opens 盘点单 or 调价单: mode "开单" or "浏览" (a bill of word and number in period).
void OpenStocktakingBill(const QString& billName, const QString& mode, const QString& word = {},
                         const QString& number = {}, const QString& period = {});

// The report tables PANDIAN, PANDIANDETAIL, TIAOJIA and TIAOJIADETAIL open their bills; with
// `commandWords` (the back office) also 库存盘点 and 存货调价 open a new one.
void RegisterStocktakingCommands(bool commandWords);

} // namespace salon::stock

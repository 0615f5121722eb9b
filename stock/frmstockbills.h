#pragma once
// The stock bill kinds of the line-editing bill form: purchase (进货单, 进货退货单), receiving
// (入库单, 入库退入单), transfer (调拨单) and requisition (领料单, 退料单), their openers, the main
// window's command words and the report drill-down.
#include "linebillform.h"
#include "stockbillsave.h"

#include <optional>

namespace salon::stock {

// What every stock bill kind of the form takes from its stock kind: names, tables, sign, amount
// column, the save.
billform::LineBillKind StockLineBillKind(const StockBillKind& kind);
// A kind priced at the goods' average cost, which the goods lookup fills and nobody types.
void CostPriced(billform::LineBillKind& kind);

// The form's description of a kind by bill name or by word; none for a name or word it lacks.
std::optional<billform::LineBillKind> PurchaseBillKind(const QString& billNameOrWord);
std::optional<billform::LineBillKind> ReceivingBillKind(const QString& billNameOrWord);
std::optional<billform::LineBillKind> TransferBillKind(const QString& billNameOrWord);
std::optional<billform::LineBillKind> RequisitionBillKind(const QString& billNameOrWord);
billform::LineBillKinds PurchaseKinds();
billform::LineBillKinds ReceivingKinds();
billform::LineBillKinds TransferKinds();
billform::LineBillKinds RequisitionKinds();
// The kinds of the form that serves a bill name (the receiving kinds for a name of none).
billform::LineBillKinds StockBillKindsOf(const QString& billName);

// Opens a kind's form: mode "开单" or "浏览" (a bill of word and number in period).
void OpenStockBill(const QString& billName, const QString& mode, const QString& word = {}, const QString& number = {},
                   const QString& period = {});

// 进货开单, 进货退货, 商品入库, 仓库调拨, 领料, 退料; the report tables of these bills (JINHUO, RUKU,
// DIAOBO, LING and their detail tables) open their bills.
void RegisterStockBillCommands();

} // namespace salon::stock

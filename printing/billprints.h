#pragma once
// The prints of the single-record cash and card bills: stored-value top-up and deduction (view
// CardAdd), card sale (CardSend), receipt (Gathering), payment (Payment), count-card (CardCntAdd)
// and points (CardMark) bills, other income (InGather) and expense (Payout) bills, each on a page printer or as a 30-column receipt. Every print reads its own bill by its serial number on the
// shared account-set connection and shows its own failures (titled "打印单据"); the result says
// whether the bill went out.
#include "printer.h"

#include <QString>

namespace salon::print {

enum class CashBill { CardAdd, CardSend, Gathering, Payment, CardCntAdd, CardMark, Ingather, Payout };

// A page of one bill.
bool PrintCashBillPage(CashBill bill, int serial, const QString& settingsText, const JobOptions& options = {});
// A receipt of one bill, on back end "L" or "P"; the style ("58mm", "75mm", "120mm") does not
// change the layout.
bool PrintCashBillLine(CashBill bill, int serial, const QString& settingsText, const QString& backEnd,
                       const JobOptions& options = {});

// What a bill form's print command does: by the style DR of the bill type's settings (default
// "58mm") the page print ("普通") or the receipt (in the mode PL), each of the bill's own kind.
// Bill types: "卡充减单", "卡销售单", "收款单", "付款单", "计次充减单", "卡积分单", and "收入单" and
// "支出单" (other income and expenses, view InGather and Payout, default style "普通"); other types
// print nothing and say so.
bool PrintCashBill(const QString& billType, int serial, const QString& settingsText, const JobOptions& options = {});

} // namespace salon::print

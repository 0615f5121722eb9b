#pragma once
// Connects the receipt and payment bill form and the income and expense bill form to the command
// words of the main window (应收帐款单, 挂帐结算单, 应付帐款单, 付款单, 现金付款单, 其他收入, 费用支出;
// the front desk's member menu reaches 挂帐结算单 through its word) and to the report window's
// drill-down of the table keys CAGATHERING, CAPAYMENT, GLINGATHER and GLPAYOUT.
namespace salon::accounts {

void RegisterAccountCommands();

} // namespace salon::accounts

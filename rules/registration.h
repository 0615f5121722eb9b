#pragma once
// Connects the forms of the item sales rules to their command words.
namespace salon::rules {

void RegisterRuleCommands();
// Points the options dialog's rule buttons (储值比例设置, 折扣详细设置) at the per-item rule windows.
void RegisterOptionsRuleForms();

} // namespace salon::rules

#pragma once
// Connects the forms of the item sales rules to their command words.
namespace salon::rules {

void RegisterRuleCommands();

} // namespace salon::rules

/*
 * Hooks the rule windows up to the command dispatcher and to the options dialog through small
 * lambdas that open a window when called.
 */
#include "registration.h"

#include "dispatcher.h"
#include "dlgoptions.h"
#include "frmitemruleset.h"
#include "frmtp.h"
#include "startup.h"

namespace salon::rules {

void RegisterRuleCommands()
{
    // The main window is looked up when the command runs, not at registration. The command's
    // parameter is ignored.
    RegisterCommand(QStringLiteral("套卖设置"), [](const QString&) { return OpenPackageDeals(StartupMainWindow()); });
    RegisterCommand(QStringLiteral("折扣设置"), [](const QString&) { return OpenItemRules(ItemRuleKind::Rebate, StartupMainWindow()); });
}

void RegisterOptionsRuleForms()
{
    OptionsRuleForms& hooks = OptionsRuleFormHooks();
    hooks.consumeAdd = [](QWidget* owner) { OpenItemRules(ItemRuleKind::ConsumeAdd, owner); };
    hooks.rebate = [](QWidget* owner) { OpenItemRules(ItemRuleKind::Rebate, owner); };
}

} // namespace salon::rules

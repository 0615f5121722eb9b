#include "adminforms.h"

#include "dispatcher.h"
#include "dlgoptions.h"
#include "frmrights.h"

namespace salon {

void RegisterAdminCommands(bool backOffice)
{
    RegisterCommand(QStringLiteral("系统设置"), [](const QString&) { return OpenOptionsDialog(QString()); });
    RegisterCommand(QStringLiteral("会员卡设置"), [](const QString&) { return OpenOptionsDialog(QStringLiteral("3")); });
    if (backOffice) RegisterCommand(QStringLiteral("权限设置"), [](const QString&) { return OpenRightsEditor(); });
}

} // namespace salon

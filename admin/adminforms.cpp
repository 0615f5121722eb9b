#include "adminforms.h"

#include "dbtoolargs.h"
#include "dispatcher.h"
#include "dlgdbman.h"
#include "dlgoptions.h"
#include "dlgpowerset.h"

namespace salon {

void RegisterAdminCommands(bool backOffice)
{
    RegisterCommand(QStringLiteral("系统设置"), [](const QString&) { return OpenOptionsDialog(QString()); });
    RegisterCommand(QStringLiteral("会员卡设置"), [](const QString&) { return OpenOptionsDialog(QStringLiteral("3")); });
    if (backOffice) RegisterCommand(QStringLiteral("权限设置"), [](const QString&) { return OpenRightsEditor(); });
    // The database tool of the back office, in both programs, for its three words.
    for (const QString& mode : {kDbToolBackup, kDbToolRestore, kDbToolConnection})
        RegisterCommand(mode, [mode](const QString&) {
            DbToolArgs().Mode = mode;
            OpenDbTool();
            return DbToolArgs().Mode;
        });
}

} // namespace salon

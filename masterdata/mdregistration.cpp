/*
 * Walks the rows of the kind catalogue and registers one handler per command word, which opens the
 * goods list or the general master list by the row's window type, with the active window as owner.
 */
#include "mdregistration.h"

#include "dispatcher.h"
#include "dlggoods.h"
#include "dlgset.h"
#include "kindcatalogue.h"

#include <QApplication>

namespace salon {

namespace {

QWidget* owner() { return QApplication::activeWindow(); }

// Connects a command word to the list window its kind opens.
void connectCommand(const KindRow& row, const KindCommand& command)
{
    // Copied, because the registered handlers run after this call returns.
    const QString kind = row.word, mode = command.mode;
    if (row.window == ListWindowKind::Goods) {
        RegisterCommand(command.word, [kind, mode](const QString&) {
            OpenGoodsList(kind, mode, QString(), QString(), owner());
            return QString();
        });
    } else {
        RegisterCommand(command.word, [kind, mode](const QString&) {
            // A result left by an earlier opening must not pass for this one's.
            MasterListArgsRecord().Result.clear();
            OpenMasterList(kind, mode, owner());
            return QString();
        });
    }
}

} // namespace

void RegisterMasterDataCommands()
{
    RegisterMasterList();
    for (const KindRow& row : KindRows())
        for (const KindCommand& command : row.commands)
            connectCommand(row, command);
}

} // namespace salon

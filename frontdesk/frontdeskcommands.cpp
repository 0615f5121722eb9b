/*
 * Builds the desk board in two ways: as a main window that owns itself, and as a modal view run
 * from a dispatcher word. Both set the shared DeskBoardArgs mode and register the board's commands
 * before the board is constructed and loaded.
 */
#include "frontdeskcommands.h"

#include "deskboardcommands.h"
#include "dispatcher.h"
#include "frmpos.h"
#include "uiseam.h"

namespace salon {

QWidget* CreateFrontDeskMainForm()
{
    DeskBoardArgs().ProgramMode = kFrontMode;
    RegisterDeskBoardCommands();
    auto* board = new FrmPos;
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->load();
    // load() reports failure through the shared Result, so it is read straight after. The board
    // was never shown or closed, so delete-on-close has not freed it.
    if (DeskBoardArgs().Result == u"ERROR") {
        delete board;
        return nullptr;
    }
    board->setWindowState(Qt::WindowMaximized);
    return board;
}

void RegisterFrontDeskCommands()
{
    RegisterCommand(QStringLiteral("前台查看"), [](const QString&) {
        DeskBoardArgs().ProgramMode = kBackMode;
        RegisterDeskBoardCommands();  // the view acts only on its detail report; the board refuses the rest
        FrmPos view;
        view.setWindowModality(Qt::ApplicationModal);
        view.load();
        view.setWindowState(Qt::WindowMaximized);
        ui::OpenFormModal(view, DeskBoardArgs().Result);
        return DeskBoardArgs().Result;
    });
}

} // namespace salon

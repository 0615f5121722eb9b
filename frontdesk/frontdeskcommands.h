#pragma once
// What the front desk gives the two programs: Dessaly's main window, and the back office's live
// view of the board behind its command "前台查看".
class QWidget;

namespace salon {

// Dessaly's main window: the board in the program mode "前台", loaded. nullptr when its loading
// failed (it has said why); start-up then ends the program.
QWidget* CreateFrontDeskMainForm();

// Connects the front desk's words of the back office's dispatcher.
void RegisterFrontDeskCommands();

} // namespace salon

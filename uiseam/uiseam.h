#pragma once
// The one seam through which every message box, input box and modal form is shown: the boxes
// (boxes.h) and the modal forms. In the programs the Qt dialogs answer (UseQtDialogs); in tests a
// DialogScript answers each one in turn.
#include "boxes.h"

class QDialog;
class QWidget;

namespace salon::ui {

// Makes the Qt dialogs the program's handler; every program that links this seam does so as it starts.
void UseQtDialogs();
// The window the boxes are shown over, if any.
void setParentWindow(QWidget* parent);

// Shows a modal form through the seam, at a fixed size unless it has a maximise button, inside the
// work area of the program's main window (below its menu and toolbars) when that window shows.
int ShowModal(QDialog& dialog);
// Gives a form that is not meant to be resized (it has no maximise button) a fixed size, so the
// window manager draws no resize handle along its bottom edge.
void FixDialogSize(QDialog& dialog);
// Moves a form into that work area (nothing when no main window shows).
void PlaceInWorkArea(QDialog& dialog);
// Keeps a window, frame included, inside the available area of its screen: a window that may be
// resized is made smaller where it does not fit, then it is moved in. Maximised and full-screen
// windows are the window manager's. The program does this for every window as it is shown; the modal
// path does it before the form is handed on.
void KeepOnScreen(QWidget& window);
// The width a window needs for its title not to be cut: the title in the window manager's bold
// type beside the frame's icon and buttons.
int TitleWidth(const QString& title);

// The opening protocol of a form with a parameter record: the caller has filled the record and
// built the form (which loads in its constructor or load()); unless the load wrote "ERROR" into the
// record's result field, the form is shown modally. Returns true when it was shown.
bool OpenFormModal(QDialog& dialog, const QString& resultAfterLoad);

} // namespace salon::ui

/*
 * Opens the shared database dialog as its front-desk variant.
 */
#include "dlgdbmanpos.h"

#include "dbtoolargs.h"
#include "uiseam.h"

namespace salon {

dlgDBManPos::dlgDBManPos(QWidget* parent) : dlgDBMan(Variant::FrontDesk, parent) {}

void OpenDbToolPos()
{
    dlgDBManPos dialog;
    // Mode is read after construction, whose load may leave "ERROR".
    ui::OpenFormModal(dialog, DbToolArgs().Mode);
}

} // namespace salon

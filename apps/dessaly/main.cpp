// Dessaly, the front desk.
#include "adminforms.h"
#include "dlgdbmanpos.h"
#include "dlgset.h"
#include "dlgsltjzdesk.h"
#include "frontdeskcommands.h"
#include "frmmarkset.h"
#include "globals.h"
#include "installation.h"
#include "profile.h"
#include "startup.h"

#include <QApplication>

using namespace salon;

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("前台");
    profile.title = QStringLiteral("Lumadesk");
    profile.openConnectionSettings = [] { OpenDbToolPos(); };
    profile.createMainForm = [] { return CreateFrontDeskMainForm(); };
    RegisterAdminCommands(false);
    RegisterStandardsCommands();
    RegisterRecordDialog();
    RegisterCheckoutCommands();
    if (!RunStartup()) return 0;
    return app.exec();
}

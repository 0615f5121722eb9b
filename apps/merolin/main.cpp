// Merolin, the back office.
#include "cardcommands.h"
#include "dispatcher.h"
#include "dlgdbman.h"
#include "frmabout.h"
#include "frmmain.h"
#include "frontdeskcommands.h"
#include "installation.h"
#include "mdregistration.h"
#include "profile.h"
#include "startup.h"
#include "uiseam.h"

#include <QApplication>

using namespace salon;

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("后台");
    profile.title = QStringLiteral("Lumaire");
    profile.openConnectionSettings = [] { OpenDbTool(); };
    profile.createMainForm = []() -> QWidget* {
        auto* main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->load();
        return main;
    };
    RegisterCommand(QStringLiteral("关于"), [](const QString&) {
        frmAbout about(StartupMainWindow());
        ui::ShowModal(about);
        return QString();
    });
    cards::RegisterCardCommands();
    RegisterMasterDataCommands();
    RegisterFrontDeskCommands();
    if (!RunStartup()) return 0;
    return app.exec();
}

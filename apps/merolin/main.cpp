// Merolin, the back office.
#include "installation.h"
#include "programs.h"
#include "startup.h"

#include <QApplication>

using namespace salon;

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    LoadQtTranslations(app);
    // The profile and commands are set up before RunStartup, which may then end the program
    // without an event loop.
    SetUpBackOffice();
    if (!RunStartup()) return StartupFailed() ? 1 : 0;
    return app.exec();
}

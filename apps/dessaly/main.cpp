// Dessaly, the front desk.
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
    SetUpFrontDesk();
    // A false from RunStartup ends the program before the event loop, with 1 only if
    // StartupFailed().
    if (!RunStartup()) return StartupFailed() ? 1 : 0;
    return app.exec();
}

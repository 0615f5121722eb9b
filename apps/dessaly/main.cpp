// Dessaly, the front desk.
#include "dlgdbmanpos.h"
#include "globals.h"
#include "installation.h"
#include "profile.h"
#include "startup.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

using namespace salon;

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    ProgramProfile& profile = Profile();
    profile.role = QStringLiteral("前台");
    profile.title = QStringLiteral("Lumadesk");
    profile.openConnectionSettings = [] { OpenDbToolPos(); };
    profile.createMainForm = []() -> QWidget* {
        // The front-desk board takes this place once it is built.
        auto* w = new QMainWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setWindowTitle(G().ProductName);
        auto* note = new QLabel(QStringLiteral("前台营业台尚未完成。"), w);
        note->setAlignment(Qt::AlignCenter);
        w->setCentralWidget(note);
        w->resize(1024, 700);
        return w;
    };
    if (!RunStartup()) return StartupFailed() ? 1 : 0;
    return app.exec();
}

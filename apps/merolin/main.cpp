// Merolin, the back office.
#include "aisconnection.h"
#include "globals.h"
#include "installation.h"
#include "posconfig.h"
#include "uiseam.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

using namespace salon;

int main(int argc, char** argv)
{
    takeHomeOption(argc, argv);
    QApplication app(argc, argv);
    InitProgramValues(QStringLiteral("后台"));
    ui::setDefaultTitle(QStringLiteral("Lumaire"));
    QString error;
    if (!LoadPosSet(&error)) {
        ui::ShowCritical(QStringLiteral("读取工作站设置失败！\r\n") + error, G().ProductName);
        return 1;
    }
    AisUse use(true);
    if (!use.ok()) return 1;
    QMainWindow w;
    w.setWindowTitle(G().ProductName + QStringLiteral(" - Lumaire"));
    w.setCentralWidget(new QLabel(QStringLiteral("帐套：") + AisConnectionInfo().describe()));
    w.resize(800, 600);
    w.show();
    return app.exec();
}

// The main of the forms' test programs: a QApplication on the offscreen platform.
#include "testrun.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pictures are taken on a desktop's screen (1600 x 1000), not on the offscreen platform's small
    // default one, so that every window shows at the size it has at a salon's desk.
    QTemporaryDir screenDir;
    if (!qEnvironmentVariableIsEmpty("SALON_SCREENSHOTS") && qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile config(screenDir.filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens":[{"name":"desk","x":0,"y":0,"width":1600,"height":1000,)"
                         R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
    }
    const salon::test::UserSettingsApart userSettings;
    QApplication app(argc, argv);
    salon::test::FormName() = [](QDialog& d) {
        return d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
    };
    return salon::test::RunTests(argc, argv);
}

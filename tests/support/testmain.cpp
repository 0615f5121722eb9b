// The main of the forms' test programs: a QApplication on the offscreen platform.
#include "testrun.h"

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const salon::test::UserSettingsApart userSettings;
    QApplication app(argc, argv);
    salon::test::FormName() = [](QDialog& d) {
        return d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
    };
    return salon::test::RunTests(argc, argv);
}

// The main of the engine's test program: no windows, so no GUI application.
#include "testrun.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    const salon::test::UserSettingsApart userSettings;
    QCoreApplication app(argc, argv);
    return salon::test::RunTests(argc, argv);
}

#pragma once
// What each program gives the shared start-up: its role, its title and the two pieces that differ
// between the programs (the main window, and the database tool for the connection settings).
#include <QString>
#include <functional>

class QWidget;

namespace salon {

struct ProgramProfile {
    QString role;   // "后台" (Merolin) or "前台" (Dessaly)
    QString title;  // "Lumaire" or "Lumadesk": the title of boxes that name none
    // Creates and loads the main window (MainForm). Returns nullptr when the window reported
    // "ERROR" while loading (it has shown its own message); start-up then ends the program.
    std::function<QWidget*()> createMainForm;
    // Loads and shows the program's database tool in its connection-settings mode. Answers the
    // word the tool ended with: "ERROR" when the settings were not completed.
    std::function<QString()> openConnectionSettings;
};

// The profile of the running program, set by its main() before start-up runs.
ProgramProfile& Profile();

} // namespace salon

#pragma once
// What makes each program what it is, apart from its entry point: the profile and every command
// it connects. The entry points call these before the start-up; tests call them to check that
// every command word a program offers reaches a handler.
class QCoreApplication;

namespace salon {

// Merolin, the back office.
void SetUpBackOffice();
// Dessaly, the front desk.
void SetUpFrontDesk();

// Qt's own dialogs (print, file, colour) and buttons in Chinese, from the system's Qt translations.
// Returns whether the translation was found.
bool LoadQtTranslations(QCoreApplication& app);

} // namespace salon

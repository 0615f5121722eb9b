/*
 * Keeps two program-wide form pointers, null until set. Setting one only stores it; nothing here
 * deletes a form.
 */
#include "mainform.h"

namespace salon {

namespace {
MainFormInterface* mainForm = nullptr;
NavigationFormInterface* navigationForm = nullptr;
} // namespace

MainFormInterface* MainForm() { return mainForm; }
void SetMainForm(MainFormInterface* form) { mainForm = form; }
NavigationFormInterface* NavigationForm() { return navigationForm; }
void SetNavigationForm(NavigationFormInterface* form) { navigationForm = form; }

} // namespace salon

#pragma once
// The forms the program keeps one instance of, reached by other parts through a program-wide
// pointer. A caller tests the pointer first and skips the call when it is not set.
#include <QString>

namespace salon {

// The back-office main window (frmMain implements it).
class MainFormInterface {
public:
    virtual ~MainFormInterface() = default;
    // Closes every child window and the account set; false when a child refuses or the close fails.
    virtual bool CloseAis() = 0;
    // Makes the account set with the given caption and database name the open one.
    virtual bool OpenAis(const QString& aisCaption, const QString& aisDatabaseName) = 0;
    // Rebuilds the report-centre items of the 功能 menu from ReportSchemes.
    virtual void DefRefresh() = 0;
    // Hands a command word (a caption or a button key) to the dispatcher; `parameter` carries the
    // report id of "报表中心".
    virtual void subGNs(const QString& command, const QString& parameter = {}) = 0;
};

// The business navigation page (FrmMainFace implements it).
class NavigationFormInterface {
public:
    virtual ~NavigationFormInterface() = default;
    // Lays the current group out again.
    virtual void DefRefresh() = 0;
    // Reads the report lists of the page's report area afresh.
    virtual void LoadOUTINI_MainFace() = 0;
    // Gives the page the focus (the dispatcher's "业务导航" when the page exists).
    virtual void Activate() = 0;
};

// The property a child window of the main window sets to true when it brings its own toolbar: while
// it is the active child it takes the place of the main toolbar, which comes back as soon as another
// child (or none) is active.
inline constexpr const char* kTakesToolbarPlace = "takesToolbarPlace";

// nullptr while the form does not exist. The form sets the pointer when it is created and clears
// it when it goes away.
MainFormInterface* MainForm();
void SetMainForm(MainFormInterface* form);
NavigationFormInterface* NavigationForm();
void SetNavigationForm(NavigationFormInterface* form);

} // namespace salon

#pragma once
// The back office's fixed function catalogue, the menus the logged-in operator may use and the
// report-centre schemes of the account set.
#include <QString>
#include <QVector>

namespace salon {

struct FunctionGroup {
    QString Caption;
    int GroupId = -1;  // the report group the navigation page shows with it; -1: none
};

struct FunctionEntry {
    QString GroupCaption;  // empty: an unused slot, skipped by every reader
    QString Rights;        // right codes joined by ","; "RP=400-417" stands for RP400 … RP417
    QString Caption;       // also the command word of the dispatcher
    int Picture = 0;       // the button picture of the navigation page
};

struct MenuGroup {
    QString Caption;
    int GroupId = -1;
};

struct ReportScheme {
    qint32 ID = 0;
    QString Example;  // the scheme's title
};

// The report ids whose schemes the report centre's menu lists.
constexpr int ReportSchemeFirstId = 400;
constexpr int ReportSchemeLastId = 426;

// Program-wide lists.
QVector<FunctionGroup>& FunctionGroups();
QVector<FunctionEntry>& FunctionCatalogue();
QVector<MenuGroup>& MenuGroups();
QVector<FunctionEntry>& MenuEntries();
int MenuGroupCount();
int MenuEntryCount();
// Element 0 holds no scheme; the schemes follow from 1 in ascending ID.
QVector<ReportScheme>& ReportSchemes();

// Writes the fixed groups and the catalogue (slot 8 carries the desk word of the branding).
void BuildFunctionCatalogue();

// Fills the arrays with the groups and entries of the catalogue an operator's rights grant,
// entries in catalogue order and groups in the order of their first granted entry. The arrays are
// emptied first. Returns the number of groups kept.
int BuildMenuCatalogue(QVector<MenuGroup>& groups, QVector<FunctionEntry>& entries, const QString& rights);
// The same into MenuGroups and MenuEntries, for the operator logged in (G().OperatorRights).
int BuildMenuCatalogue();

// True when the rights string grants one of the right codes of a catalogue entry.
bool EntryGranted(const QString& rightCodes, const QString& rights);

// The group id of the FunctionGroups slot with exactly this caption; -1 when none.
int GroupIdByName(const QString& caption);

// Rebuilds ReportSchemes from the account set's report-centre schemes the operator may run. When
// the account set cannot be opened the list stays as it was.
void LoadReportSchemes();

} // namespace salon

#pragma once
// Small shared procedures of the forms: GUID texts, the error box, the status text, the exit
// question, the program's settings key, the period chooser, drawing with a transparent colour and
// the local host's name and address.
#include "aiscalendar.h"
#include <QColor>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <memory>

class QLabel;
class QMenu;
class QPainter;
class QPixmap;
class QSettings;
class QWidget;

namespace salon {

class DbError;

// A new GUID in registry form: 38 characters, braces, hyphens, upper-case digits.
QString NewGuidText();

// The error box (critical icon): the prompt, the error description, or both on two lines.
// Returns true when a box was shown; an empty prompt and no error show nothing.
bool ShowError(const QString& prompt, const QString& error = {}, const QString& title = {});
bool ShowError(const QString& prompt, const DbError& error, const QString& title = {});

// The mouse pointer of a form while it works.
enum class MousePointer { Default = 0, Hourglass = 11 };
// The main window's status panel that SetStatusText writes (the main window registers it).
void SetStatusPanel(QLabel* panel);
// The status text, and the pointer of form when one is given.
void SetStatusText(const QString& text, QWidget* form = nullptr, MousePointer pointer = MousePointer::Default);

// The exit question of the back-office program: 0 when the operator confirms, non-zero to cancel.
int ConfirmExit();

// The program's settings under a key "Software\Company\Product" (default: RegistryRoot). The key's
// second part is the organisation and the rest the application of a QSettings in INI form.
std::unique_ptr<QSettings> ProgramSettings(const QString& key = {});
// A text value; the default when it is missing or not a text.
QString RegReadString(const QString& name, const QString& defaultValue = {}, const QString& key = {});
// Writes a text value; true when it was stored.
bool RegWriteString(const QString& name, const QString& data, const QString& key = {});

// The periods offered are those of a PeriodRange (aiscalendar.h).
// Where the menu appears: relative to the cursor by (dx, dy) pixels; both NoOffset: at the cursor.
constexpr int NoOffset = -8888;
// The period chooser of a form, which owns the menu. action "弹出" builds the menu on the first call
// (the item "全部" first when withAll, then one submenu "yyyy年度" per year with items "pp期") and
// shows it at the cursor; it returns the period code chosen, 0 for "全部" or none. "释放" destroys
// the menu and returns 0; any other action returns 0.
int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int dx, int dy, bool withAll,
                    const PeriodRange& periods);
// The same with the account set's own periods: FStartYear, FStartPeriod, FCurrYear, FCurrPeriod and
// FPeriodsPerYear of the settings cache (what the bill forms and report dialogs pass).
int PeriodPopupMenu(const QString& action, std::unique_ptr<QMenu>& menu, int dx, int dy, bool withAll);
PeriodRange AisPeriodRange();
// The menu PeriodPopupMenu shows (each period item's data is its period code; "全部"'s is 0).
std::unique_ptr<QMenu> BuildPeriodMenu(const PeriodRange& periods, bool withAll);

// Draws the rectangle (sx, sy, width, height) of bitmap at (x, y) with every pixel of the colour
// transparent leaving what lies beneath showing: the destination's own pixels, or those of
// background at (x, y) when it is given. Width or height 0: the bitmap's.
void MaskedBlit(QPainter& destination, const QPixmap& bitmap, const QColor& transparent, int x, int y, int width = 0,
                int height = 0, int sx = 0, int sy = 0, const QPixmap* background = nullptr);

// The local host's name and IPv4 address (shown to people setting up a shared database).
// A failure shows its message and returns false.
bool GetLocalHostIp(QString& hostName, QString& address);
// The address GetLocalHostIp gives: the last IPv4 address of the host's lookup; when that gives
// only loopback addresses, the last IPv4 address of the network interfaces that is not loopback.
QString PickHostAddress(const QList<QHostAddress>& lookedUp, const QList<QHostAddress>& interfaces);

} // namespace salon

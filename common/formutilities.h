#pragma once
// The shared procedures that work on widgets: the status text, the period chooser and drawing with a
// transparent colour.
#include "utilities.h"

#include <QColor>
#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPainter;
class QPixmap;
class QWidget;

namespace salon {

// A design measure in twips as pixels (15 twips to a pixel), to the nearest pixel.
constexpr int TwipsToPixels(int twips) { return (twips * 2 + (twips < 0 ? -15 : 15)) / 30; }

// Puts a window in the middle of the screen it stands on (the primary screen before it is shown).
void CentreOnScreen(QWidget& window);

// The mouse pointer of a form while it works.
enum class MousePointer { Default = 0, Hourglass = 11 };
// The main window's status panel that SetStatusText writes (the main window registers it).
void SetStatusPanel(QLabel* panel);
// The status text, and the pointer of form when one is given.
void SetStatusText(const QString& text, QWidget* form = nullptr, MousePointer pointer = MousePointer::Default);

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
// The menu PeriodPopupMenu shows (each period item's data is its period code; "全部"'s is 0).
std::unique_ptr<QMenu> BuildPeriodMenu(const PeriodRange& periods, bool withAll);

// A list of warehouse items ("NNN|name", and "   |全部仓库" for all warehouses) in a fixed-pitch
// font of the list's size: the three blanks are as wide as a number, so every bar stands in one
// column and the all-warehouses item reads as one of them.
void AlignWarehouseItems(QComboBox* list);

// Draws the rectangle (sx, sy, width, height) of bitmap at (x, y) with every pixel of the colour
// transparent leaving what lies beneath showing: the destination's own pixels, or those of
// background at (x, y) when it is given. Width or height 0: the bitmap's.
void MaskedBlit(QPainter& destination, const QPixmap& bitmap, const QColor& transparent, int x, int y, int width = 0,
                int height = 0, int sx = 0, int sy = 0, const QPixmap* background = nullptr);

} // namespace salon

#pragma once
// The command layer of the front-desk board: the toolbar with its button menus and the line
// buttons. Every entry is named by a key; the code that builds a command connects its handler to
// the key, and an entry whose handler is not connected answers as the dispatcher does for a word
// whose form is not built yet.
#include <QString>
#include <QVector>
#include <functional>

namespace salon {

class FrmPos;

struct BoardMenuItem {
    QString caption;
    QString key;  // empty for a separator
    bool hidden = false;
    bool disabled = false;
};

struct BoardToolButton {
    QString caption;
    QString key;  // empty for a separator
    QString tooltip;
    QVector<BoardMenuItem> menu;  // a drop-down button runs its own key from its face
};

// The toolbar as the board shows it, in order.
const QVector<BoardToolButton>& BoardToolbar();

// The captions of the six line buttons.
const QStringList& LineButtonCaptions();
// Button 4 (计时状态) is never shown: it, its popup entry and F10 reach nothing.
constexpr bool LineButtonHidden(int index) { return index == 4; }

// The popup menu of a desk icon: its items with the ids they answer (0 for a separator).
struct BoardPopupItem {
    int id = 0;
    QString caption;
};
const QVector<BoardPopupItem>& DeskPopupItems();

// The right a button-menu item needs before it runs ("HY" or "QTBB") and the name its refusal
// shows; an empty code for an item that tests none.
struct BoardRight {
    QString code, shown;
};
BoardRight MenuItemRight(const QString& itemKey);

// Keys: a toolbar button's key ("结帐"), a button-menu item as "button/item" ("其它操作/合组"),
// a line button as "CmdMX(i)", the cash-drawer key and the double click on an icon.
QString MenuCommandKey(const QString& buttonKey, const QString& itemKey);
QString LineButtonKey(int index);
// A desk popup item whose command is not a toolbar, menu or line-button command (ids 4, 5, 7, 8).
QString DeskPopupKey(int id);
inline const QString kCashDrawerKey = QStringLiteral("钱箱");
// The double click on a desk icon (front desk only); nothing happens while it is not connected.
inline const QString kIconDoubleClickKey = QStringLiteral("双击");

using BoardCommand = std::function<void(FrmPos& board)>;

// Connects a key to its handler, replacing an earlier one.
void RegisterBoardCommand(const QString& key, BoardCommand handler);
bool IsBoardCommandConnected(const QString& key);
// Leaves only the commands built into the board (tests).
void ResetBoardCommands();

// Runs the command of a key on the board: its handler, or the refusal of a command not built yet
// (`word` names it in that message). The board's own mode rules come first (FrmPos).
void RunBoardCommand(FrmPos& board, const QString& key, const QString& word);

} // namespace salon

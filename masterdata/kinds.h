#pragma once
// The record dialog's field layouts: for every kind word the catalogue (kindcatalogue.h) says the
// record dialog edits, its slots and geometry, and the field layout of each slot (label, field type,
// length, width, lock, default) with the lists, check boxes and password boxes laid over slots. The
// dialog is built once from these rows; its caption is the catalogue row's.
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include "lookups.h"

#include <functional>
#include <optional>

namespace salon {

class dlgSet_Dlg;

namespace masterdata {

// Control codes of Enter links: 0-99 a slot box, then the arrays below plus the index.
constexpr int CodeCbo = 100, CodeOk = 200, CodeChk = 300, CodeCbo2 = 400, CodePassword = 500, CodeNone = 600;

// Field type codes of the boxes (their Tag).
inline const QString TagText = QStringLiteral("202");
inline const QString TagInteger = QStringLiteral("3");
inline const QString TagAmount = QStringLiteral("6");
inline const QString TagDate = QStringLiteral("7");
inline const QString TagDigits = QStringLiteral("-3");

enum class Lock {
    Frame,   // read-only while browsing (slots after the first)
    Always,  // read-only in every mode
    FlagY,   // read-only for a record in use (Flag "Y"), in every mode
    FlagYOrBrowse,  // read-only for a record in use and while browsing
};

enum class Fill {
    AsPassed,
    YesOnly,   // the passed value stays only when it is exactly "Yes"
    EmptyTo,   // an empty value becomes `fillText`
    Always,    // the value becomes `fillText` whatever was passed
};

struct SlotSpec {
    int slot = 0;
    QString label;  // empty: label and box hidden
    QString tag = TagText;
    int maxBytes = 0;  // 0: no limit
    double width = 0;  // in CharUnits; 0 keeps the design width
    bool right = false, centre = false;
    Lock lock = Lock::Frame;
    bool grey = false;    // button-face background
    bool hidden = false;  // the box is covered by a list or check box (its label stays)
    int enter = -1;       // control code of the Enter link; -1 keeps the next slot
    Fill fill = Fill::AsPassed;
    QString fillText;
    int heightFactor = 1;
};

// What a list, check box or password box laid over a slot writes into the slot.
enum class Pick {
    Text,        // the list's text
    StateWord,   // "启用" when the list reads "启用", else ""
    TypeCode,    // the item's first three characters, trimmed ("" with no item)
    CodeAndName, // slot: the code before "|"; the slot before it: the name after it
    Level,       // the level slot: the name after "|"; the level-code slot: the code before it
    CardState,   // the state moves of a card, then the text
    Class,       // refills the sub-class list of the goods kinds
    ItemData,    // the item's number
    TrueFalse,   // check box: "True" or "False"
    YesEmpty,    // check box: "Yes" or ""
    Password,    // password box: a changed password leaves as its stored form
};

enum class Widget { Cbo, Cbo2, Chk, Password };

// Where the entries of a list come from.
struct ListSource {
    QString sql;           // empty: `items` only
    QString textColumn;    // the entry's text
    QString codeColumn;    // non-empty: the entry is code + "|" + text
    bool padCode = false;  // the code padded or cut to three characters
    QString dataColumn;    // a number attached to the entry (ItemData)
    QStringList items;     // fixed entries, before the rows
    bool nullFails = false;  // a row whose code or text is Null cannot be listed: the load ends
    // The rows from a list reader of the master data instead of `sql`: each row's name, and its
    // code when `codeColumn` is set.
    std::function<QVector<CodedName>(Connection&)> reader;
};

// How a list takes its first entry.
enum class Select {
    ShowText,     // the list's text is the slot's text (a text that is no entry shows as it is)
    MatchText,    // the entry equal to the slot's text
    MatchCode,    // the entry whose code equals the text of slot `matchSlot`
    Data2,        // the entry whose attached number is 2
};

struct OverSpec {
    Widget widget = Widget::Cbo;
    int index = 0;
    int slot = 0;         // the slot it writes (its Tag)
    int at = -1;          // the slot whose box it covers; -1: its own slot
    double width = 0;     // in CharUnits; 0: the box's width
    int enter = -1;       // -1: the Enter link of the slot's box
    ListSource source;
    Select select = Select::ShowText;
    int matchSlot = -1;   // MatchCode: the slot holding the code; -1 the list's own slot
    QString emptyPick;    // when nothing is shown after the fill, this entry is chosen
    bool locked = false;
    Pick pick = Pick::Text;
    bool darkBlue = false;
    bool tabStop = true;
};

// A rule checked at OK besides the required slots.
struct RangeCheck {
    int slot;
    std::optional<double> min, max;
    QString message;
};

struct KindSpec {
    QString word;
    int fieldCount = 0;
    int rowsPerColumn = 7, rowGap = 200, columnOffset = 3700;
    std::optional<QSize> formSize;           // the kind's form size
    bool sizeAtOnce = false;                 // the size is set before placing the dialog (a centred
                                             // dialog centres on it); else the field layout sets it after
    std::optional<QPoint> framePos;          // FrameButton
    int cancelBeside = -1;                   // >= 0: Cmd(1) beside Cmd(0) with this gap
    QVector<SlotSpec> slots;
    QVector<OverSpec> overs;
    QVector<QPair<int, QString>> required;   // slot, message when empty
    QVector<RangeCheck> ranges;
    QString forbidden;                       // characters the boxes refuse
    bool goodsLine = false;      // a package line: its goods code looked up (F3, Enter), its amount computed
    bool goodsClasses = false;   // Backspace or Delete in the class lists clears the class (and the sub-classes)
    bool loginPassword = false;  // the last slot is the login password, which leaves as its stored form
    // Layout steps that are not a slot's own (hint labels, moved rows); run after the slots.
    std::function<void(dlgSet_Dlg&)> finish;
    // A kind's own check at OK after the required slots and ranges: "" or the refusal, with the
    // slot that takes the focus.
    std::function<std::pair<QString, int>(dlgSet_Dlg&)> check;
};

// The row of a kind word (compared exactly), or nullptr for a word the catalogue does not know.
const KindSpec* FindKind(const QString& word);
// The caption of a kind: its catalogue row's (the desk word and the service-items word read at the time).
QString CaptionOf(const KindSpec& kind);
// Every kind word with a field layout.
QStringList KindWords();

// The 23 variables of the formula language offered by the formula kinds.
const QStringList& FormulaVariables();

} // namespace masterdata
} // namespace salon

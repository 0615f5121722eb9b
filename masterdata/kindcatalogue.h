#pragma once
// The one catalogue of master-data kinds: one row per kind word, holding everything the windows and
// the rules need of it. A row says which list window a word opens (the master-data list or the goods
// list) and how (rights, tabs, access, size, the command words that send it), builds the kind a tab
// shows (columns, table, query, rights, size and the rules' references and carries), and says
// whether the record dialog edits the kind and under which caption.
//
// The record dialog's field layouts are widgets and live with the forms (`masterdata/kinds.h`), in a
// table keyed by the same words: a word has a layout exactly when its row here says the record
// dialog edits it. Nothing chooses by comparing kind words in code: a new kind is a row.
#include "goodscatalogue.h"
#include "mdtables.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace salon {

// The list window a word opens.
enum class ListWindowKind {
    None,    // none: the word is a kind of the record dialog only
    Master,  // the master-data list (dlgSet)
    Goods,   // the goods list (dlgGoods)
};

// A tab of a list window as a word opens it.
struct KindTab {
    QString caption;
    QString word;                     // the kind the tab shows
    QString propertyCode;             // the tab is there only when this goods property exists; its name is the caption
    bool serviceWordCaption = false;  // the caption is the service-items word, when one is set
};

// A command word of the programs that opens the word's list window, with the window's mode.
struct KindCommand {
    QString word;
    QString mode;
};

// The words of the system that name the desk unit and the service items in a composed caption.
enum class CaptionWord { None, Desk, ServiceItems };

struct KindRow {
    QString word;  // upper case (Chinese words as they are); compared exactly
    ListWindowKind window = ListWindowKind::None;
    QVector<KindCommand> commands;

    // Opening the word's list window.
    QStringList rights;    // any one lets the window open; empty: the kind tests its own
    QString rightName;     // named in the refusal
    QVector<KindTab> tabs; // empty: one tab showing the word's own kind
    QString access;        // "浏览" browsing only, "更新" maintenance; "" as the kind says
    int width = 0, height = 0;  // the window's size in twips at opening; 0 as the kind says
    int visibleRows = 0;        // the rows its grid shows at opening; 0 as the kind says
    QString countQuery;    // the count per job shown beside the list; "" none
    QString title;         // the title every employee tab of the window keeps; "" each kind its own
    // A word the menus send whose window refuses it (no table of its own): the window says so.
    bool refused = false;

    // The kind a tab of this word shows, in the master-data list and in the goods list.
    void (*master)(MasterKind& kind, const KindContext& context) = nullptr;
    void (*goods)(GoodsKind& kind, bool updateMode) = nullptr;

    // The record dialog: whether it edits this kind, and its caption (after the composed word).
    bool record = false;
    QString recordCaption;
    CaptionWord captionWord = CaptionWord::None;
};

// Every row, in catalogue order.
const QVector<KindRow>& KindRows();
// The row of a word, compared exactly; nullptr for a word the catalogue does not know.
const KindRow* FindKindRow(const QString& word);
// The record dialog's caption of a row (the desk word and the service-items word read at the time).
QString RecordCaption(const KindRow& row);
// Every word the record dialog edits, in catalogue order.
QStringList RecordKindWords();

} // namespace salon

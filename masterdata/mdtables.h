#pragma once
// The master-data kinds of the list window and the rules that write their tables: what each kind
// shows (title, right, columns, query) and how a record of it is added, edited and deleted. The
// kinds themselves are rows of the kind catalogue (kindcatalogue.h).
//
// The list window fills a grid from a kind's query and hands rows of cells (column 0 the referenced
// mark, then one cell per field-map row) to the rules below. The rules write the base tables with
// bound values, one short transaction per command, and check references in the database itself.
#include "db.h"

#include <QString>
#include <QPair>
#include <QStringList>
#include <QVector>
#include <optional>

namespace salon {

// One grid column of a kind: caption, source column, write role ("" text, "N" number, "D" date,
// "L" yes/no, "NOUPDATE" never written, or the name of the column written instead), the column's
// grid format segment and the select expression standing in for the column.
struct FieldMapRow {
    QString caption;
    QString column;
    QString role;
    QString format;
    QString selectExpr;
    // The whole format string has no segment for the column: it keeps the grid's default width
    // (an empty segment hides it).
    bool defaultWidth = false;
};

// The column a row writes, or "" when it is never written.
QString WrittenColumn(const FieldMapRow& row);
// The expression a row stands for in the select list.
QString SelectItem(const FieldMapRow& row);
// The select list of a map: its items joined by ",".
QString SelectListOf(const QVector<FieldMapRow>& map);
// The grid format of a map: its segments joined by "|".
QString JoinedFormat(const QVector<FieldMapRow>& map);
// Gives each row its segment of a whole format string; a row past the last segment has none.
void ApplyFormat(QVector<FieldMapRow>& map, const QString& format);

enum class SaveOutcome {
    Saved,
    Duplicate,    // the key is already listed, or the table's unique key refused it
    InvalidDate,  // "指定日期无效！"
    InvalidText,  // a text its column cannot hold alike on both engines, or a number beyond every
                  // amount; `message` names the field
    Refused,      // a rule of the kind refused it; `message` says why
    Failed,       // another database failure; `message` holds the step and the database's text
    StockFailed,  // the stock per warehouse of a goods item could not be written; `message` says so
                  // with the database's text, and nothing of the save was kept
};

struct SaveResult {
    SaveOutcome outcome = SaveOutcome::Saved;
    QString message;
};

// The kind of a word (any letter case), or std::nullopt for a word that is no kind ("指定数据表不存在！").
// `pick2` is the card number of CARDCNT and `pick1` the search text of GET_GOODS; `deskWord` names
// the desk unit; `birthdayDays` is the reminder span of "生日提醒查询".
struct KindContext {
    QString pick1;
    QString pick2;
    QString deskWord;
    int birthdayDays = 0;
    QString today;  // "yyyy-mm-dd"
    Engine engine = Engine::SQLite;  // the engine the list query runs on (set by MasterListQuery)
};

struct MasterKind;

// A row of another part of the system that keeps a record of a kind: the record may not be deleted
// while `table` (where it exists) has a row whose `column` holds the record's grid column
// `keyColumn` (and `condition` holds).
struct KindReference {
    QString table;
    QString column;
    int keyColumn = 1;
    QString condition;
};

// Fills the list query's "%1" (the source's condition) with bound values of the context.
using ListFilter = QString (*)(const QString& source, const KindContext& context, QVariantList& binds);
// A step of an edit inside its transaction, before or after the record's own UPDATE: a refusal
// stops the edit (nothing written).
using UpdateStep = std::optional<SaveResult> (*)(Connection& c, const MasterKind& kind, const QStringList& oldCells,
                                                 const QStringList& cells);
// A step of a delete inside its transaction, after the record's own DELETE.
using DeleteStep = void (*)(Connection& c, const QStringList& cells);

struct MasterKind {
    QString word;        // upper case
    QString title;       // ListTitle
    QString right;       // right code; "" when none is tested
    QString rightName;   // name in the refusal
    QVector<FieldMapRow> map;
    QString format;      // whole format string; "" = joined from the segments
    QString source;      // FROM ... text of the list query
    QString table;       // the base table add, edit and delete write; "" = none
    QString job;         // employee kinds: the job (工作) their rows carry
    QVector<int> keyColumns;     // grid columns of the record's key (edit's WHERE, delete)
    QVector<int> addDupColumns;  // grid columns the add's duplicate test compares
    QVector<int> editDupColumns; // grid columns the edit's duplicate test compares
    bool add = true, edit = true, del = true, print = true;
    bool viewOnly = false;      // edit shows the record ("查看...") and writes nothing
    bool employee = false;
    int reportId = 0;           // report scheme of 打印; 0 = none
    int width = 0, height = 0;  // window size in twips; 0 = as loaded
    int gridWidth = 0, gridHeight = 0;
    int visibleRows = 9;        // rows the grid shows at once; 0 = as many as the window had
    int dialogTop = 1100, dialogLeft = 1100;
    QString recordWord;          // the record dialog's kind for a row; "" = the word itself
    QVector<KindReference> references;
    bool deleteChecksReferences = true;  // false: a delete takes what hangs on the record along
    bool maintained = false;     // the list opens for maintenance ("更新") unless opened for browsing
    bool searchOnly = false;     // a search list: no maintenance buttons
    QString windowTitle;         // "" = title + "管理"
    QString listLabel;           // "" = title + "列表："
    QString deleteQuestion;      // asked before a delete ("%1" the record's name); "" none
    ListFilter filter = nullptr;
    UpdateStep beforeUpdate = nullptr, afterUpdate = nullptr;
    DeleteStep afterDelete = nullptr;
};

// The record dialog's kind for the rows of a kind.
QString RecordWordOf(const MasterKind& kind);

// The kind of a word (any letter case) from the kind catalogue (kindcatalogue.h), or std::nullopt
// for a word that is no kind of the master-data list ("指定数据表不存在！").
std::optional<MasterKind> FindMasterKind(const QString& word, const KindContext& context);

// The list query of a kind and the values bound into it.
struct ListQuery {
    QString sql;
    QVariantList binds;
};
ListQuery MasterListQuery(const MasterKind& kind, const KindContext& context, Engine engine);

// ---- Rules of add, edit and delete ----

// The value of a number field: the number at the start of the text (blanks skipped), 0 when none.
Decimal NumberFieldValue(const QString& text);
// A date field's text as "yyyy-mm-dd"; "" for an empty text; std::nullopt when it is no date.
std::optional<QString> DateFieldValue(const QString& text);
// A yes/no field: "YES", "TRUE", "使用" or "是" in any letter case.
bool YesNoFieldValue(const QString& text);
// The bound value of a field by its write role; std::nullopt for a date that is no date.
std::optional<QVariant> FieldBindValue(const QString& role, const QString& text);

// The refusal of the first number field of `cells` (one per map row, from `from` on) beyond what
// amounts can hold, naming the field; nullopt when every number can be stored.
std::optional<SaveResult> OutOfRangeNumberField(const QVector<FieldMapRow>& map, const QStringList& cells, int from);

// The refusal of the first text field of `cells` (one per map row, from `from` on) that `table`
// cannot store, before anything is written; nullopt when every text can be stored.
std::optional<SaveResult> UnstorableTextField(Connection& c, const QString& table, const QVector<FieldMapRow>& map,
                                              const QStringList& cells, int from);

// The code before a code: the trailing run of digits minus one, as wide as it was. A code without
// trailing digits, or whose digits are already all zeros, stays as it is.
QString PreviousCode(const QString& code);
// The code after a code: the trailing run of digits plus one, at least as wide as it was.
QString NextCode(const QString& code);

// Adds a record: `cells` holds column 0 (the mark, "N") and one text per map row. Dates are
// rewritten in `cells` as "yyyy-mm-dd". Classes and employees get their own rules (job, mark).
SaveResult AddMasterRecord(Connection& c, const MasterKind& kind, QStringList& cells);
// Edits the record whose cells stood as `oldCells` to `cells`; carries a class rename over to the
// goods and sub-classes, and a desk-property rename over to the goods' consumption scope.
SaveResult UpdateMasterRecord(Connection& c, const MasterKind& kind, const QStringList& oldCells, QStringList& cells);
// Deletes the record of `cells` with its dependent rows, unless the database shows it referenced.
SaveResult DeleteMasterRecord(Connection& c, const MasterKind& kind, const QStringList& cells);

// The refusal of a referenced record.
QString ReferencedText(const MasterKind& kind);

// True when `table` exists and has a row whose `column` equals `value` (references kept by other
// parts of the system, checked where their tables exist).
bool HasReferencingRow(Connection& c, const QString& table, const QString& column, const QVariant& value,
                       const QString& extraCondition = {});

} // namespace salon

#pragma once
// The one translator of report expressions: the output expressions of report definitions ("Exp:"
// columns), the computed fields of the field dictionary and the group criteria. An expression is
// parsed whole and written anew in the SQL of the account set's engine; anything outside its small
// language is refused with the reason. Field names are resolved by the caller's lookup (the field
// dictionary or the columns of the report's view), and literals reach SQL only through the
// translator's own quoting, so no text the user typed is ever pasted into a statement.
//
// The language:
//   [name]                      a field, resolved by the lookup
//   12  12.5                    numbers
//   'text'                      texts, an apostrophe written twice inside
//   - x                         unary minus
//   * /   + -   &   = <> < > <= >=     from the tightest to the loosest; & joins texts
//   ( ... )
//   ASCII(t) STR(x,len[,dec]) LEFT(t,n) RIGHT(t,n) LEN(t) SUBSTRING(t,start[,len])
//   CONVERT(money, x) ROUND(x[, dec[, ...]]) IIF(cond, a, b) CASE WHEN c THEN a ELSE b END
//   SUM COUNT AVG MIN MAX, with their arguments as written
// The decimals of STR and ROUND may be any expression (held to 0 to 15 places); what follows
// ROUND's decimals is read and not used.
// Names and keywords are compared without regard to case.
#include "db.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

namespace salon::reports {

enum class ExprType { Number, Text, Flag };

// A translated expression: SQL of one engine, safe to put into a select list, and its type.
struct TranslatedExpr {
    QString sql;
    ExprType type = ExprType::Text;
};

// One expression translated for each engine.
struct TranslatedPair {
    TranslatedExpr sqlite;
    TranslatedExpr postgres;
    const TranslatedExpr& on(Engine e) const { return e == Engine::PostgreSQL ? postgres : sqlite; }
};

// What a bracketed name stands for: a column of the report's view (a plain identifier, checked
// again by the translator) with its field type code, or a computed field already translated for
// both engines (an expression that uses it is bounded by what it writes on either).
struct ExprField {
    QString column;
    int fieldType = 0;
    std::optional<TranslatedPair> computed;
    int showLen = 0;  // the dictionary's display length in characters (0: not known)
    QString refusal;  // why a computed field's expression cannot be translated ("": it can)
};
using ExprFieldLookup = std::function<std::optional<ExprField>(const QString& name)>;

class ExprTranslator {
public:
    ExprTranslator(Engine engine, ExprFieldLookup lookup);

    // The whole text as one expression; std::nullopt with the reason in `error` when it is refused.
    // A comparison as a result reads 1 or 0 (Null where a side is Null). A text is taken only when
    // what it writes stays within the bounds of both engines, so the same definition runs on
    // either or is refused on both with the same reason.
    std::optional<TranslatedExpr> translate(const QString& text, QString& error) const;
    // The same, with the SQL of both engines (a computed field of the dictionary).
    std::optional<TranslatedPair> translateForBoth(const QString& text, QString& error) const;

    // A group criterion on an aggregated value (given for both engines): an optional comparison
    // (= <> < > <= >=) followed by an expression, a bare expression meaning equality. Gives the SQL
    // condition for HAVING on the account set's engine.
    std::optional<QString> translateCriterion(const TranslatedPair& aggregate, const QString& rule, QString& error) const;

    Engine engine() const { return engine_; }

private:
    Engine engine_;
    ExprFieldLookup lookup_;
};

// The fields of the field dictionary (MMFieldInfo) this installation shows: a condition to follow
// "WHERE Table_Name = ?" in a read of the dictionary, with its values. A field marked NoUsed is
// never shown, nor one marked as belonging to a module the program does not run (the module
// switches of the program-wide values: NoGN_CLIENT, NoGN_CARD, NoGN_POS, NoGN_STORAGE,
// NoGN_SERVICES, NoGN_GOODS), so a report or the query wizard never offers a field of a feature
// the installation lacks.
struct DictionaryCondition {
    QString sql;  // " AND NoUsed = ? AND ..."
    QVariantList binds;
};
DictionaryCondition ShownFieldsCondition();

// The fields of a report table key for the translator: the field dictionary's shown fields
// (ShownFieldsCondition) by their Chinese names; a computed field is its Expression,
// itself translated over the columns of the key's view, and one that cannot be translated refuses
// every expression that names it, with its reason. Reads the dictionary once. Throws DbError.
ExprFieldLookup FieldDictionaryLookup(Connection& c, const QString& tableKey);
// The shown plain fields of a report table key by the view's own names of their columns (a name
// compared without regard to letter case). Throws DbError.
ExprFieldLookup DictionaryColumnLookup(Connection& c, const QString& tableKey);
// The columns of a view or table by their own names, with their type codes. Throws DbError.
ExprFieldLookup ViewColumnLookup(Connection& c, const QString& object);

// The message shown for a refused expression.
QString ExpressionErrorMessage(const QString& reason);

// The engine's SQL of a text literal (apostrophes doubled).
QString SqlTextLiteral(const QString& text);

} // namespace salon::reports

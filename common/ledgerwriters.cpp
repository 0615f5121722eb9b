/*
 * Turns each ledger row into a list of column and value pairs and hands it to InsertRow. Small
 * helpers build the parts the tables share (key, source, closing columns), and each writer joins
 * them with the columns of its own table. The carried balances take another path: a table
 * description is looked up by name and filled into one INSERT ... SELECT, so the sums never pass
 * through the program.
 */
#include "ledgerwriters.h"

#include <QStringList>

#include <utility>

namespace salon {

namespace {

using Columns = RowColumns;

// A text the table keeps as '' by default.
QVariant blank(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

// An empty variant stands for NULL, which keeps "no value" apart from a real 0.
QVariant decimalOrNull(const std::optional<Decimal>& value) { return value ? value->toVariant() : QVariant(); }

// The bill's own key, which every ledger row opens with.
template <class Row>
Columns keyColumns(const Row& r)
{
    // A template because the row structs share these four field names but no base type.
    return {{"FSerialNum", r.serial}, {"FPeriod", r.period}, {"FGroup", r.word}, {"FNum", r.number}};
}

// The note ('' when none), the maker in the table's own column, and the flag ''.
Columns closingColumns(const QString& note, const char* makerColumn, const QVariant& maker)
{
    return {{"FNote", blank(note)}, {QString::fromUtf8(makerColumn), maker}, {"FFlag", blank({})}};
}

// The source columns: NULL where the row has no source bill, the table's defaults for the texts
// where it keeps them as ''.
Columns sourceColumns(const std::optional<LedgerSource>& s, bool blankTexts)
{
    // CAPayment asks for blank texts and gets '' for a null one; CAGathering gets the null text
    // handed on unchanged. Serial and period have no such default and are empty without a source.
    const auto text = [&](const QString& value) { return blankTexts ? blank(value) : QVariant(value); };
    if (!s) return {{"FSerialNum0", QVariant()}, {"FPeriod0", QVariant()}, {"FGroup0", text({})}, {"FNum0", text({})}};
    return {{"FSerialNum0", s->serial}, {"FPeriod0", s->period}, {"FGroup0", text(s->word)}, {"FNum0", text(s->number)}};
}

// The carried ledgers: the key columns, the column summed, the date and maker columns.
struct CarriedLedger {
    const char* table;
    // Serves as select list, GROUP BY and numbering order at once. The count cards need both
    // columns, or the counts of different items on one card would be summed together.
    QStringList keys;
    const char* sum;
    const char* date;
    const char* maker;
};

// The match ignores case, and the result points into a static list, so it stays valid after the
// call. A table that is not listed gives nullptr.
const CarriedLedger* carriedLedgerOf(const QString& table)
{
    static const CarriedLedger list[] = {
        {"CAGathering", {QStringLiteral("FClientNo")}, "FAmount", "FDate", "F制单人"},
        {"CAPayment", {QStringLiteral("FCustNo")}, "FAmount", "FDate", "F制单人"},
        {"ICCardAdd", {QStringLiteral("FCardNo")}, "FAddMoney", "FAddDate", "FUserName"},
        {"ICCardMark", {QStringLiteral("FCardNo")}, "FMark", "FDate", "F制单人"},
        {"ICCardCntAdd", {QStringLiteral("FCardNo"), QStringLiteral("FIncode")}, "FQty", "FDate", "FUserName"},
    };
    for (const CarriedLedger& l : list)
        if (table.compare(QString::fromUtf8(l.table), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

} // namespace

void WriteGathering(Connection& c, const GatheringRow& r)
{
    // Shift and employee become '' when null, while client, card and maker go in as given.
    InsertRow(c, "CAGathering",
              keyColumns(r) + sourceColumns(r.source, false)
                  + Columns{{"FDate", r.date}, {"FClientNo", r.clientNo}, {"FCardNo", r.cardNo}, {"FAmount", r.amount.toVariant()}}
                  + closingColumns(r.note, "F制单人", r.maker)
                  + Columns{{"班次ID", blank(r.shiftId)}, {"FEmployee", blank(r.employee)}});
}

void WritePayment(Connection& c, const PaymentRow& r)
{
    InsertRow(c, "CAPayment",
              keyColumns(r) + sourceColumns(r.source, true)
                  + Columns{{"FDate", r.date}, {"FCustNo", blank(r.supplierNo)}, {"FAmount", r.amount.toVariant()}}
                  + closingColumns(r.note, "F制单人", blank(r.maker)) + Columns{{"班次ID", blank(r.shiftId)}});
}

void WriteCardAdd(Connection& c, const CardAddRow& r)
{
    InsertRow(c, "ICCardAdd",
              keyColumns(r)
                  + Columns{{"FAddDate", r.date}, {"FCardNo", r.cardNo}, {"FMaxMoney", decimalOrNull(r.limit)},
                            {"FMoney", r.before.toVariant()}, {"FAddMoney", r.change.toVariant()},
                            {"FGatheringMoney", r.paid.toVariant()}, {"FGathering", r.cash.toVariant()}}
                  + closingColumns(r.note, "FUserName", r.maker));
}

void WriteCardMark(Connection& c, const CardMarkRow& r)
{
    InsertRow(c, "ICCardMark",
              keyColumns(r)
                  + Columns{{"FDate", r.date}, {"FCardNo", r.cardNo}, {"FConsume", r.consume.toVariant()},
                            {"FCardMarkLevel", decimalOrNull(r.level)}, {"FMark", r.points.toVariant()}}
                  + closingColumns(r.note, "F制单人", r.maker));
}

void WriteCardCntAdd(Connection& c, const CardCntAddRow& r)
{
    InsertRow(c, "ICCardCntAdd",
              keyColumns(r)
                  + Columns{{"FDate", r.date}, {"FCardNo", r.cardNo}, {"FIncode", r.incode},
                            {"FSnprc", r.unitPrice.toVariant()}, {"FQty", r.count.toVariant()},
                            {"FGatheringMoney", r.due.toVariant()}, {"FGathering", r.received.toVariant()}}
                  + closingColumns(r.note, "FUserName", r.maker));
}

int WriteCarriedBalances(Connection& c, const CarriedBalances& b)
{
    const CarriedLedger* l = carriedLedgerOf(b.table);
    // Table and column names cannot be bound as parameters, so they are spliced into the SQL from
    // the static list, not from the caller's text. An unlisted table stops here before anything is
    // written.
    if (!l) throw DbError(QStringLiteral("［") + b.table + QStringLiteral("］不是结转余额的明细表。"));
    const QString keys = l->keys.join(QStringLiteral(", "));
    // Window functions run after GROUP BY and HAVING, so only balances that are written get a
    // number and no gaps arise: with firstSerial 5 and three balances, 5 - 1 + 1 gives 5, then 6
    // and 7. A partner with 100 and -100 gets no row. The new rows lie in period 0, which FPeriod
    // <= upToPeriod normally takes in too, so a second run over the same rows would count them
    // again. The bound values must stay in the order of the question marks.
    const QString rowNumber = QStringLiteral("ROW_NUMBER() OVER (ORDER BY ") + keys + u')';
    // The maker is cast without a length: a name too long for its column is refused, never cut.
    return c.exec(
        QStringLiteral("INSERT INTO %1 (FSerialNum, FPeriod, FGroup, FNum, %2, %3, %4, FNote, %5) "
                       "SELECT CAST(? AS INTEGER) - 1 + %6, 0, CAST(? AS VARCHAR(10)), CAST(CAST(? AS INTEGER) - 1 + %6 AS VARCHAR(20)), "
                       "CAST(? AS VARCHAR(19)), %3, SUM(%4), CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR) "
                       "FROM %1 WHERE FPeriod <= ? GROUP BY %3 HAVING SUM(%4) <> 0")
            .arg(QString::fromUtf8(l->table), QString::fromUtf8(l->date), keys, QString::fromUtf8(l->sum),
                 QString::fromUtf8(l->maker), rowNumber),
        {b.firstSerial, b.word, b.firstNumber, b.date, b.note, b.maker, b.upToPeriod});
}

} // namespace salon

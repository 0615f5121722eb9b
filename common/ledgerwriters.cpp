#include "ledgerwriters.h"

#include <QStringList>

#include <utility>

namespace salon {

namespace {

using Columns = QList<std::pair<const char*, QVariant>>;

// A text the table keeps as '' by default.
QVariant blank(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

QVariant decimalOrNull(const std::optional<Decimal>& value) { return value ? value->toVariant() : QVariant(); }

void insertRow(Connection& c, const char* table, const Columns& columns)
{
    QStringList names, marks;
    QVariantList binds;
    for (const auto& [name, value] : columns) {
        names << QString::fromUtf8(name);
        marks << QStringLiteral("?");
        binds << value;
    }
    const QString t = QString::fromUtf8(table);
    if (c.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + names.join(QStringLiteral(", "))
                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
               binds)
        != 1)
        throw DbError(QStringLiteral("没有写入［") + t + QStringLiteral("］。"));
}

// The source columns: NULL where the row has no source bill, the table's defaults for the texts
// where it keeps them as ''.
Columns sourceColumns(const std::optional<LedgerSource>& s, bool blankTexts)
{
    const auto text = [&](const QString& value) { return blankTexts ? blank(value) : QVariant(value); };
    if (!s) return {{"FSerialNum0", QVariant()}, {"FPeriod0", QVariant()}, {"FGroup0", text({})}, {"FNum0", text({})}};
    return {{"FSerialNum0", s->serial}, {"FPeriod0", s->period}, {"FGroup0", text(s->word)}, {"FNum0", text(s->number)}};
}

// The carried ledgers: the key columns, the column summed, the date and maker columns.
struct CarriedLedger {
    const char* table;
    QStringList keys;
    const char* sum;
    const char* date;
    const char* maker;
};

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
    Columns columns{{"FSerialNum", r.serial}, {"FPeriod", r.period}, {"FGroup", r.word}, {"FNum", r.number}};
    columns << sourceColumns(r.source, false);
    columns << Columns{{"FDate", r.date},           {"FClientNo", r.clientNo},  {"FCardNo", r.cardNo},
                       {"FAmount", r.amount.toVariant()}, {"FNote", blank(r.note)}, {"F制单人", r.maker},
                       {"FFlag", blank({})},        {"班次ID", blank(r.shiftId)}, {"FEmployee", blank(r.employee)}};
    insertRow(c, "CAGathering", columns);
}

void WritePayment(Connection& c, const PaymentRow& r)
{
    Columns columns{{"FSerialNum", r.serial}, {"FPeriod", r.period}, {"FGroup", r.word}, {"FNum", r.number}};
    columns << sourceColumns(r.source, true);
    columns << Columns{{"FDate", r.date},         {"FCustNo", blank(r.supplierNo)}, {"FAmount", r.amount.toVariant()},
                       {"FNote", blank(r.note)},   {"F制单人", blank(r.maker)},       {"FFlag", blank({})},
                       {"班次ID", blank(r.shiftId)}};
    insertRow(c, "CAPayment", columns);
}

void WriteCardAdd(Connection& c, const CardAddRow& r)
{
    insertRow(c, "ICCardAdd",
              {{"FSerialNum", r.serial},
               {"FPeriod", r.period},
               {"FGroup", r.word},
               {"FNum", r.number},
               {"FAddDate", r.date},
               {"FCardNo", r.cardNo},
               {"FMaxMoney", decimalOrNull(r.limit)},
               {"FMoney", r.before.toVariant()},
               {"FAddMoney", r.change.toVariant()},
               {"FGatheringMoney", r.paid.toVariant()},
               {"FGathering", r.cash.toVariant()},
               {"FNote", blank(r.note)},
               {"FUserName", r.maker},
               {"FFlag", blank({})}});
}

int WriteCarriedBalances(Connection& c, const CarriedBalances& b)
{
    const CarriedLedger* l = carriedLedgerOf(b.table);
    if (!l) throw DbError(QStringLiteral("［") + b.table + QStringLiteral("］不是结转余额的明细表。"));
    const QString keys = l->keys.join(QStringLiteral(", "));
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

/*
 * Turns a settings text of key=value lines into usable values and keeps the tables shared by the
 * dialog and the prints. A lookup goes from the text to the defaults a print keeps for itself and
 * from there to the general key table; number(), whole() and lines() all build on that lookup in
 * value(). The tables are static locals, built on first use and handed out by reference.
 */
#include "printsettings.h"

#include "billprintstyles.h"
#include "db.h"
#include "globals.h"
#include "params.h"
#include "printsettingsstore.h"

#include <cmath>

namespace salon::print {

namespace {
const QString Absent = QStringLiteral("\x01");
}

const QList<PrintKey>& PrintKeys()
{
    static const QList<PrintKey> keys{
        {"PRN", QStringLiteral("<系统默认打印机>")},
        {"FROM", QStringLiteral("123")},
        {"TO", QStringLiteral("999")},
        {"W", {}},
        {"H", {}},
        {"T", QStringLiteral("15")},
        {"B", QStringLiteral("10")},
        {"L", QStringLiteral("10")},
        {"R", QStringLiteral("10")},
        {"O", QStringLiteral("1")},
        {"P", {}},
        {"SCOPE", QStringLiteral("ALL")},
        {"BT1", QStringLiteral("2")},
        {"BT2", QStringLiteral("宋体")},
        {"BT3", QStringLiteral("20")},
        {"YBT1", QStringLiteral("7")},
        {"YBT2", QStringLiteral("宋体")},
        {"YBT3", QStringLiteral("10")},
        {"XJ1", QStringLiteral("6")},
        {"XJ2", QStringLiteral("宋体")},
        {"XJ3", QStringLiteral("10")},
        {"DR", {}},
        {"COPIES", QStringLiteral("1")},
        {"PL", QStringLiteral("P")},
        {"KHS", QStringLiteral("3")},
        {"MRPRN", QStringLiteral("F")},
        {"BGX", {}},
        {"BZDW", {}},
        {"YM", {}},
        {"CZY", {}},
        {"DYSJ", {}},
        {"SAVE&PRINT", QStringLiteral("F")},
        {"单据名称", {}},
        {"页脚", {}},
        {"页眉", {}},
        {"印行数", {}},
        {"单号", {}},
        {"单品编码", {}},
        {"单品条码", {}},
        {"对齐方式", {}},
        {"单品折扣", {}},
        {"卡余额", {}},
        {"单品技师", {}},
    };
    return keys;
}

// A linear search that ignores case, so "copies" finds COPIES and gives 1. An unknown key ends as
// an empty string, just like a known key without a default, so the caller cannot tell the two
// apart.
QString PrintKeyDefault(const QString& key)
{
    for (const PrintKey& k : PrintKeys())
        if (key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0) return k.defaultValue;
    return {};
}

namespace {

// The keys whose default a print keeps apart from the dialog's.
const QList<PrintKey>& ownDefaults(KeyDefaults reader)
{
    static const QList<PrintKey> none;
    static const QList<PrintKey> page{{"YBT3", QStringLiteral("12")}, {"XJ3", QStringLiteral("12")}};
    // These entries replace single defaults: with BT3 missing, a receipt takes 10 where the dialog
    // shows 20, while COPIES is not listed and stays at 1. ReceiptPrinterWord() is evaluated once,
    // when the list is first needed.
    static const QList<PrintKey> receipt{
        {"PL", ReceiptPrinterWord()},        {"L", QStringLiteral("1")},          {"T", QStringLiteral("0")},
        {"KHS", QStringLiteral("2")},        {"BT3", QStringLiteral("10")},       {"YBT3", QStringLiteral("8")},
        {"XJ3", QStringLiteral("8")},        {"对齐方式", QStringLiteral("两端对齐")},
        {"单品折扣", QStringLiteral("不打印")}, {"单品技师", QStringLiteral("不打印")},
    };
    switch (reader) {
    case KeyDefaults::PagePrint: return page;
    case KeyDefaults::ReceiptPrint: return receipt;
    case KeyDefaults::Dialog: break;
    }
    return none;
}

} // namespace

QString PrintSettings::value(const QString& key) const
{
    // The own defaults have to be tried first, since the general table knows these keys too and
    // would answer with the dialog's value.
    for (const PrintKey& k : ownDefaults(defaults_))
        if (key.compare(QString::fromUtf8(k.key), Qt::CaseInsensitive) == 0) return GetParamLine(text_, key, k.defaultValue);
    return GetParamLine(text_, key, PrintKeyDefault(key));
}

Decimal PrintSettings::number(const QString& key) const { return Decimal::leadingNumber(value(key)); }

// Rounding comes before the cut to an integer, so 2.5 gives 2, 3.5 gives 4 and 2.7 gives 3 instead
// of 2.
int PrintSettings::whole(const QString& key) const { return int(number(key).roundedHalfEven(0).truncated()); }

QString PrintSettings::lines(const QString& key) const { return DecodeLines(value(key)); }

QString EncodeLines(const QString& value)
{
    QString v = value;
    // CR LF has to go first. Were the lone LF replaced before it, a CR would stay behind in front
    // of the separator and end up in the stored value.
    v.replace(QStringLiteral("\r\n"), G().ParamSeparator);
    v.replace(u'\n', G().ParamSeparator);
    return v;
}

QString DecodeLines(const QString& value)
{
    // Line breaks come back as CR LF whatever they were before encoding, so a text with bare LF
    // does not return unchanged.
    QString v = value;
    return v.replace(G().ParamSeparator, QStringLiteral("\r\n"));
}

const QList<PaperRow>& PaperTable()
{
    static const QList<PaperRow> rows{
        {QStringLiteral("A5 148 x 210 毫米"), 11, 148, 210},
        {QStringLiteral("A4 210 x 297 毫米"), 9, 210, 297},
        {QStringLiteral("A3 297 x 420 毫米"), 8, 297, 420},
        {QStringLiteral("B5 182 x 257 毫米"), 13, 182, 257},
        {QStringLiteral("B4 257 x 364 毫米"), 12, 257, 364},
        {QStringLiteral("16K 184 x 260 毫米"), 200, 184, 260},
        {QStringLiteral("8K 260 x 368 毫米"), 201, 260, 368},
        {QStringLiteral("241连续纸 241 x 280 毫米"), 202, 241, 280},
        {QStringLiteral("381连续纸 381 x 280 毫米"), 203, 381, 280},
        {QStringLiteral("75连续纸 75 x 120 毫米"), 204, 75, 120},
        {QStringLiteral("单据 98.6 x 190.5毫米"), 37, 98.6, 190.5},
        {QStringLiteral("单据 104.9 x 241.3 毫米"), 20, 104.9, 241.3},
        {QStringLiteral("单据 97 x 150.8 毫米"), 94, 97, 150.8},
        {QStringLiteral("单据 241 x 93 毫米"), 205, 241, 93},
        {QStringLiteral("自定义纸型"), CustomPaperCode, 100, 100},
    };
    return rows;
}

BillTypeLayout LayoutOfBillType(const QString& billType)
{
    const QString t = billType.trimmed();
    const QString align = QStringLiteral("对齐方式"), tech = QStringLiteral("单品技师"),
                  balance = QStringLiteral("卡余额"), discount = QStringLiteral("单品折扣");
    if (IsReportType(t))
        return {{QStringLiteral("普通报表")}, {"BGX", "BZDW", "YM", "CZY", "DYSJ"}, true, false};
    const QStringList& receipts = billform::ReceiptPrintStyles();
    const QString page = billform::PagePrintStyle();
    if (t == u"加单单") return {receipts, {align, tech, discount}, false, true};
    if (t == u"销货单") return {receipts + QStringList{QStringLiteral("158mm")}, {align, tech, balance, discount}, false, true};
    static const QStringList stockBills{"进货单", "调拨单", "库存变动单", "领料单", "盘点单", "入库单"};
    if (stockBills.contains(t)) return {{page}, {align}, false, true};
    if (t == u"调价单" || t == u"交班单") return {{page}, {}, false, true};
    // Other names get the page style and the first two receipt styles; the indexing needs
    // ReceiptPrintStyles() to hold at least two entries.
    return {{page, receipts[0], receipts[1]}, {}, false, false};
}

} // namespace salon::print

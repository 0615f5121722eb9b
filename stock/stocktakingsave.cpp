/*
 * Saves two kinds of bill through one routine, which a flag switches between counting goods in one
 * warehouse and giving goods a new cost. The bill is checked first, and a refusal there returns
 * before a transaction starts. Inside the transaction the goods are claimed, each line is posted
 * to stock and kept in memory, and then the header, the detail rows and, for a count, the
 * warehouse's mark are written. The header has to wait for the posting loop because it stores the
 * total that loop adds up.
 */
#include "stocktakingsave.h"

#include "postinglocks.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"

namespace salon {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// One booked line: the detail row's own columns and values after the bill key.
struct Booked {
    RowColumns columns;
    Decimal amount;
};

billform::BillSaveResult saveCounted(Connection& c, const StockBillKind& kind, const StockBill& bill,
                                  const StockDecimals& decimals, const std::function<void(const QString&)>& onStep,
                                  bool revaluation)
{
    // The callback is optional, and calling an empty std::function would throw, so every progress
    // report goes through this guard.
    const auto step = [&](const QString& text) {
        if (onStep) onStep(text);
    };
    if (bill.lines.isEmpty()) return {false, kind.linesMissing};
    if (!revaluation && bill.storageNo.trimmed().isEmpty()) return {false, S("仓库未指定！")};
    QStringList codes;
    for (const StockBillLine& l : bill.lines) {
        const QString code = l.incode.trimmed();
        if (code.isEmpty()) return {false, S("没有指定商品！")};
        // Codes are compared trimmed and without regard to case, so "a01" and "A01 " are one
        // goods: an adjustment refuses the second line, a count posts both but claims the goods
        // once.
        if (codes.contains(code, Qt::CaseInsensitive)) {
            // A goods is revalued once per bill; a stocktaking may count it on several lines.
            if (revaluation) return {false, S("商品编码已经存在！")};
            continue;
        }
        codes << code;
    }
    if (auto refused = RefuseStockBillText(c, kind.headerTable, kind.detailTable, bill)) return *refused;
    // The bill is numbered and stored under the word it shows; none: the kind's.
    const QString word = bill.word.isEmpty() ? kind.word : bill.word;

    return billform::RunBillSave(c, bill.period, {kind.billType}, [&](billform::BillSave& save, billform::BillSaveResult& result) {
        if (const QString unknown = revaluation ? QString() : RefuseUnknownCodes(c, StockBillCodes(kind, bill));
            !unknown.isEmpty())
            return save.fail(unknown);
        step(S("goods"));
        // All goods are claimed before the first line is posted; claiming them one by one in line
        // order would let two bills listing the same goods in opposite order block each other.
        if (!save.step(S("更新商品库存库失败！"), QString(), [&] { ClaimGoods(c, codes); })) return false;

        // The stock first; the lines keep what they showed when they were entered, and the
        // header carries their sum.
        StockPosting posting(c, decimals);
        // One entry per bill line in the same order, since a line that fails ends the save; the
        // detail loop below relies on this to pair booked[i] with bill.lines[i].
        QList<Booked> booked;
        Decimal total;
        for (int i = 0; i < bill.lines.size(); ++i) {
            const StockBillLine& l = bill.lines[i];
            step(S("stock ") + QString::number(i + 1));
            Booked b;
            try {
                b.amount = StockLineAmount(l, decimals.amount);
                // The amounts are signed: lines of 7.50 and -2.50 leave 5.00 for the header.
                total = total + b.amount;
            } catch (const DecimalRangeError& e) {
                return save.fail(S("存入主") + kind.billType + S("表失败！\r\n") + e.message());
            }
            // The shown quantity is not passed to revalue. If a line shows 10 but the transaction
            // finds 8, a new cost of 3 makes the goods' value 24, while the detail row still
            // stores 10.
            const QString e = revaluation ? posting.revalue(l.incode.trimmed(), l.price)
                                          : posting.count(l.incode.trimmed(), bill.storageNo, l.qty, b.amount);
            if (!e.isEmpty()) return save.fail(e);
            if (revaluation)
                b.columns = {{"FQty", l.qty.toVariant()},
                             {"FAvgInprc0", l.basePrice.toVariant()},
                             {"FAvgInprc", l.price.toVariant()},
                             {"FIamt", b.amount.toVariant()}};
            else
                b.columns = {{"FInprc", l.price.toVariant()}, {"FQty", l.qty.toVariant()}, {"FInIamt", b.amount.toVariant()}};
            booked << b;
        }

        step(S("header"));
        QString numberText;
        int serial = 0, number = 0;
        const bool headerOk = save.numbered(
            kind.billType, word, S("存入主") + kind.billType + S("表失败！"),
            [&](int s, const QString& n) {
                const RowColumns extra =
                    revaluation ? RowColumns{} : RowColumns{{"FStorageNo", bill.storageNo}};
                InsertRow(c, kind.headerTable,
                          StockBillHeaderRow(bill, word, s, n, revaluation ? S("FIamt") : S("FInIamt"), total, extra),
                          S("没有写入单据。"));
                // The bill number is known only inside this callback; it is kept because the
                // detail rows and the duplicate message need it.
                numberText = n;
            },
            &serial, &number);
        result.serial = serial;
        result.number = number;
        if (!headerOk) return false;

        const QString lineFailure = revaluation ? S("存储调价单明细表失败！") : S("更新库存盘点明细表失败！");
        const QString duplicate = DuplicateBillText(word, numberText);
        for (int i = 0; i < booked.size(); ++i) {
            const StockBillLine& l = bill.lines[i];
            step(S("line ") + QString::number(i + 1));
            const RowColumns columns = RowColumns{{"FSerialNum", i + 1},
                                                  {"FPeriod", bill.period},
                                                  {"FGroup", word},
                                                  {"FNum", numberText},
                                                  {"FIncode", l.incode.trimmed()}}
                                     + booked[i].columns + RowColumns{{"FNote", l.note.trimmed()}, {"FFlag", S("")}};
            if (!save.step(lineFailure, duplicate, [&] { InsertRow(c, kind.detailTable, columns, S("没有写入明细。")); }))
                return false;
        }
        // An adjustment covers every warehouse and names none, so there is no warehouse to mark.
        if (revaluation) return true;
        step(S("storage"));
        return save.step(S("更新仓库信息表失败！"), QString(), [&] {
            // NULL needs its own test because NULL <> 'Y' is not true in SQL; a warehouse already
            // marked is not written again.
            c.exec(S("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ? AND (FFlag IS NULL OR FFlag <> 'Y')"),
                   {bill.storageNo});
        });
    });
}

} // namespace

billform::BillSaveResult SaveStocktakingBill(Connection& c, const StockBill& bill, const StockDecimals& decimals,
                                          const std::function<void(const QString&)>& onStep)
{
    return saveCounted(c, StocktakingKind(), bill, decimals, onStep, false);
}

billform::BillSaveResult SavePriceAdjustmentBill(Connection& c, const StockBill& bill, const StockDecimals& decimals,
                                              const std::function<void(const QString&)>& onStep)
{
    return saveCounted(c, PriceAdjustmentKind(), bill, decimals, onStep, true);
}

} // namespace salon

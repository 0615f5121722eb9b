#pragma once
// The save of a stock bill (purchase, purchase return, receiving, receiving return, and the kinds
// that follow them): one transaction on one connection that numbers the header, posts every line
// through the stock rule and inserts it, books the purchase's payable and cash in CAPayment and
// marks the partner and the warehouse referenced. A kind is a description (StockBillKind); the
// save is one.
//
// Lock order of the save: the bill-number counters of every bill type it numbers (ascending bill
// type and word), then the goods rows in ascending goods code, then their warehouse rows (the
// stock rule, line by line), then the marks and plain inserts. Every failure rolls everything back.
#include "billformsave.h"
#include "codechecks.h"
#include "linebill.h"
#include "db.h"
#include "decimal.h"
#include "stockposting.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace salon {

// What sets one kind of stock bill apart.
struct StockBillKind {
    QString billName;      // "进货单", "进货退货单", …: the success box names it
    QString billType;      // numbering and print settings ("进货单")
    QString headerTable;   // "ICJinhuo"
    QString detailTable;   // "ICJinhuoDetail"
    QString word;          // "进"
    int sign = 1;
    QString linesMissing;  // "没有进货明细！"
    bool payable = false;  // books the payable and the cash in CAPayment
    QString partnerTable;  // "MMCust" or "MMDept": marked referenced by FNo
    QString partnerColumn; // its header column: "FCustNo" or "FDeptNo"
    QString amountColumn = QStringLiteral("FIamt"); // the amount of header and lines ("FInIamt")
    int stockSign = 1;     // -1: the bill's quantities leave the warehouse (requisitions)
    bool transfer = false; // moves the lines from storageNo to storageNo2 at the goods' average
    QString lineFailure;   // the line insert's step text; "" gives "存储" + billType + "明细表失败！"
    QString goodsMissing;  // replaces the stock rule's "库存商品编码不存在！" when set
    // A header column of StockBill::columns naming an employee (by name), checked (none: the person
    // is stored as named, unchecked, as the transfer and the requisition store theirs).
    QString personColumn;
    // The warehouse mark: a warehouse whose mark is no text at all (Null) is marked too, or, as the
    // purchase and the receiving bills mark, only one whose mark is a text other than 'Y'.
    bool marksUnmarkedStorage = true;
};

// A line's amount: the amount it carries (worked out from the price as typed, unrounded), else
// (price - base price) × quantity, at `amountPlaces` places (halves away from zero).
Decimal StockLineAmount(const StockBillLine& line, int amountPlaces);
// The bill's total: the sum of the line amounts.
Decimal StockBillTotal(const QList<StockBillLine>& lines, int amountPlaces);
// "" when the cash may go with the total, else the message: only cash of the sign opposite to the
// total's is refused; with a total of 0 cash of either sign goes, and cash beyond the total too.
QString CheckCashAgainstTotal(Decimal cash, Decimal total);

// "［word - number］号单据已经存在！": the refusal of a bill number another bill holds.
QString DuplicateBillText(const QString& word, const QString& number);

// The header row of a stock bill numbered `serial` and `number` under `word`: the bill's key, date,
// amount (in `amountColumn`), note, maker and flag, then `extra`, then the kind's own columns.
RowColumns StockBillHeaderRow(const StockBill& bill, const QString& word, int serial, const QString& number,
                              const QString& amountColumn, Decimal amount, const RowColumns& extra);

// The first typed text of the bill its tables cannot store alike on both engines (the note, the
// kind's own header columns, the line notes) as a failed result naming the field, or nullopt when
// every one can. The saves ask this before they write anything.
std::optional<billform::BillSaveResult> RefuseStockBillText(Connection& c, const QString& headerTable,
                                                         const QString& detailTable, const StockBill& bill);

// The codes the bill stores that must name a row: the partner (supplier or department), the
// warehouses and the person the kind checks. The goods are the stock rule's to refuse.
QList<CodeToCheck> StockBillCodes(const StockBillKind& kind, const StockBill& bill);

// Saves the bill. The result's serial and number are those it was saved under (of the last
// attempt on failure); its message the step's text, CR LF and the detail.
// `onStep`, when set, hears each step's text before the step runs (tests stop a save there).
billform::BillSaveResult SaveStockBill(Connection& c, const StockBillKind& kind, const StockBill& bill,
                                    const StockDecimals& decimals,
                                    const std::function<void(const QString& step)>& onStep = {});

} // namespace salon

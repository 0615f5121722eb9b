#include "stockbillsave.h"

#include "billnumbers.h"
#include "dialect.h"
#include "ledgerwriters.h"
#include "textchecks.h"

#include <QSet>
#include <algorithm>

namespace salon {

Decimal StockLineAmount(const StockBillLine& line, int amountPlaces)
{
    if (line.amount) return line.amount->roundedHalfUp(amountPlaces);
    return Decimal().plusProductRounded(line.price - line.basePrice, line.qty, amountPlaces);
}

Decimal StockBillTotal(const QList<StockBillLine>& lines, int amountPlaces)
{
    Decimal total;
    for (const StockBillLine& l : lines) total = total + StockLineAmount(l, amountPlaces);
    return total;
}

QString CheckCashAgainstTotal(Decimal cash, Decimal total)
{
    const Decimal zero;
    if ((cash < zero && zero < total) || (zero < cash && total < zero))
        return QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
    return {};
}

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }
const QString kCrLf = QStringLiteral("\r\n");

// "(进：洗发水等...)  remark", cut to 30 characters.
QString ledgerNote(const StockBillKind& kind, const StockBill& bill)
{
    QString note = S("(") + kind.word + S("：") + (bill.lines.isEmpty() ? QString() : bill.lines.first().name)
                 + (bill.lines.size() > 1 ? S("等...") : QString()) + S(")  ") + bill.note;
    return note.left(30);
}

} // namespace

QString DuplicateBillText(const QString& word, const QString& number)
{
    return S("［") + word + S(" - ") + number + S("］号单据已经存在！");
}

RowColumns StockBillHeaderRow(const StockBill& bill, const QString& word, int serial, const QString& number,
                              const QString& amountColumn, Decimal amount, const RowColumns& extra)
{
    RowColumns columns{{"FSerialNum", serial}, {"FPeriod", bill.period},  {"FGroup", word},
                       {"FNum", number},       {"FDate", bill.date},      {amountColumn, amount.toVariant()},
                       {"FNote", bill.note},   {"F制单人", bill.maker},   {"FFlag", S("")}};
    columns += extra;
    for (const auto& [column, value] : bill.columns) columns.append({column, value});
    return columns;
}

std::optional<billform::BillSaveResult> RefuseStockBillText(Connection& c, const QString& headerTable,
                                                         const QString& detailTable, const StockBill& bill)
{
    try {
        QList<TextToStore> header{{S("FNote"), S("备注"), bill.note}};
        for (const auto& [column, value] : bill.columns)
            if (!column.isEmpty()) header.append({column, bill.captions.value(column, column.mid(1)), value});
        if (const auto refused = RefuseUnstorableText(c, headerTable, header))
            return billform::TextRefusedResult(refused->message, header[refused->index].column);
        // The lines' codes and notes go to the detail table; their names reach the ledger's note.
        QList<TextToStore> lines;
        for (const StockBillLine& line : bill.lines)
            lines << TextToStore{S("FIncode"), S("明细编码"), line.incode.trimmed()}
                  << TextToStore{QString(), S("明细名称"), line.name}
                  << TextToStore{S("FNote"), S("明细备注：") + line.name, line.note};
        if (const auto refused = RefuseUnstorableText(c, detailTable, lines)) return billform::TextRefusedResult(refused->message);
    } catch (const DbError& e) {
        return billform::BillSaveResult{false, e.description()};
    }
    return std::nullopt;
}

QList<CodeToCheck> StockBillCodes(const StockBillKind& kind, const StockBill& bill)
{
    QList<CodeToCheck> codes;
    if (!kind.partnerColumn.isEmpty())
        codes.append({kind.partnerTable == u"MMCust" ? CodeKind::Supplier : CodeKind::Department, bill.partnerNo});
    codes.append({CodeKind::Warehouse, bill.storageNo});
    if (kind.transfer) codes.append({CodeKind::Warehouse, bill.storageNo2});
    if (!kind.personColumn.isEmpty())
        for (const auto& [column, value] : bill.columns)
            if (column == kind.personColumn) codes.append({CodeKind::EmployeeName, value.trimmed()});
    return codes;
}

namespace {

// The checks of a stock bill before its transaction opens: its total in range, its lines, a
// transfer's two warehouses, the typed texts. Sets `total`. The cash is not held against the total:
// the form checks its sign as it is typed.
std::optional<billform::BillSaveResult> RefuseStockBill(Connection& c, const StockBillKind& kind, const StockBill& bill,
                                                     const StockDecimals& decimals, Decimal& total)
{
    try {
        total = bill.total ? *bill.total : StockBillTotal(bill.lines, decimals.amount);
    } catch (const DecimalRangeError& e) {
        return billform::BillSaveResult{false, e.message()};
    }
    if (bill.lines.isEmpty()) return billform::BillSaveResult{false, kind.linesMissing};
    if (kind.transfer && bill.storageNo.trimmed() == bill.storageNo2.trimmed())
        return billform::BillSaveResult{false, S("不能在同一个仓库中调拨商品！")};
    return RefuseStockBillText(c, kind.headerTable, kind.detailTable, bill);
}

// The steps of one stock bill's save inside its transaction, in the order they run. Each answers
// false after the save has its failure.
struct StockBillSteps {
    Connection& c;
    const StockBillKind& kind;
    const StockBill& bill;
    const StockDecimals& decimals;
    billform::BillSave& save;
    const std::function<void(const QString&)>& step;
    const Decimal sign;
    const Decimal total;
    const QString lock;  // FOR UPDATE where the engine takes rows, else nothing
    const QString word;  // the word the bill shows, else its kind's
    // The header's serial and number, once written.
    int serial = 0;
    QString numberText;

    bool claimCounters();
    bool header(billform::BillSaveResult& result);
    bool ledger();
    bool claimGoods();
    bool lines();
    bool marks();
};

// Counters first: every counter row of the bill types the save numbers, in ascending (bill type,
// word) order, as every posting takes them.
bool StockBillSteps::claimCounters()
{
    step(S("counters"));
    if (lock.isEmpty()) return true;
    QVariantList types{kind.billType};
    if (kind.payable) types << S("付款单");
    return save.step(S("更新单据号失败！"), QString(), [&] {
        c.query(S("SELECT FBillType, FGroup FROM MMBillGroup WHERE FBillType IN (")
                    + QStringList(QList<QString>(types.size(), S("?"))).join(S(", ")) + S(") ORDER BY FBillType, FGroup")
                    + lock,
                types);
    });
}

// The header.
bool StockBillSteps::header(billform::BillSaveResult& result)
{
    const QString headerFailure = S("存入主") + kind.billType + S("表失败！");
    int number = 0;
    step(S("header"));
    const bool headerOk = save.numbered(
        kind.billType, word, headerFailure,
        [&](int s, const QString& n) {
            RowColumns extra{{"FStorageNo", bill.storageNo}};
            if (!kind.partnerColumn.isEmpty()) extra.append({kind.partnerColumn, bill.partnerNo});
            if (kind.transfer) extra.append({"FStorageNo2", bill.storageNo2});
            if (kind.payable) extra.append({"FPayment", (sign * bill.cash).toVariant()});
            InsertRow(c, kind.headerTable, StockBillHeaderRow(bill, word, s, n, kind.amountColumn, sign * total, extra),
                      S("没有写入单据。"));
            numberText = n;
        },
        &serial, &number);
    result.serial = serial;
    result.number = number;
    return headerOk;
}

// The payable and the cash in the supplier's ledger.
bool StockBillSteps::ledger()
{
    if (!kind.payable) return true;
    const QString note = ledgerNote(kind, bill);
    const auto ledger = [&](const QString& word, Decimal amount) {
        int ls = 0, ln = 0;
        return save.numbered(
            S("付款单"), word, S("保存［付款单］表失败！"),
            [&](int s, const QString& n) {
                WritePayment(c, {.serial = s,
                                 .period = bill.period,
                                 .word = word,
                                 .number = n,
                                 .source = LedgerSource{serial, bill.period, this->word, numberText},
                                 .date = bill.date,
                                 .supplierNo = bill.partnerNo,
                                 .amount = amount,
                                 .note = note,
                                 .maker = bill.maker});
            },
            &ls, &ln);
    };
    step(S("payable"));
    if (!ledger(S("应付"), -(sign * total))) return false;
    if (bill.cash.isZero()) return true;
    step(S("payment"));
    return ledger(S("付"), sign * bill.cash);
}

// Stock: the goods rows taken in ascending code.
bool StockBillSteps::claimGoods()
{
    QStringList codes;
    for (const StockBillLine& l : bill.lines)
        if (!codes.contains(l.incode.trimmed(), Qt::CaseInsensitive)) codes << l.incode.trimmed();
    std::sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (lock.isEmpty()) return true;
    step(S("goods"));
    QVariantList binds;
    for (const QString& code : codes) binds << code;
    return save.step(S("更新商品库存库失败！"), QString(), [&] {
        c.query(S("SELECT FIncode FROM ICGoods_Stock WHERE FIncode IN (")
                    + QStringList(QList<QString>(codes.size(), S("?"))).join(S(", ")) + S(") ORDER BY FIncode") + lock,
                binds);
    });
}

// Then line by line: the stock rule with the line's warehouse rows, and the line row.
bool StockBillSteps::lines()
{
    StockPosting posting(c, decimals);
    const QString lineFailure = kind.lineFailure.isEmpty() ? S("存储") + kind.billType + S("明细表失败！") : kind.lineFailure;
    const Decimal stockSign = Decimal::fromInt(kind.stockSign);
    for (int i = 0; i < bill.lines.size(); ++i) {
        const StockBillLine& l = bill.lines[i];
        Decimal amount;
        try {
            amount = StockLineAmount(l, decimals.amount);
        } catch (const DecimalRangeError& e) {
            return save.fail(lineFailure + kCrLf + e.message());
        }
        step(S("stock ") + QString::number(i + 1));
        // The one stock rule: a transfer moves the quantity between the two warehouses at the
        // goods' average; every other line enters (or leaves) the bill's warehouse. Only a
        // bill that enters stock records its price as the goods' last price; a bill that takes
        // stock out moves the value at its cost price times the quantity.
        QString e = kind.transfer ? posting.move(l.incode.trimmed(), bill.storageNo, bill.storageNo2, sign * l.qty)
                                  : posting.post({.incode = l.incode.trimmed(),
                                                  .storageNo = bill.storageNo,
                                                  .qty = stockSign * sign * l.qty,
                                                  .amount = stockSign * sign * amount,
                                                  .lastPrice = kind.stockSign > 0 ? std::optional<Decimal>(l.price) : std::nullopt,
                                                  .goodsMark = l.goodsMark,
                                                  .costPrice = kind.stockSign < 0 ? std::optional<Decimal>(l.price) : std::nullopt});
        // A goods without a stock row is the whole first line; the second stays empty.
        if (e == S("库存商品编码不存在！")) e = (kind.goodsMissing.isEmpty() ? e : kind.goodsMissing) + kCrLf;
        if (!e.isEmpty()) return save.fail(e);
        step(S("line ") + QString::number(i + 1));
        if (!save.step(lineFailure, DuplicateBillText(word, numberText), [&] {
                InsertRow(c, kind.detailTable,
                          {{"FSerialNum", i + 1},
                           {"FPeriod", bill.period},
                           {"FGroup", word},
                           {"FNum", numberText},
                           {"FIncode", l.incode.trimmed()},
                           {"FInprc", l.price.toVariant()},
                           {"FQty", (sign * l.qty).toVariant()},
                           {kind.amountColumn, (sign * amount).toVariant()},
                           {"FNote", l.note.trimmed()},
                           {"FFlag", S("")}},
                          S("没有写入明细。"));
            }))
            return false;
    }
    // A bill that names its line step is told under it when the commit fails.
    if (!kind.lineFailure.isEmpty()) save.setCommitStep(lineFailure);
    return true;
}

// The marks, before the lines: one conditional update each. A partner is marked only while its mark
// reads 'N' (an empty mark stays as it is).
bool StockBillSteps::marks()
{
    if (!kind.partnerTable.isEmpty() && !bill.partnerNo.isEmpty()) {
        step(S("partner"));
        const QString text = kind.partnerTable == u"MMCust" ? S("更新供应商信息表失败！") : S("更新部门信息表失败！");
        if (!save.step(text, QString(), [&] {
                c.exec(S("UPDATE ") + kind.partnerTable + S(" SET FFlag = 'Y' WHERE FNo = ? AND FFlag = 'N'"), {bill.partnerNo});
            }))
            return false;
    }
    step(S("storage"));
    return save.step(S("更新仓库信息表失败！"), QString(), [&] {
        c.exec(S("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo IN (?, ?) AND ")
                   + (kind.marksUnmarkedStorage ? S("(FFlag IS NULL OR FFlag <> 'Y')") : S("FFlag <> 'Y'")),
               {bill.storageNo, kind.transfer ? bill.storageNo2 : bill.storageNo});
    });
}

} // namespace

billform::BillSaveResult SaveStockBill(Connection& c, const StockBillKind& kind, const StockBill& bill,
                                    const StockDecimals& decimals, const std::function<void(const QString&)>& onStep)
{
    const std::function<void(const QString&)> step = [&](const QString& text) {
        if (onStep) onStep(text);
    };
    Decimal total;
    if (auto refused = RefuseStockBill(c, kind, bill, decimals, total)) return *refused;

    return billform::RunBillSave(c, bill.period, [&](billform::BillSave& save, billform::BillSaveResult& result) {
        StockBillSteps steps{c, kind, bill, decimals, save, step, Decimal::fromInt(kind.sign), total,
                             dialect::forUpdate(c.engine()), bill.word.isEmpty() ? kind.word : bill.word};
        if (!steps.claimCounters()) return false;
        // Every code the bill stores names a row, read in the bill's transaction.
        if (const QString unknown = RefuseUnknownCodes(c, StockBillCodes(kind, bill)); !unknown.isEmpty())
            return save.fail(unknown);
        // The goods rows are claimed with the counters, before anything is written; the writes then
        // go header, ledger, marks, and line by line the stock and the line row.
        return steps.claimGoods() && steps.header(result) && steps.ledger() && steps.marks() && steps.lines();
    });
}

} // namespace salon

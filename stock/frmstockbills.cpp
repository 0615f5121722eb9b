#include "frmstockbills.h"

#include "aisconnection.h"
#include "dispatcher.h"
#include "reportwindow.h"
#include "stockbillkinds.h"
#include "stockbillsave.h"

namespace salon::stock {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

std::function<billform::BillSaveResult(const StockBill&)> saveOf(const StockBillKind& kind)
{
    return [kind](const StockBill& bill) {
        return SaveStockBill(AisConnection(), kind, bill, StockDecimals::fromAisSettings());
    };
}

} // namespace

billform::LineBillKind StockLineBillKind(const StockBillKind& k)
{
    billform::LineBillKind d;
    d.billName = k.billName;
    d.word = k.word;
    d.sign = k.sign;
    d.titleRed = k.sign < 0;
    d.billType = k.billType;
    d.headerTable = k.headerTable;
    d.detailTable = k.detailTable;
    d.detailView = k.detailTable.mid(2);
    d.amountColumn = k.amountColumn;
    d.linesMissing = k.linesMissing;
    d.save = saveOf(k);
    d.lineAmount = StockLineAmount;
    d.cashRule = CheckCashAgainstTotal;
    return d;
}

void CostPriced(billform::LineBillKind& d)
{
    d.priceLabel = S("成本价");
    d.priceHeader = S("成本单价");
    d.priceTyped = false;
    d.goodsPrice = S("FAvgInprc");
    d.goodsListKind = S("Stock");
}

// What the transfer and requisition windows share: lines at the goods' cost, 7 rows of their own
// columns, a fixed window in its own colours, no 系统设置 or 取消, and Esc and an empty bill's
// refusal as these forms have them.
namespace {
void MovesInside(billform::LineBillKind& d)
{
    CostPriced(d);
    d.nullCostFails = true;  // a goods without an average cost is the lookup's error
    d.minRows = 7;
    d.gridColumns = 14;
    d.startupStore = false;  // the warehouse lists come up without a choice
    d.gridHeads = {S("NO."), S("编码"), S("名称"), S("计量单位"), S("成本单价"), S("数量"), S("金额"), S("备注")};
    d.headBlanks = {0, 4, 23, 0, 3, 7, 9, 18};
    d.headMarks = S("^<<^   <");
    d.totalCaptionColumn = 2;  // under the name
    d.settingsButton = d.cancelButton = false;
    d.escFocus = -1;
    d.linesMissingFocus = 100;
    d.fixedSize = QSize(685, 402);  // 10275 x 6030 twips
    d.ownColours = true;
    d.headerButtonsTabbed = true;
}
} // namespace

std::optional<billform::LineBillKind> PurchaseBillKind(const QString& nameOrWord)
{
    int sign = 0;
    if (nameOrWord == u"进货单" || nameOrWord == u"进") sign = 1;
    if (nameOrWord == S("进货退货单") || nameOrWord == S("退进")) sign = -1;
    if (!sign) return std::nullopt;
    billform::LineBillKind d = StockLineBillKind(PurchaseKind(sign));
    d.rightCode = sign > 0 ? S("JH") : S("TH");
    d.rightName = sign > 0 ? S("进货") : S("退货");
    d.title = sign > 0 ? S("进 货 单") : S("进货退货单");
    d.storageLabel = sign > 0 ? S("进货仓：") : S("退货仓：");
    d.supplier = true;
    d.cashLabel = sign > 0 ? S("现金付款(F4)") : S("现金收款(F4)");
    d.personLabel = S("采购：");
    d.personColumn = S("F业务员");
    d.personLookup = true;
    d.personMissing = S("业务员未指定！");
    d.headBlanks = {0, 0, 19, 0, 7, 7, 9, 18};
    d.headMarks = S("^<<^   <");
    d.closedText = S("本帐套为往年数据，不能进行进退货操作。");
    d.escFocus = 7;
    d.fixedFields = {0, 1, 2, 12, 13, 14};  // the total is typed
    d.queryErrorsDescribed = true;
    d.browseButton = true;
    d.clearKeepsLists = true;
    d.headerButtonsTabbed = true;
    d.periodChoiceWhileEntering = false;
    d.periodKeepsToWord = false;
    d.numberAsStored = true;
    d.gridColumns = 9;
    return d;
}

std::optional<billform::LineBillKind> ReceivingBillKind(const QString& nameOrWord)
{
    int sign = 0;
    if (nameOrWord == u"入库单" || nameOrWord == u"入") sign = 1;
    if (nameOrWord == S("入库退入单") || nameOrWord == S("退入")) sign = -1;
    if (!sign) return std::nullopt;
    billform::LineBillKind d = StockLineBillKind(ReceivingKind(sign));
    d.rightCode = sign > 0 ? S("RK") : S("RKTR");
    d.rightName = sign > 0 ? S("产品入库") : S("产品入库退入");
    d.title = sign > 0 ? S("产品入库单") : S("入库退入单");
    d.personLabel = S("经办人：");
    d.personColumn = S("FEmployee");
    d.personMissing = S("经办人未指定！");
    d.personCheckedOnOpen = true;
    // The department is read and stored but never shown or walked: the warehouse goes on to the
    // goods code, and Up there comes back to it.
    d.department = true;
    d.departmentShown = false;
    d.departmentCodeLabel = S("部门编码：");
    d.departmentNameLabel = S("部门：");
    d.focusCodes = {{503, 100, 0}, {600, 100, 503}};
    CostPriced(d);
    d.priceHeader = S("综合成本价");
    d.pickerTrims = false;
    d.headBlanks = {0, 0, 19, 0, 1, 7, 9, 18};
    d.headMarks = S("^<<^   <");
    d.costRounded = true;
    d.nullCostFails = true;
    d.plainPrice = true;
    d.qtyRangeText = S("入库数量超出范围。");
    d.priceRangeText = S("入库单价超出范围。");
    d.amountRange = S("入库金额超出范围。");
    d.missingBillInCaption = true;
    d.missingBillClosesForm = true;
    d.askedNumberKept = true;
    d.closedText = S("本帐套为往年数据，不能进行进入库操作。");
    d.escFocus = 500;
    d.fixedFields = {0, 1, 2, 12, 13, 14};  // the total is typed
    d.browseButton = true;  // the purchase bills' toolbar, 调阅, 取消 and 系统设置 included
    d.switchWords = {S("入"), S("退入")};
    d.clearKeepsLists = true;
    d.headerButtonsTabbed = true;
    d.periodChoiceWhileEntering = false;
    d.periodKeepsToWord = false;
    d.numberAsStored = true;
    d.gridColumns = 9;
    return d;
}

std::optional<billform::LineBillKind> TransferBillKind(const QString& nameOrWord)
{
    if (nameOrWord != u"调拨单" && nameOrWord != u"调") return std::nullopt;
    billform::LineBillKind d = StockLineBillKind(TransferKind());
    d.rightCode = S("CKDB");
    d.rightName = S("仓库调拨");
    d.title = S("仓库调拨单");
    d.transfer = true;
    d.movesKeepToWord = false;  // the moves run over every word of the transfers
    d.keepsShownWord = true;    // and a new bill goes on in the word of the bill shown
    d.emptyWordStays = true;    // (none when that bill has none)
    d.storageLabel = S("调入仓：");
    d.personLabel = S("经办人：");
    d.personColumn = S("FEmployee");
    MovesInside(d);
    d.qtyRangeText = S("调拨数量超出范围。");
    d.lineRefusalSelects = false;
    d.keypadPlusCommits = false;
    d.closedText = S("本帐套为往年数据，不能进行调拨操作。");
    return d;
}

std::optional<billform::LineBillKind> RequisitionBillKind(const QString& nameOrWord)
{
    int sign = 0;
    if (nameOrWord == u"领料单" || nameOrWord == u"领") sign = 1;
    if (nameOrWord == u"退料单" || nameOrWord == S("退领")) sign = -1;
    if (!sign) return std::nullopt;
    billform::LineBillKind d = StockLineBillKind(RequisitionKind(sign));
    d.rightCode = sign > 0 ? S("LL") : S("TL");
    d.rightName = sign > 0 ? S("领料") : S("退料");
    d.title = sign > 0 ? S("领 料 单") : S("退 料 单");
    d.storageLabel = sign > 0 ? S("领料仓：") : S("退进仓：");
    d.department = true;
    d.departmentRule = true;
    d.footer2Label = S("审核：");
    d.footer2Column = S("F审核人");
    d.personLabel = sign > 0 ? S("领料人：") : S("退料人：");
    d.personColumn = S("FEmployee");
    d.personMissing = S("领料人未指定！");
    MovesInside(d);
    d.plainPrice = true;
    d.closedText = S("本帐套为往年数据，不能进行领料操作。");
    d.fixedFields = {0, 1, 6, 12, 13, 14};  // the word is typed
    d.lineRefusalTitle.clear();
    d.serialMissing = S("单据流水号未指定！");
    d.codeMissing = S("没有指定领料项！");
    d.focusSelectsText = false;
    d.amountRange = S("领料金额超出范围。");
    d.qtyRangeText = S("领料数量超出范围。");
    // Enter on ＋ goes to the hidden box 7, whose next code names no control: the focus stays on ＋.
    d.focusCodes = {{701, 7, 103}, {7, 16, 15}, {9, 500, 16}, {500, 10, 103}};
    d.goodsMissing = S("此商品编码不存在！");
    d.goodsMissingTitle = S("查找商品");
    d.abandonQuestion = S("放弃正在编辑");
    return d;
}

// The purchase form takes its two bill names exactly as given, the receiving and requisition forms
// their two names trimmed; a bill word opens no form.
billform::LineBillKinds PurchaseKinds()
{
    const auto byName = [](const QString& name) {
        return name == u"进货单" || name == u"进货退货单" ? PurchaseBillKind(name) : std::nullopt;
    };
    // The purchase form keeps its kind whatever word a bill it shows carries: a return shown in a
    // purchase window shows its word and its figures signed as a purchase.
    return {byName, nullptr, std::nullopt, true};
}
billform::LineBillKinds ReceivingKinds()
{
    // The receiving form opens under its two bill names only; its words switch it between them.
    const auto byName = [](const QString& name) {
        return name == u"入库单" || name == S("入库退入单") ? ReceivingBillKind(name) : std::nullopt;
    };
    return {byName, ReceivingBillKind};
}
billform::LineBillKinds TransferKinds()
{
    // The transfer form asks its right first and then takes its one bill name exactly as given.
    const auto byName = [](const QString& name) { return name == u"调拨单" ? TransferBillKind(name) : std::nullopt; };
    return {byName, TransferBillKind, billform::KindRight{S("CKDB"), S("仓库调拨")}, true};
}
billform::LineBillKinds RequisitionKinds()
{
    const auto byName = [](const QString& name) {
        return name == u"领料单" || name == u"退料单" ? RequisitionBillKind(name) : std::nullopt;
    };
    return {byName, RequisitionBillKind};
}

billform::LineBillKinds StockBillKindsOf(const QString& billName)
{
    if (PurchaseBillKind(billName)) return PurchaseKinds();
    if (TransferBillKind(billName)) return TransferKinds();
    if (RequisitionBillKind(billName)) return RequisitionKinds();
    return ReceivingKinds();
}

void OpenStockBill(const QString& billName, const QString& mode, const QString& word, const QString& number,
                   const QString& period)
{
    billform::BillFormArgs args = billform::MakeBillFormArgs(billName, mode, word, number, period);
    billform::LineBillForm form(args, StockBillKindsOf(billName));
    billform::OpenLineBillForm(form, args);
}

void RegisterStockBillCommands()
{
    const std::pair<const char*, const char*> words[] = {
        {"进货开单", "进货单"}, {"进货退货", "进货退货单"}, {"商品入库", "入库单"},
        {"仓库调拨", "调拨单"}, {"领料", "领料单"},         {"退料", "退料单"}};
    for (const auto& [word, bill] : words) {
        const QString billName = S(bill);
        RegisterCommand(S(word), [billName](const QString&) {
            OpenStockBill(billName, billform::BillFormMode::New);
            return QString();
        });
    }
    // The drill-down of a report row: the bill of the row's word, browsed; the report window has
    // refused a word that names no kind of the table.
    for (const char* table : {"JINHUO", "RUKU", "DIAOBO", "LING"}) {
        for (const QString& key : {S(table), S(table) + S("DETAIL")}) {
            SetReportBillOpener(key, [key](const QString& period, const QString& group, const QString& num, QWidget*) {
                OpenStockBill(ReportBillKindName(key, group).value_or(QString()), billform::BillFormMode::Browse, group, num,
                              period);
            });
        }
    }
}

} // namespace salon::stock

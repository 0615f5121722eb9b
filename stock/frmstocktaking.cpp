#include "frmstocktaking.h"

#include "aisconnection.h"
#include "dispatcher.h"
#include "reportwindow.h"
#include "stockbillkinds.h"
#include "frmstockbills.h"
#include "stocktakingsave.h"

namespace salon::stock {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// What the stocktaking and price-adjustment bills share beyond every stock bill: the goods list of
// the stock, the 审核 footer alone, the focus on a cancelled line change, no print settings button,
// the period button, the spinner, the goods name and picker as tab stops, moves over every word, a new
// bill in the word shown, even an empty one.
billform::LineBillKind stocktakingShared(const StockBillKind& k)
{
    billform::LineBillKind d = StockLineBillKind(k);
    d.linesMissingFocus = 100;  // the goods code of the line being entered
    d.goodsListKind = S("Stock");
    d.footer1Label = S("审核：");
    d.footer1Column = S("F审核人");
    d.footer2Label.clear();
    d.footer2Column.clear();
    d.escFocus = -1;  // a cancelled line change leaves the focus on the grid
    d.settingsButton = d.cancelButton = false;
    d.headerButtonsTabbed = true;  // Tab reaches the period button and the number spinner
    d.goodsBoxesTabbed = true;     // and the goods name and the goods picker
    d.browseKey = false;  // F11 does nothing
    d.walkKeysWithCtrlAlt = true;  // only Shift passes Enter, Down, Up and F4 to the control
    d.lineRefusalTitle.clear();
    d.minRows = 7;
    d.gridColumns = 14;  // the columns after the headings (the goods flag, then empty ones) take no room
    d.deleteKeyWhileBrowsing = false;  // a browsed bill keeps its lines
    d.plainDisplays = true;
    d.movesKeepToWord = false;  // the moves run over every word of the bill type, by period alone
    d.movesTakeWord = true;     // and 指定单号 then looks in the word of the bill moved to
    d.keepsShownWord = true;    // and a new bill goes on in the word of the bill shown
    d.emptyWordStays = true;    // (none when that bill has none)
    d.numberAsStored = true;    // a number asked for names the bill stored under exactly that number
    d.titleFamily = S("宋体");
    d.totalPoints = 12;
    return d;
}

} // namespace

std::optional<billform::LineBillKind> StocktakingBillKind(const QString& nameOrWord)
{
    if (nameOrWord != u"盘点单" && nameOrWord != u"盘点") return std::nullopt;
    billform::LineBillKind d = stocktakingShared(StocktakingKind());
    d.rightCode = S("CKPD");
    d.rightName = S("仓库盘点");
    d.title = S("库存盘点单");
    d.storageLabel = S("盘点仓：");
    d.personLabel = S("盘点人：");
    d.personColumn = S("FEmployee");
    d.personListTrimmed = true;
    CostPriced(d);
    d.qtyLabel = S("盈亏数量");
    d.qtyRangeText = S("盘点数量超出范围。");
    d.gridHeads = QStringList{S("NO."), S("编码"), S("名称"), S("计量单位"), S("成本单价"), S("盈亏数量"), S("金额"), S("备注")};
    d.headBlanks = {0, 4, 23, 0, 3, 3, 9, 18};
    d.headMarks = S("^<<^>>><");
    d.zeroQuantity = true;
    d.plainPrice = true;  // a stored cost shows as stored
    d.amountColumn = S("FInIamt");
    d.closedText = S("本帐套为往年数据，不能进行盘点操作。");
    // Up from the goods code passes the hidden box 5 (no codes of its own) to the serial number;
    // Enter on ＋ and on the goods name pass the hidden box 7 and the unit to it as well.
    d.focusCodes = {{5, 0, 0}, {503, 100, 0}, {701, 7, 103}, {7, 0, 0}, {401, 0, 0}};
    d.save = [](const StockBill& bill) { return SaveStocktakingBill(AisConnection(), bill, StockDecimals::fromAisSettings()); };
    d.fixedSize = QSize(685, 402);  // 10275 x 6030 twips
    return d;
}

std::optional<billform::LineBillKind> PriceAdjustmentBillKind(const QString& nameOrWord)
{
    if (nameOrWord != u"调价单" && nameOrWord != u"调价") return std::nullopt;
    billform::LineBillKind d = stocktakingShared(PriceAdjustmentKind());
    d.rightCode = S("CHTJ");
    d.rightName = S("存货调价");
    d.title = S("库存货品调价单");
    d.storageLabel.clear();
    d.priceLabel.clear();
    d.qtyLabel.clear();
    d.revaluation = true;
    d.fixedSize = QSize(685, 375);  // 10275 x 5625 twips
    d.gridHeads = QStringList{S("NO."), S("编码"), S("名称"), S("单位"), S("数量"), S("原加权价"), S("新加权价"), S("调价金额"), S("备注")};
    d.headBlanks = {0, 4, 21, 2, 4, 3, 3, 5, 14};
    d.headMarks = S("^<<^>>>><");
    d.oneLinePerGoods = true;
    d.missingBillInCaption = true;
    d.closedText = S("本帐套为往年数据，不能进行调价操作。");
    // The code goes on to the stock quantity and the old cost, which only show; Down in the line's
    // note and Up in the bill's note meet a code that names no control and stay. The approver's
    // Up goes to the maker. Enter on ＋ and on the goods name pass the hidden box 7 and the unit to
    // the serial number.
    d.focusCodes = {{100, 101, 5}, {102, 104, 101}, {103, 15, 104}, {10, 8, 12}, {8, -1, 15}, {7, 0, 0}, {401, 0, 0}};
    d.save = [](const StockBill& bill) { return SavePriceAdjustmentBill(AisConnection(), bill, StockDecimals::fromAisSettings()); };
    return d;
}

// Each form takes its one bill name exactly as given. The stocktaking form asks its right before it
// reads the name; the price adjustment reads the name first.
billform::LineBillKinds StocktakingKinds()
{
    const auto byName = [](const QString& name) { return name == u"盘点单" ? StocktakingBillKind(name) : std::nullopt; };
    return {byName, StocktakingBillKind, billform::KindRight{S("CKPD"), S("仓库盘点")}, true};
}
billform::LineBillKinds PriceAdjustmentKinds()
{
    const auto byName = [](const QString& name) { return name == u"调价单" ? PriceAdjustmentBillKind(name) : std::nullopt; };
    return {byName, PriceAdjustmentBillKind, std::nullopt, true};
}

void OpenStocktakingBill(const QString& billName, const QString& mode, const QString& word, const QString& number,
                         const QString& period)
{
    billform::BillFormArgs args = billform::MakeBillFormArgs(billName, mode, word, number, period);
    // A bill asked for without a period is looked for in every period.
    if (mode == billform::BillFormMode::Browse) args.Period = period;
    billform::LineBillForm form(args, StocktakingBillKind(billName) ? StocktakingKinds() : PriceAdjustmentKinds());
    billform::OpenLineBillForm(form, args);
}

void RegisterStocktakingCommands(bool commandWords)
{
    const std::pair<const char*, const char*> bills[] = {{"库存盘点", "盘点单"}, {"存货调价", "调价单"}};
    for (const auto& [word, bill] : bills) {
        const QString billName = S(bill);
        if (commandWords)
            RegisterCommand(S(word), [billName](const QString&) {
                OpenStocktakingBill(billName, billform::BillFormMode::New);
                return QString();
            });
        const QString key = billName == u"盘点单" ? S("PANDIAN") : S("TIAOJIA");
        const auto opener = [billName](const QString& period, const QString& group, const QString& num, QWidget*) {
            OpenStocktakingBill(billName, billform::BillFormMode::Browse, group, num, period);
        };
        SetReportBillOpener(key, opener);
        SetReportBillOpener(key + S("DETAIL"), opener);
    }
}

} // namespace salon::stock

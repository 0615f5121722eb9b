/*
 * Builds the descriptions that steer the shared stock bill save: tables, words, signs, columns and
 * failure texts, with no database work of its own. Where a bill has a return form, the sign picks
 * name, word and sign together, and both directions share the settings that follow. Whatever a
 * function leaves unset keeps the default of StockBillKind.
 */
#include "stockbillkinds.h"

namespace salon {
namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// What every kind names: the bill, its type and tables, its word and sign, the empty bill's message.
StockBillKind base(const char* name, const char* type, const char* table, const char* word, int sign, const char* linesMissing)
{
    StockBillKind k;
    k.billName = S(name);
    k.billType = S(type);
    k.headerTable = S(table);
    k.detailTable = S(table) + S("Detail");
    k.word = S(word);
    k.sign = sign < 0 ? -1 : 1;
    k.linesMissing = S(linesMissing);
    return k;
}

} // namespace

StockBillKind PurchaseKind(int sign)
{
    StockBillKind k = sign < 0 ? base("进货退货单", "进货单", "ICJinhuo", "退进", -1, "没有进货明细！")
                               : base("进货单", "进货单", "ICJinhuo", "进", 1, "没有进货明细！");
    // Makes the save write FPayment and the ledger entries. A return totalling 100 gets -100 in
    // its header and +100 as its 应付 entry; a purchase gets the reverse.
    k.payable = true;
    k.marksUnmarkedStorage = false;
    k.partnerTable = S("MMCust");
    k.partnerColumn = S("FCustNo");
    k.personColumn = S("F业务员");
    return k;
}

StockBillKind ReceivingKind(int sign)
{
    StockBillKind k = sign < 0 ? base("入库退入单", "入库单", "ICRuku", "退入", -1, "没有入库明细！")
                               : base("入库单", "入库单", "ICRuku", "入", 1, "没有入库明细！");
    k.marksUnmarkedStorage = false;
    k.partnerTable = S("MMDept");
    k.partnerColumn = S("FDeptNo");
    k.personColumn = S("FEmployee");
    return k;
}

StockBillKind TransferKind()
{
    StockBillKind k = base("调拨单", "调拨单", "ICDiaoBo", "调", 1, "没有调拨明细！");
    // Replaces the name base derived, ICDiaoBoDetail, because the detail table is spelled with a
    // small b.
    k.detailTable = S("ICDiaoboDetail");
    k.amountColumn = S("FInIamt");
    k.transfer = true;
    k.lineFailure = S("更新库存调拨明细表失败！");
    return k;
}

StockBillKind RequisitionKind(int sign)
{
    StockBillKind k = sign < 0 ? base("退料单", "领料单", "ICLing", "退领", -1, "没有领料明细！")
                               : base("领料单", "领料单", "ICLing", "领", 1, "没有领料明细！");
    k.partnerTable = S("MMDept");
    k.partnerColumn = S("FDeptNo");
    k.amountColumn = S("FInIamt");
    // Multiplied with sign for the stock only: issuing 5 posts -5, returning 5 posts +5, while the
    // detail rows keep 5 and -5.
    k.stockSign = -1;
    k.lineFailure = S("更新领料明细表失败！");
    k.goodsMissing = S("商品编码不存在！");
    return k;
}

StockBillKind StocktakingKind()
{
    StockBillKind k;
    k.billName = k.billType = S("盘点单");
    k.headerTable = S("ICPanDian");
    k.detailTable = S("ICPandianDetail");
    k.word = S("盘点");
    k.linesMissing = S("没有盘点明细！");
    return k;
}

StockBillKind PriceAdjustmentKind()
{
    StockBillKind k;
    k.billName = k.billType = S("调价单");
    k.headerTable = S("ICTiaojia");
    k.detailTable = S("ICTiaojiaDetail");
    k.word = S("调价");
    k.linesMissing = S("没有调价明细！");
    return k;
}

} // namespace salon

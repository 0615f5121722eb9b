#include "stockbillkinds.h"

namespace salon {
namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

StockBillKind PurchaseKind(int sign)
{
    StockBillKind k;
    k.billName = sign < 0 ? S("进货退货单") : S("进货单");
    k.billType = S("进货单");
    k.headerTable = S("ICJinhuo");
    k.detailTable = S("ICJinhuoDetail");
    k.word = sign < 0 ? S("退进") : S("进");
    k.sign = sign < 0 ? -1 : 1;
    k.linesMissing = S("没有进货明细！");
    k.payable = true;
    k.partnerTable = S("MMCust");
    k.partnerColumn = S("FCustNo");
    return k;
}

StockBillKind ReceivingKind(int sign)
{
    StockBillKind k;
    k.billName = sign < 0 ? S("入库退入单") : S("入库单");
    k.billType = S("入库单");
    k.headerTable = S("ICRuku");
    k.detailTable = S("ICRukuDetail");
    k.word = sign < 0 ? S("退入") : S("入");
    k.sign = sign < 0 ? -1 : 1;
    k.linesMissing = S("没有入库明细！");
    k.partnerTable = S("MMDept");
    k.partnerColumn = S("FDeptNo");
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

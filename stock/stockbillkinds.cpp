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

StockBillKind TransferKind()
{
    StockBillKind k;
    k.billName = S("调拨单");
    k.billType = S("调拨单");
    k.headerTable = S("ICDiaoBo");
    k.detailTable = S("ICDiaoboDetail");
    k.word = S("调");
    k.linesMissing = S("没有调拨明细！");
    k.amountColumn = S("FInIamt");
    k.transfer = true;
    k.lineFailure = S("更新库存调拨明细表失败！");
    return k;
}

StockBillKind RequisitionKind(int sign)
{
    StockBillKind k;
    k.billName = sign < 0 ? S("退料单") : S("领料单");
    k.billType = S("领料单");
    k.headerTable = S("ICLing");
    k.detailTable = S("ICLingDetail");
    k.word = sign < 0 ? S("退领") : S("领");
    k.sign = sign < 0 ? -1 : 1;
    k.linesMissing = S("没有领料明细！");
    k.partnerTable = S("MMDept");
    k.partnerColumn = S("FDeptNo");
    k.amountColumn = S("FInIamt");
    k.stockSign = -1;
    k.lineFailure = S("更新领料明细表失败！");
    k.goodsMissing = S("商品编码不存在！");
    return k;
}

} // namespace salon

#include "mdregistration.h"

#include "dispatcher.h"
#include "frmgoods.h"
#include "frmlist.h"

#include <QApplication>

namespace salon {

namespace {

QWidget* owner() { return QApplication::activeWindow(); }

void list(const char* word, const char* kind, const char* mode = "")
{
    const QString k = QString::fromUtf8(kind), m = QString::fromUtf8(mode);
    RegisterCommand(QString::fromUtf8(word), [k, m](const QString&) {
        MasterListArgsRecord().Result.clear();
        OpenMasterList(k, m, owner());
        return QString();
    });
}

void goods(const char* word, const char* kind, const char* command = "")
{
    const QString k = QString::fromUtf8(kind), c = QString::fromUtf8(command);
    RegisterCommand(QString::fromUtf8(word), [k, c](const QString&) {
        OpenGoodsList(k, c, QString(), QString(), owner());
        return QString();
    });
}

} // namespace

void RegisterMasterDataCommands()
{
    RegisterMasterList();
    list("大类设置", "MMClass1");
    list("小类设置", "MMClass2");
    list("仓\u3000库", "MMStorage");
    list("工作端", "Pos");
    list("部\u3000门", "MMDept");
    list("员\u3000工", "EMPLOYEE");
    list("收入类型设置", "MMIngatherType");
    list("支出类型设置", "MMPayoutType");
    list("生产厂商", "MMFactory");
    list("手牌类型设置", "MMDeskProperty");
    list("供应商", "MMCust");
    list("客\u3000户", "MMClient");
    list("卡片类型设置", "MMCARDTYPE");
    list("生日提醒查询", "生日提醒查询", "浏览");
    list("会员资料_", "MMVIP", "浏览");
    goods("商\u3000\u3000品", "GOODS");
    goods("商品项目", "MMGoodsItem");
    goods("服务项目", "MMServices");
    goods("库存查询", "Stock");
    goods("警戒库存查询", "GET_QTYLOW", "获取编码");
}

} // namespace salon

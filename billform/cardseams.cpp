/*
 * Opens the options dialog and the goods pickers through hooks held in one shared object, and
 * shows a message when the hook is empty. The two kinds of goods picker have separate hooks, so
 * connecting one leaves the other answering with the message.
 */
#include "cardseams.h"

#include "uiseam.h"

namespace salon::billform {

// Handed out by reference: a hook assigned here serves every later call.
CardFormServices& CardServices()
{
    static CardFormServices services;
    return services;
}

void OpenOptions(const QString& page)
{
    if (CardServices().options) return CardServices().options(page);
    ui::MsgBox(QStringLiteral("系统选项功能没有安装！"), ui::Buttons::Ok, ui::Icon::Information);
}

QString PickGoods(const QString& code)
{
    if (CardServices().goodsPicker) return CardServices().goodsPicker(code);
    ui::MsgBox(QStringLiteral("商品列表窗口没有安装！"), ui::Buttons::Ok, ui::Icon::Information);
    return {};
}

QString PickGoods(const QString& kind, const QString& code, const QString& storageNo)
{
    return PickGoodsRow(kind, code, storageNo).code;
}

PickedGoods PickGoodsRow(const QString& kind, const QString& code, const QString& storageNo)
{
    if (CardServices().listGoodsPicker) return CardServices().listGoodsPicker(kind, code, storageNo);
    ui::MsgBox(QStringLiteral("商品列表窗口没有安装！"), ui::Buttons::Ok, ui::Icon::Information);
    return {};
}

} // namespace salon::billform

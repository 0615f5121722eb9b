/*
 * Installs the card forms' two goods pickers, each opening the goods list in pick mode.
 */
#include "cardlists.h"

#include "cardseams.h"
#include "dlggoods.h"

namespace salon {

void ConnectCardLists()
{
    billform::CardServices().goodsPicker = [](const QString& code) {
        return OpenGoodsList(QStringLiteral("GOODS"), QStringLiteral("获取编码"), code).Code;
    };
    billform::CardServices().listGoodsPicker = [](const QString& kind, const QString& code, const QString& storageNo) {
        // The reference is to a record shared by all openings, so code and name are taken out at
        // once.
        const GoodsListArgs& row = OpenGoodsList(kind.toUpper(), QStringLiteral("获取编码"), code, storageNo);
        return billform::PickedGoods{row.Code, row.Name};
    };
}

} // namespace salon

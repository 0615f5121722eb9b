#include "cardlists.h"

#include "cardseams.h"
#include "frmgoods.h"

namespace salon {

void ConnectCardLists()
{
    cards::CardServices().goodsPicker = [](const QString& code) {
        return OpenGoodsList(QStringLiteral("GOODS"), QStringLiteral("获取编码"), code).Code;
    };
}

} // namespace salon

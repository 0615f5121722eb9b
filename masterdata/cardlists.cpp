#include "cardlists.h"

#include "cardseams.h"
#include "frmgoods.h"
#include "frmlist.h"

namespace salon {

void ConnectCardLists()
{
    cards::CardServices().masterList = [](cards::MasterListArgs& a) {
        MasterListArgs& r = MasterListArgsRecord();
        r.Result.clear();
        r.Pick1 = a.Pick1, r.Pick2 = a.Pick2, r.Pick3 = a.Pick3, r.Pick4 = a.Pick4;
        OpenMasterList(a.Kind, a.Mode);
        a.Result = r.Result;
        a.Pick1 = r.Pick1, a.Pick2 = r.Pick2, a.Pick3 = r.Pick3, a.Pick4 = r.Pick4;
    };
    cards::CardServices().goodsPicker = [](const QString& code) {
        return OpenGoodsList(QStringLiteral("GOODS"), QStringLiteral("获取编码"), code).Code;
    };
}

} // namespace salon

#pragma once
// The forms of other subsystems that the card forms open. The master-data record dialog (card,
// card state and member kinds) and the master-data lists (member picker, card types, a card's
// counts) through their seams of the common services; the options dialog through a hook that the
// program connects when that form is built in. Without one, the card forms say the function is not
// available.
#include "masterlistargs.h"
#include "recorddialogargs.h"

#include <QString>
#include <functional>

namespace salon::billform {

// The row of the goods picker that was current when it closed ("" and "" for none).
struct PickedGoods {
    QString code;
    QString name;
};

struct CardFormServices {
    // The options dialog on a page ("3": the card page).
    std::function<void(const QString& page)> options;
    // The goods picker with a code typed so far: the code chosen, "" when nothing was chosen.
    std::function<QString(const QString& code)> goodsPicker;
    // The goods picker of a list kind ("MMGOODS", "STOCK") with the code typed so far and the bill's
    // warehouse: the code and name of the row current when it closed, however it closed.
    std::function<PickedGoods(const QString& kind, const QString& code, const QString& storageNo)> listGoodsPicker;
};
CardFormServices& CardServices();

// Opens through the hook; without a hook the call says so.
void OpenOptions(const QString& page);
// The goods picker; "" when nothing was chosen (or the picker is not built in, after saying so).
QString PickGoods(const QString& code);
QString PickGoods(const QString& kind, const QString& code, const QString& storageNo);
// The same picker's code and name, for a caller that takes the name as the picker shows it.
PickedGoods PickGoodsRow(const QString& kind, const QString& code, const QString& storageNo);

} // namespace salon::billform

#pragma once
// The forms of other subsystems that the card forms open: the master-data record dialog (card,
// card state and member kinds), the master-data lists (member picker, card types, a card's counts)
// and the options dialog. Each is reached through a hook that the program connects when that form
// is built in; without one, the card forms say the function is not available.
#include <QString>
#include <QStringList>
#include <functional>

namespace salon::cards {

// The record dialog's parameter record.
struct RecordDialogArgs {
    QString Mode;   // "修改", "增加", "浏览"
    QString Kind;   // in: the kind word; out: "OK", "CANCEL" or "ERROR"
    QString Top, Left;
    QString Flag;
    QStringList Values;
};

// The master-data list's parameter record.
struct MasterListArgs {
    QString Kind;
    QString Result;  // out: "ERROR", or "OK"/"CANCEL" with change flags
    QString Mode;    // "" full management; "获取编码" picker
    QString Pick1, Pick2, Pick3, Pick4;
};

struct CardFormServices {
    // Loads and shows the record dialog; the dialog writes its answer into args.
    std::function<void(RecordDialogArgs& args)> recordDialog;
    // Loads and shows a master-data list; the list writes its answer into args.
    std::function<void(MasterListArgs& args)> masterList;
    // The options dialog on a page ("3": the card page).
    std::function<void(const QString& page)> options;
    // The stored-value bill, opened for a new bill.
    std::function<void()> storedValueBill;
    // The goods picker with a code typed so far: the code chosen, "" when nothing was chosen.
    std::function<QString(const QString& code)> goodsPicker;
};
CardFormServices& CardServices();

// Open through the hooks; without a hook the call says so and answers "ERROR".
void OpenRecordDialog(RecordDialogArgs& args);
void OpenMasterList(MasterListArgs& args);
void OpenOptions(const QString& page);
// The goods picker; "" when nothing was chosen (or the picker is not built in, after saying so).
QString PickGoods(const QString& code);

} // namespace salon::cards

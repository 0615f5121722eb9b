#pragma once
// The parameter record of the master-data list window dlgSet, and the seam through which forms
// below the master-data library (the card forms) open it.
//
// The list installs itself with SetMasterListOpener (RegisterMasterList, dlgset.h); until one is
// installed, OpenMasterList says that the list is missing and answers "ERROR" in Result.
#include <QString>
#include <functional>

class QWidget;

namespace salon {

struct MasterListArgs {
    QString Kind;
    QString Result;  // result words, accumulated: "CANCEL", "OK", "UPDATE", "ADD", "EDIT", "DEL", "ERROR"
    QString Mode;    // "" manage, "获取编码" pick, "增加" add one record at once, "修改" edit the first row
    QString Pick1, Pick2, Pick3, Pick4;
};
// The one shared record.
MasterListArgs& MasterListArgsRecord();

// Loads the list from args and shows it modally unless its load wrote "ERROR" into args.Result;
// the answer is left in args.Result and the picks.
using MasterListOpener = std::function<void(MasterListArgs& args, QWidget* parent)>;
void SetMasterListOpener(MasterListOpener opener);
void OpenMasterList(MasterListArgs& args, QWidget* parent = nullptr);

} // namespace salon

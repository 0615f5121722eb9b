#pragma once
// Who writes, where and when: the period, the operator, the workstation with its warehouse and its
// shift. A rule that writes them into its rows is given them as an argument; the forms pass the
// program's own (ProgramWorkContext), tests and other workstations their own.
#include <QString>

namespace salon {

struct WorkContext {
    qint64 period = 0;  // the account set's current period
    QString operatorNo, operatorName;
    QString posNo, storageNo, shiftId;
    QString deskWord;  // what the front desk calls its tags ("手牌"), in the texts the rules give back
};

// This program's: the operator logged in at this workstation, its warehouse and shift, the period
// of setting FCurrPeriod and the desk word.
WorkContext ProgramWorkContext();

} // namespace salon

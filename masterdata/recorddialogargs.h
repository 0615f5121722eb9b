#pragma once
// The parameter record of the record dialog dlgSet_Dlg, the one modal form in which the list windows
// add, edit and show a master-data record, and the seam through which they open it.
//
// The list windows fill the record, call OpenRecordDialog and read the result word back from Kind.
// The dialog installs itself with SetRecordDialogOpener from the registration of this folder; until
// one is installed, OpenRecordDialog says that the dialog is missing and answers "ERROR".
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace salon {

struct RecordDialogArgs {
    // [0] "增加", "修改" or "浏览".
    QString Mode;
    // [1] the kind word on entry; the result on return: "OK", "CANCEL" or "ERROR".
    QString Kind;
    // [2], [3] the dialog's top and left in twips, as decimal text.
    QString Top;
    QString Left;
    // [4] "N" when adding, the record's FFlag when editing.
    QString Flag;
    // [5+i] the value of the kind's field i (row i+1 of its field map), in and out. Yes/no values
    // travel as "Yes" and "" ("True"/"False" for some kinds); dates and numbers as typed. For the
    // operator kind GY_SYSTEM the last value is the login password, enciphered on return.
    QStringList Values;

    // Values[i], or "" when the list is shorter.
    QString value(int i) const { return Values.value(i); }
    void setValue(int i, const QString& text)
    {
        while (Values.size() <= i)
            Values.append(QString());
        Values[i] = text;
    }
};

// The one shared record (module-level, as every opener uses it).
RecordDialogArgs& RecordDialogArgsRecord();

// Loads the dialog from args and shows it modally unless its load wrote "ERROR" into args.Kind;
// the result is left in args.Kind and the values in args.Values.
using RecordDialogOpener = std::function<void(RecordDialogArgs& args, QWidget* parent)>;
void SetRecordDialogOpener(RecordDialogOpener opener);
bool HasRecordDialogOpener();
void OpenRecordDialog(RecordDialogArgs& args, QWidget* parent = nullptr);

} // namespace salon

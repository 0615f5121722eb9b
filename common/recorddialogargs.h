#pragma once
// The parameter record of the record dialog dlgSet_Dlg, the one modal form in which the list windows,
// rule forms and card forms add, edit and show a single record, and the seam through which they
// open it (here, below every library that opens it).
//
// The openers fill the record, call OpenRecordDialog and read the result word back from Kind.
// The dialog installs itself with SetRecordDialogOpener (RegisterRecordDialog, dlgset_dlg.h); until
// one is installed, OpenRecordDialog says that the dialog is missing and answers "ERROR".
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace salon {

// The largest kind has 18 values; the package line carries its package's number after its ten.
constexpr int RecordDialogValueCount = 20;

namespace RecordDialogMode {
inline const QString Add = QStringLiteral("增加");
inline const QString Edit = QStringLiteral("修改");
inline const QString Browse = QStringLiteral("浏览");
} // namespace RecordDialogMode

// Top and Left read this word to centre the dialog on the screen.
inline const QString RecordDialogCentred = QStringLiteral("居中");

struct RecordDialogArgs {
    // [0] "增加", "修改" or "浏览".
    QString Mode;
    // [1] the kind word on entry; the result on return: "OK", "CANCEL" or "ERROR".
    QString Kind;
    // [2], [3] the dialog's top and left in twips, as decimal text, or "居中".
    QString Top;
    QString Left;
    // [4] "N" when adding, the record's FFlag when editing and browsing, "" where the kind has none.
    QString Flag;
    // [5+i] the value of the kind's slot i, in and out. Yes/no values travel as "Yes" and ""
    // ("True"/"False" for the bill words and the report column); dates and numbers as typed. For the
    // operator kind GY_SYSTEM the last value is the login password's stored form (a salted hash, or
    // the blank marker), never the password itself.
    QStringList Values = QStringList(RecordDialogValueCount, QString());

    // Values[i], or "" when the list is shorter.
    QString value(int i) const { return Values.value(i); }
    void setValue(int i, const QString& text)
    {
        while (Values.size() <= i)
            Values.append(QString());
        Values[i] = text;
    }
    // Empties Flag and every value (openers do this before filling the record).
    void clearValues()
    {
        Flag.clear();
        Values = QStringList(RecordDialogValueCount, QString());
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

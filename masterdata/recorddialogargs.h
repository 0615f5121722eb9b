#pragma once
// The parameter record of the record dialog dlgSet_Dlg: one record shared by every opener. The opener
// fills Mode, Kind, Top, Left, Flag and the values of the kind; the dialog hands back its result word
// in Kind ("OK", "CANCEL" or "ERROR") and, after "OK", the edited values.
#include <QString>
#include <QStringList>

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
    QString Mode;   // RecordDialogMode
    QString Kind;   // in: the kind word; out: "OK", "CANCEL" or "ERROR"
    QString Top;    // twips as a decimal text, or "居中"
    QString Left;   // twips as a decimal text, or "居中"
    QString Flag;   // "N" on add, the record's FFlag on edit and browse, "" where the kind has none
    QStringList Values = QStringList(RecordDialogValueCount, QString());  // slot i, as text

    // Empties Flag and every value (openers do this before filling the record).
    void clearValues()
    {
        Flag.clear();
        Values = QStringList(RecordDialogValueCount, QString());
    }
    QString value(int i) const { return Values.value(i); }
    void setValue(int i, const QString& text)
    {
        while (Values.size() <= i) Values.append(QString());
        Values[i] = text;
    }
};

} // namespace salon

#pragma once
// The closing dialog "本期结帐": proposes the next period and closes the current one through
// ClosePeriod (periodclose.h).
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace salon {

// The dialog's parameter record: "" on entry, "ERROR" when loading was refused or a closing failed,
// "OK" after a closing.
struct EndPeriodArgsRecord {
    QString Result;
};
EndPeriodArgsRecord& EndPeriodArgs();

// Controls (object names): txtYear, txtPeriod (both read-only), CmdStart ("开始结帐>>"), CmdCancel.
class dlgEndPeriod : public QDialog {
    Q_OBJECT
public:
    explicit dlgEndPeriod(QWidget* parent = nullptr);
    // The button "开始结帐>>".
    void CloseCurrentPeriod();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    bool refuse(const QString& text);

    QLineEdit *year_ = nullptr, *period_ = nullptr;
    QPushButton *start_ = nullptr, *cancel_ = nullptr;
};

// The command 期末结帐: opens the dialog modally unless loading refused; after a closing reloads the
// settings and reopens the account set in the main window. Answers EndPeriodArgs().Result.
QString OpenEndPeriod();

} // namespace salon

#pragma once
// The start of use of a new account set: the wizard "启用帐务" chooses how the year is divided into
// periods, the first period and the start date; finishing starts the set (StartAccountSet).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;

namespace salon {

// The wizard's parameter record: "OK" after a start, "CANCEL" after 取消, "ERROR" when loading was
// refused or the start failed.
struct AisBeginArgsRecord {
    QString Result;
};
AisBeginArgsRecord& AisBeginArgs();

// Controls (object names): Page_1 .. Page_3, OptNatural ("自然月份"), OptAny ("任意期间数", never
// enabled), OptFixed ("固定期间数"), SpinCount, SpinYear, SpinPeriod, TxtStartDate, CmdBack, CmdNext,
// CmdCancel.
class dlgAisBegin : public QDialog {
    Q_OBJECT
public:
    explicit dlgAisBegin(QWidget* parent = nullptr);

    int page() const;  // 1 .. 3
    // The three buttons as their clicks: 0 back, 1 next (or finish on the last page), 2 cancel.
    void commandClick(int index);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void showPage(int page);
    void schemeChanged();
    void proposeDate();
    bool checkDate();
    void finish();

    QStackedWidget* pages_ = nullptr;
    QRadioButton *natural_ = nullptr, *any_ = nullptr, *fixed_ = nullptr;
    QSpinBox *count_ = nullptr, *year_ = nullptr, *period_ = nullptr;
    QLineEdit* date_ = nullptr;
    QPushButton *back_ = nullptr, *next_ = nullptr, *cancel_ = nullptr;
};

// Opens the wizard as the command 启用帐套 does; answers AisBeginArgs().Result.
QString OpenAisBeginWizard();
// Connects the commands of the account set's calendar: 启用帐套 to the wizard, and 期末结帐, 帐套属性
// and 帐务数据初始化 to theirs.
void RegisterPeriodCommands();

} // namespace salon

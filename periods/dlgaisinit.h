#pragma once
// The initialisation wizard "帐务数据初始化 - 导向": four pages that choose between rebuilding the
// account set and clearing its accounting data up to a period, with their choices, and run the
// choice on the last page (aisinit.h).
#include <QDialog>
#include <QString>
#include <QVector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QWidget;

namespace salon {

// Mode: "增加" from the caller; "ERROR" when loading refused or failed, "CANCEL" after 取消, "OK" or
// "ERROR" after a run. Reopen "TRUE": after a run the wizard reloads the settings and reopens the
// account set itself.
struct AisInitArgsRecord {
    QString Mode;
    QString Reopen;
};
AisInitArgsRecord& AisInitArgs();

// Controls (object names): Frame_0 .. Frame_3 (pages), Cmd_0 .. Cmd_2 (back, next/finish, cancel),
// OptDO_0 .. OptDO_2 (operations), Lab_3 (the operation's description), Pic2_0 (period view) with
// txtYear, txtPeriod and Chk2_0 .. Chk2_5, Pic2_1 (master-data view) with ChkJCZL_0 .. ChkJCZL_9.
// The picture down the left side of the account-set wizards and dialogs.
QLabel* WizardPicture(QWidget* parent, int width);

class dlgAisInit : public QDialog {
    Q_OBJECT
public:
    explicit dlgAisInit(QWidget* parent = nullptr);
    int page() const { return page_; }
    // The buttons as their clicks: 0 back, 1 next (完成 on the last page), 2 cancel.
    void commandClick(int index);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // The period chosen (year × 100 + period number).
    int chosenPeriod() const;

private:
    void build();
    void showPage(int page);
    void chooseOperation(int index);
    void setUpPeriodChooser();
    void yearChanged();
    void finish();
    QString run();

    QStackedWidget* pages_ = nullptr;
    QVector<QPushButton*> cmd_;
    QVector<QRadioButton*> options_;
    QLabel* description_ = nullptr;
    QWidget *periodView_ = nullptr, *masterView_ = nullptr;
    QSpinBox *year_ = nullptr, *period_ = nullptr;
    QVector<QCheckBox*> masters_, ledgers_;
    int page_ = 0;
    QString chosen_;
};

// The command 帐务数据初始化: Mode "增加", Reopen "TRUE", the wizard shown modally unless loading
// refused. Answers AisInitArgs().Mode.
QString OpenAisInit();

// Connects the commands 期末结帐, 帐套属性 and 帐务数据初始化 (with 启用帐套, RegisterPeriodCommands).
void RegisterAccountSetCommands();

} // namespace salon

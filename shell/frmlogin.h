#pragma once
// The login dialog: identifies an operator by number and password against the operators of the
// account set. Back office ("后台登录": operators with SERVER and the built-in administrator), front
// desk ("前台登录": operators with POS; opens or continues the workstation's shift) and a second
// operator's sign-off for a supervised action ("获取权限": number and password only).
#include "db.h"
#include "shift.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace salon {

namespace LoginMode {
inline const QString BackOffice = QStringLiteral("后台登录");
inline const QString FrontDesk = QStringLiteral("前台登录");
inline const QString Authorize = QStringLiteral("获取权限");
} // namespace LoginMode

// The dialog's parameter record. Mode carries the mode word in and the answer out: "OK" (the out
// fields are valid), "CANCEL" or "ERROR" (the load failed and has said why).
struct LoginArgsRecord {
    QString Mode;
    QString OperatorName;
    QString Rights;
    QString OperatorNo;
    QString StorageNo;
    QString FloatCash;  // a plain decimal text: "100", "12.5"
    QString ShiftId;
    QString StoredPassword;
};

LoginArgsRecord& LoginArgs();


// Controls (object names): Lab_0..Lab_2, txtField_0 operator number, txtField_1 password,
// txtField_2 float cash, LabHelp, cmd_0 确定, cmd_1 取消. The dialog loads in its constructor; when
// args.Mode then reads "ERROR" the caller discards it unseen (ui::OpenFormModal).
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(LoginArgsRecord& args = LoginArgs(), QWidget* parent = nullptr);
    ~frmLogin() override;

    void reject() override;
    void done(int result) override;
    // The workstation's open shift ("" when none).
    const QString& shiftId() const { return shiftId_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool load();
    bool loadWorkstation();
    void loadFailed(const QString& text);
    void reloadOperators();
    int findOperator(const QString& no) const;

    void okClicked();
    bool loginAdministrator(const QString& password);
    bool openShift(int& row);
    void finish();

    bool validateField(int index);
    void keyNav(QWidget* from, bool forward);
    QWidget* controlOfCode(int code) const;
    int indexOf(const QWidget* w) const;

    void showError(const QString& text, const QString& title);
    QString okTitle() const;

    LoginArgsRecord& args_;
    QString mode_;
    Connection conn_;
    Recordset operators_;
    QString storageNo_;
    QString shiftId_;
    bool activated_ = false;
    bool changed_[3] = {false, false, false};
    QLabel* lab_[3] = {};
    QLineEdit* txt_[3] = {};
    QPushButton* cmd_[2] = {};
    QLabel* help_ = nullptr;
};

} // namespace salon

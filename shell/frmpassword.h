#pragma once
// The password dialog: checks a typed password against a stored one ("确认密码"), or changes the
// logged-in operator's login password ("修改操作员密码") or a system password of the account-set
// settings ("修改系统密码"). Passwords are stored as salted hashes (passwords.h).
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace salon {

// The dialog's parameter record. Mode carries the mode word in and the answer out.
struct PasswordArgs {
    QString Mode;   // in: PasswordMode; out: "TRUE", "FALSE", "OK", "CANCEL"
    QString Title;  // the heading line
    QString Key;    // "确认密码": the stored password; "修改系统密码": the MMAisSet column
};

namespace PasswordMode {
inline const QString Confirm = QStringLiteral("确认密码");
inline const QString ChangeOperator = QStringLiteral("修改操作员密码");
inline const QString ChangeSystem = QStringLiteral("修改系统密码");
} // namespace PasswordMode

// How many characters a password box takes: the login's length, so every login password can be
// changed here.
constexpr int PasswordBoxLength = 12;

// True when the typed password matches the stored form; a stored value that is empty or the blank
// marker means "no password" and is matched by an empty entry.
bool MatchesStoredPassword(const QString& typed, const QString& stored);

// Controls (object names): LabBT; Pic_0 with txtField_1 old, txtField_2 new, txtField_3
// confirmation, cmdOK, cmdCancel; Pic_1 with txtField_0.
class frmPassWord : public QDialog {
    Q_OBJECT
public:
    explicit frmPassWord(PasswordArgs& args, QWidget* parent = nullptr);

    void reject() override;

private:
    void checkEntered();
    void okClicked();
    bool store(const QString& newStored);
    void showError(const QString& context, const QString& description = {});

    PasswordArgs& args_;
    QString mode_;
    QString stored_;  // the current password's stored form
    QWidget* pic0_ = nullptr;
    QWidget* pic1_ = nullptr;
    QLineEdit* txt_[4] = {};
};

} // namespace salon

#pragma once
// The card password dialog: changes a card's password ("修改密码"), checks a typed password against
// a card's stored one ("确认密码"), or reads a card and returns its number, member, sex, type and
// note ("获取卡号").
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace salon::billform {
class CardSwipeEntry;
}

namespace salon::cards {

// The dialog's parameter record. Mode carries the mode word in and the result word out.
struct CardPasswordArgs {
    QString Mode;        // in: CardPasswordMode; out: "OK", "TRUE", "FALSE", "CANCEL", "ERROR"
    QString Password;    // "确认密码" in: the card's stored password; "获取卡号" out: the card number
    QString ClientName;  // "获取卡号" in: the caption (empty: "指定会员卡号"); out: the member's name
    QString Sex;         // "获取卡号" out
    QString CardType;    // "获取卡号" out: the card type's name
    QString CardInfo;    // "获取卡号" out: parameter string with the key FCardNote
};

namespace CardPasswordMode {
inline const QString Change = QStringLiteral("修改密码");
inline const QString Confirm = QStringLiteral("确认密码");
inline const QString GetCard = QStringLiteral("获取卡号");
} // namespace CardPasswordMode

// Controls (object names): txtCardNo, txtField_1 old, txtField_2 new, txtField_3 confirmation,
// cmdOK, cmdCancel in panel Pic_0; txtField_0 in panel Pic_1.
class frmCardPassWord : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for args.Mode; a refusal writes "ERROR" into args.Mode.
    explicit frmCardPassWord(CardPasswordArgs& args, QWidget* parent = nullptr);

    void reject() override;

private:
    bool readCard();
    void cardEntered();
    void oldEntered();
    void confirmEntered();
    void checkEntered();
    void okClicked();
    void showError(const QString& text);
    void clearPasswords();

    CardPasswordArgs& args_;
    QString mode_;
    QString storedPassword_;  // of the card read last
    QString readNumber_;      // the number read last, "" after a failed read
    QString pendingError_;    // of the last attempt to open the shared connection
    QString readName_, readSex_, readType_, readInfo_;
    QWidget* pic0_ = nullptr;
    QWidget* pic1_ = nullptr;
    QWidget* passwordRows_ = nullptr;
    QLineEdit* cardNo_ = nullptr;
    QLineEdit* oldPwd_ = nullptr;
    QLineEdit* newPwd_ = nullptr;
    QLineEdit* confirmPwd_ = nullptr;
    QLineEdit* checkPwd_ = nullptr;
    QPushButton* ok_ = nullptr;
    billform::CardSwipeEntry* swipe_ = nullptr;
};

} // namespace salon::cards

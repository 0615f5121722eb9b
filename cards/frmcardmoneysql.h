#pragma once
// The card balance query: a swiped card's type, stored value, points and remaining count.
#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

namespace salon::billform {
class CardSwipeEntry;
}

namespace salon::cards {

struct CardBalanceArgs {
    QString Result;  // "OK", "CANCEL", or "ERROR" when the operator lacks the right
};

// Controls: txtCardNo, txtField_0 type, txtField_1 stored value, txtField_2 points, txtField_3
// remaining count (labelled lblCount), cmdCount 计次查询[F4], cmdOK, cmdCancel.
class frmCardMoneySQL : public QDialog {
    Q_OBJECT
public:
    explicit frmCardMoneySQL(CardBalanceArgs& args, QWidget* parent = nullptr);

    // Reads the card of the box; false after a refusal (the boxes are then empty).
    bool readCard();
    void showCounts();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void clearBoxes();
    void cardEntered();

    CardBalanceArgs& args_;
    QLineEdit* card_ = nullptr;
    QLineEdit* boxes_[4] = {};
    QLabel* countLabel_ = nullptr;
    QPushButton* countButton_ = nullptr;
    billform::CardSwipeEntry* swipe_ = nullptr;
};

void OpenCardBalance();

} // namespace salon::cards

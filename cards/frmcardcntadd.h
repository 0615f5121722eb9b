#pragma once
// The count-card bill (计次卡充减单): counts of one service item put on a member's card (充) or taken
// off it (减), the amount due for them and how it was settled: cash, the same card's stored value,
// voucher, free with a second operator's sign-off, or credit card, any rest left on the member's
// account. The posting is PostCountBill.
#include "cardbillform.h"

class QComboBox;

namespace salon::cards {

// Body (txtField_n): 5 card number, 6 item code, 7 counts, 11 amount due, 8 amount received with
// Text1 on account, 9 note, 10 maker; hidden: 12 the unit price. Card boxes txtCard_0 type, 1 member
// name, hidden 3 member number, 4 stored value, 5 its flag, 6 password, 7 limit; txtGoods_0 the item's
// name, hidden 1 its price; Combo_2 the settlement chooser over the accepted way txtGatherType.
class FrmCardCntAdd : public CardBillForm {
    Q_OBJECT
public:
    explicit FrmCardCntAdd(billform::BillFormArgs& args, QWidget* parent = nullptr);

    bool ReadCard(const QString& cardNo) override;
    // Looks an item up by code, then by bar code; false (after its message) when there is none.
    bool FindGoods(const QString& code);
    // The settlement chooser's choice: checks it and, accepted, makes it the bill's way.
    void ChooseWay(const QString& way);
    const QString& way() const { return way_; }
    // The operator who signed off a free settlement.
    const QString& approver() const { return approver_; }

    void toolbarKey(const QString& key) override;

protected:
    std::optional<billform::BillKind> kindOf(const QString& billName) const override;
    bool isCardValueBill() const override { return true; }
    void lockLists(bool locked) override;
    void newBillBody() override;
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBodyBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    billform::BillSaveResult postBill() override;
    QStringList toolbarKeys() const override;
    QString helpText() const override;
    void functionKey(int key) override;

private:
    void clearCard();
    void pickGoods();
    void showOnAccount();
    // What the card's stored value can still pay on a 充 bill (balance and limit); none when the way
    // is not the stored value or the bill pays back onto the card.
    std::optional<Decimal> cardCanPay() const;
    int decimals(const char* setting) const;

    QHash<int, QLineEdit*> goods_;
    QComboBox* ways_ = nullptr;
    QLineEdit* gatherType_ = nullptr;
    QLineEdit* onAccount_ = nullptr;
    QString way_ = QStringLiteral("现金");
    QString approver_;
};

void OpenCardCntAdd(const QString& billName = QStringLiteral("充次单"), const QString& mode = QStringLiteral("开单"),
                    const QString& word = {}, const QString& number = {}, const QString& period = {});

} // namespace salon::cards

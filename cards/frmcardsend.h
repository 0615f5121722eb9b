#pragma once
// The card sale bill: an initialised card gets its type, validity and member, and the sale books
// its stored value, price and cash (PostCardSale).
#include "billform.h"

class QComboBox;
class QLabel;

namespace salon::cards {

// Body (txtField_n unless named): 5 card number, Combo_3 card type (24 its number), 25 and 26
// validity, 12 introducer, 9 card note, 21 member number with Cmd_2 会员[F3], 6 name with the
// marker LabClientAdd, 22 birthday, Combo_2 sex (17), 18 telephone, 19 mobile, 20 概况, 8 stored
// value, 23 cumulative value, 7 price, 11 cash with Text1 on account; chkField_0..5 the flags
// (mirrors 27, 28, 29, 32, 31, 30); 16 the count; 10 the maker.
class FrmCardSend : public billform::BillForm {
    Q_OBJECT
public:
    explicit FrmCardSend(billform::BillFormArgs& args, QWidget* parent = nullptr);

    // Reads a card from the view Card: "", "%NOINIT%", "%INIT%" or "%SEND%" and the member's name.
    QString ReadCard(const QString& cardNo, const QString& state);
    // Looks a member up (mode "" fills or empties the member boxes; "CHECK" only tests).
    bool FindClient(const QString& mode, const QString& column, const QString& value);
    bool ReadCardType(const QString& typeNo);
    void CountCardRange();
    // The member button (会员[F3]).
    void pickMember();
    bool newMember() const { return newMember_; }

protected:
    std::optional<billform::BillKind> kindOf(const QString& billName) const override;
    bool checksTypedBoxOnSave() const override { return false; }
    void loadLists() override;
    void afterBinding() override;
    void newBillBody() override;
    QList<int> abandonBoxes() const override { return {5, 6}; }
    void browseBody() override;
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    billform::BillSaveResult postBill() override;
    QString helpText() const override;
    billform::ToolbarButton toolbarButton(const QString& key) const override;
    void functionKey(int key) override;
    void resetLists() override;
    void lockLists(bool locked) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setNewMember(bool on);
    void typeChosen();
    void clearMember();
    void showSex(const QString& sex);
    QString amountText(const QString& text) const;
    void showOnAccount();

    bool newMember_ = true;
    QComboBox* types_ = nullptr;
    QComboBox* sex_ = nullptr;
    QLabel* newMark_ = nullptr;
    QLineEdit* onAccount_ = nullptr;
    QList<QLineEdit*> cardShown_;
};

// Opens the bill with the opener\'s record; false when it refused to open.
bool OpenCardSale(const QString& mode = QStringLiteral("开单"), const QString& word = {}, const QString& number = {},
                  const QString& period = {});

} // namespace salon::cards

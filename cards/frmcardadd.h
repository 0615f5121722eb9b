#pragma once
// The stored-value top-up and deduction bill (卡充减单): one card, the amount credited to (or taken
// off) it, the amount paid with its cash part, and the top-up rebate that links the two amounts.
// The posting is PostStoredValueBill.
#include "billform.h"
#include "cardvalue.h"
#include "uiseam.h"

class QLabel;

namespace salon::cards {

// F1's text of the stored-value and points bills (F3 saves; F4 is listed though it does nothing).
QString CardValueHelpText();
// Their header's focus codes (word list, word box, number box).
void SetCardValueHeaderCodes(QWidget* wordList, QWidget* wordBox, QWidget* numberBox);

// Body (txtField_n): 5 card number, 6 credited amount, 13 rebate percent (never stored), 11 paid
// amount, 8 cash part with Text1 on account, 12 the card's balance, 9 note, 10 maker; hidden: 7 the
// card's limit and the card boxes txtCard_0..17 the rebate formula reads.
class FrmCardAdd : public billform::BillForm {
    Q_OBJECT
public:
    explicit FrmCardAdd(billform::BillFormArgs& args, QWidget* parent = nullptr);

    // Reads the card into the card boxes; false (after its message) when it may not be used.
    bool ReadCard(const QString& cardNo);
    void SetModeCaption() override;

protected:
    std::optional<billform::BillKind> kindOf(const QString& billName) const override;
    bool isCardValueBill() const override { return true; }
    void loadLists() override { keepWords({QStringLiteral("充"), QStringLiteral("减")}); }
    void afterBinding() override;
    void newBillBody() override;
    QList<int> abandonBoxes() const override { return {5, 6}; }
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    billform::BillSaveResult postBill() override;
    QString helpText() const override { return CardValueHelpText(); }
    void functionKey(int key) override;

private:
    bool rebate();
    void cashPart();
    void wordLabels();
    QString cardBox(int index) const;
    void formulaVariable(QString& name, QString& value) const;

    QLabel* creditedLabel_ = nullptr;
    QLabel* paidLabel_ = nullptr;
    QLineEdit* onAccount_ = nullptr;
    QHash<int, QLineEdit*> card_;
    int sign_ = 1;  // of the stored bill's word: amounts are shown times it
};

// Reads a card for a card value bill into `row`; a card that may not be used shows its refusal with
// `icon` and gives false. Without `typeChecked` the card type's flag is not asked about.
bool ReadValueCardRow(const QString& cardNo, CardValueKind kind, ui::Icon icon, Recordset& row, bool typeChecked = true);

// Opens the bill with the opener\'s record; false when it refused to open.
bool OpenCardAdd(const QString& billName = QStringLiteral("充减单"), const QString& mode = QStringLiteral("开单"),
                 const QString& word = {}, const QString& number = {}, const QString& period = {});

} // namespace salon::cards

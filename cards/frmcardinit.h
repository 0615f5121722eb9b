#pragma once
// The card initialisation bill: a range of card numbers becomes cards for sale (PostCardInit).
#include "billform.h"

namespace salon::cards {

// Body: txtField_5 begin and txtField_6 end card number, txtField_13 the count, txtField_12 the
// maker; the carried values (type, price, value, validity, note) in the hidden frame.
class FrmCardInit : public billform::BillForm {
    Q_OBJECT
public:
    explicit FrmCardInit(billform::BillFormArgs& args, QWidget* parent = nullptr);

    // Writes the count of the range into box 13.
    void CountCardRange();
    // True when the number is empty or not yet a card; otherwise says so.
    bool CheckCardNew(const QString& cardNo);
    const QStringList& filterItems() const { return filter_; }

protected:
    std::optional<billform::BillKind> kindOf(const QString& billName) const override;
    bool checksTypedBoxOnSave() const override { return false; }
    void loadExtra() override;
    bool browseRefusalsAreLoadErrors() const override { return true; }
    void afterBinding() override;
    void newBillBody() override;
    QList<int> abandonBoxes() const override { return {5, 7}; }
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    QString saveStatusText() const override;
    billform::BillSaveResult postBill() override;
    QStringList toolbarKeys() const override;
    QString helpText() const override;
    void functionKey(int key) override;
    void optionsChanged() override;

private:
    void setCardLengths();
    QStringList filter_;
};

// Opens the bill with the opener\'s record; false when it refused to open.
bool OpenCardInit(const QString& mode = QStringLiteral("开单"), const QString& word = {}, const QString& number = {},
                  const QString& period = {});

} // namespace salon::cards

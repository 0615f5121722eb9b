#pragma once
// The income and expense bill form in its two kinds: 其他收入单 (GLIngather, a member pays for
// something other than a sale) and 费用支出单 (GLPayout, paid to a supplier or service provider).
// A bill names its partner, type, department and handler, the amount and the part of it settled in
// cash; the rest stays on the partner's account. The posting is PostIncomeExpenseBill.
#include "frmaccountbill.h"
#include "ledgerpost.h"

namespace salon::accounts {

// Body (txtField_n): 5 partner number, 6 amount, 11 cash part with Text1 on account, 7 note, 8 maker,
// 9 handler (shown while browsing; Combo_4 while entering); Combo_2 type (hidden mirror 10), Combo_3
// department (hidden number 12), Cmd_4 the type list.
class FrmPaymentBill : public FrmAccountBill {
    Q_OBJECT
public:
    explicit FrmPaymentBill(BillFormArgs& args, QWidget* parent = nullptr);

    const CashBillKindInfo& cashKind() const { return *info_; }
    bool FindDept(const QString& column, const QString& value);
    void partnerButton() override;
    void typeButton();
    // The toolbar's 类型: the picker of the types.
    void typePicker();
    void toolbarKey(const QString& key) override;

protected:
    // 下一张 past the last bill keeps it.
    void noNextBill() override {}
    std::optional<BillKind> kindOf(const QString& billName) const override;
    void loadExtra() override;
    void loadLists() override;
    void newBillBody() override;
    QList<int> abandonBoxes() const override { return {7, 6}; }
    QString abandonTitle() const override { return QStringLiteral("询问"); }
    void browseBody() override;
    void lockLists(bool locked) override;
    void resetLists() override;
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    BillSaveResult postBill() override;
    QStringList toolbarKeys() const override;
    QString defaultPrintStyle() const override { return QStringLiteral("普通"); }
    QString partnerTable() const override { return info_ ? info_->partnerTable : QStringLiteral("MMClient"); }
    QString browseWord() const override { return info_ ? info_->word : QString(); }
    void locate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString closedYearWork() const override { return QStringLiteral("付款"); }
    bool browseMissClosesForm() const override { return true; }
    // The kind's word is always the word of a browse opening, so the bill of the number passed is
    // always asked for (an empty number is number 0); the number stays as passed.
    BrowseOpening browseOpening(bool) const override { return {args_.Group, true, true}; }

private:
    void fillList(QComboBox* list, QStringList (*read)(Connection&));
    void onAccount();

    mutable const CashBillKindInfo* info_ = nullptr;
    QComboBox* type_ = nullptr;
    QComboBox* dept_ = nullptr;
    QComboBox* handler_ = nullptr;
    QPushButton* typeButton_ = nullptr;
    QLineEdit* onAccount_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* amountLabel_ = nullptr;
};

void OpenPaymentBill(const QString& billName, const QString& mode = QStringLiteral("开单"), const QString& word = {},
                     const QString& number = {}, const QString& period = {});

} // namespace salon::accounts

#pragma once
// The receipt and payment bill form in its four kinds: 应收帐款单 (a member owes money), 挂帐结算单
// (a member settles in cash, by stored-value card, by voucher, free of charge with a second
// operator's sign-off, or by credit card), 应付帐款单 (owed to a supplier) and 现金付款单 (paid to a
// supplier). One bill is one row of CAGathering or CAPayment; the posting is PostLedgerBill.
#include "frmaccountbill.h"
#include "ledgerpost.h"

namespace salon::accounts {

// Body (txtField_n): 5 partner number (shown in the supplier kinds), 9 card number, 6 amount,
// 7 note, 8 maker; Combo_2 the settlement way with txtGatherType (the way in force) in Frame_2;
// hidden: txtCard_0..3 (the card's balance, limit, stored-value flag and password) and Combo_0.
class FrmGatherBill : public FrmAccountBill {
    Q_OBJECT
public:
    explicit FrmGatherBill(BillFormArgs& args, QWidget* parent = nullptr);

    const LedgerKindInfo& ledgerKind() const { return *info_; }
    // Reads a card into the card boxes and the partner; false (after its message) when refused.
    bool ReadCard(const QString& cardNo);
    // The settlement way typed or chosen in Combo_2 (also Enter in it).
    void chooseWay(const QString& way);
    void partnerButton() override;
    void toolbarKey(const QString& key) override;
    // The operator who signed the 免单 off ("" when none).
    QString signedOffBy() const;

protected:
    // 下一张 past the last bill starts a new one, in the current period.
    void noNextBill() override { newBillFromBrowse(); }
    std::optional<BillKind> kindOf(const QString& billName) const override;
    void loadExtra() override;
    void newBillBody() override;
    // The settlement kind's new bill takes 现金 as its way, which puts the focus on the amount.
    void focusNewBill() override
    {
        if (settlement()) FocusByCode(6);
    }
    QList<int> abandonBoxes() const override { return {5, 9, 6}; }
    bool hasEntries() const override;
    void resetLists() override;
    void lockLists(bool locked) override;
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    BillSaveResult postBill() override;
    QStringList toolbarKeys() const override;
    QString helpText() const override;
    QString wordCondition(const QString& word, QVariantList& binds) const override;
    QString partnerTable() const override { return info_ ? info_->partnerTable : QStringLiteral("MMClient"); }
    QString browseWord() const override { return info_ ? info_->word : QString(); }
    void locate() override;
    QString closedYearWork() const override { return QStringLiteral("收款"); }
    QString unknownModeText() const override { return QStringLiteral("操作方式未指定！"); }
    bool browseRefusalsAreLoadErrors() const override { return true; }
    // Opened on no word, the form shows the period's first bill of any word; the number stays as
    // its opener passed it.
    BrowseOpening browseOpening(bool wordNamed) const override { return {wordNamed ? args_.Group : QString(), wordNamed, true}; }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void beforePartnerLookUp() override { emptyCard(); }

private:
    void emptyCard();
    void showWay(const QString& way);
    bool settlement() const;
    void balancePicker();

    mutable const LedgerKindInfo* info_ = nullptr;
    QHash<int, QLineEdit*> card_;
    QComboBox* way_ = nullptr;
    QLineEdit* gatherType_ = nullptr;
    QWidget* wayFrame_ = nullptr;
    QLabel* amountLabel_ = nullptr;
};

void OpenGatherBill(const QString& billName, const QString& mode = QStringLiteral("开单"), const QString& word = {},
                    const QString& number = {}, const QString& period = {});

} // namespace salon::accounts

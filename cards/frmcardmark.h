#pragma once
// The points bill (积分卡增减单): points added to (增) or taken off (减) one member card outside a
// sale, typed or, on a 增 bill, computed from a consumption amount by the points formula. The
// posting is PostPointsBill.
#include "cardbillform.h"

namespace salon::cards {

// Body (txtField_n): 5 card number, 6 consumption amount, 8 points, 9 note, 10 maker, 12 the card's
// points balance; hidden: 7 the card's limit. Card boxes txtCard_1 member name and 4 card type shown,
// 0, 2, 3 and 5 to 12 hidden for the points formula.
class FrmCardMark : public CardBillForm {
    Q_OBJECT
public:
    explicit FrmCardMark(billform::BillFormArgs& args, QWidget* parent = nullptr);

    bool ReadCard(const QString& cardNo) override;
    // The caption, and the consumption and points boxes locked by the word and the points rule.
    void SetModeCaption() override;

protected:
    std::optional<billform::BillKind> kindOf(const QString& billName) const override;
    bool isCardValueBill() const override { return true; }
    void afterBinding() override;
    void newBillBody() override;
    void showBody(const Recordset& row) override;
    std::optional<bool> validateBodyBox(int index, QLineEdit* box) override;
    bool checkBody() override;
    billform::BillSaveResult postBill() override;
    ui::Icon saveMessageIcon() const override { return ui::Icon::Information; }
    QStringList toolbarKeys() const override;
    QString helpText() const override;
    void functionKey(int key) override;

private:
    // The points of the consumption amount into the points box; false (after its message) when the
    // formula fails.
    void computePoints();
    void formulaVariable(QString& name, QString& value) const;
    void lockBox(int index);
};

void OpenCardMark(const QString& billName = QStringLiteral("增减单"), const QString& mode = QStringLiteral("开单"),
                  const QString& word = {}, const QString& number = {}, const QString& period = {});

} // namespace salon::cards

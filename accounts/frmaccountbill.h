#pragma once
// What the receipt and payment bill form and the income and expense bill form share on top of the
// bill-form framework: the partner row (number, name list, picker button) with its look-up, the
// toolbar (moves, 定位 and 打印 with their drop-down items, 保存 that starts or saves a bill), the
// function keys, the amount's rewriting with the decimals of setting FDecimalJE, the caption by
// mode and the past-year refusal.
#include "billform.h"
#include "decimal.h"

class QComboBox;
class QGridLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;

namespace salon::accounts {

using billform::BillForm;
using billform::BillFormArgs;
using billform::BillKind;
using billform::ToolbarButton;

class FrmAccountBill : public BillForm {
    Q_OBJECT
public:
    explicit FrmAccountBill(BillFormArgs& args, QWidget* parent = nullptr);

    // The partner look-up: by "FNO" or "FName"; an empty value empties number and name.
    bool FindCust(const QString& column, const QString& value);
    QComboBox* partnerName() const { return partnerName_; }
    // The partner button (F4).
    virtual void partnerButton() = 0;

    void SetModeCaption() override;
    // The two forms have no check boxes: a code from 800 names no kind of control.
    int noControlKindFrom() const override { return 800; }
    // Clears the name box's change flag with the boxes'.
    void ResetChanged() override;
    void toolbarKey(const QString& key) override;

    // An amount rewritten with the decimals of setting FDecimalJE ("" for 0).
    static QString amountText(const QString& text);

protected:
    QString closedYearText() const override;
    // A given-up receipt, payment, income or expense bill empties the form at once.
    bool clearsOnAbandon() const override { return true; }
    // Emptying the bill empties the partner's name with it.
    void resetLists() override;
    void functionKey(int key) override;
    QString helpText() const override;
    ToolbarButton toolbarButton(const QString& key) const override;
    void loadLists() override;
    // The table of the partners (MMClient or MMCust); the word the moves filter by is the kind's
    // (browseWord).
    virtual QString partnerTable() const = 0;
    virtual void locate() = 0;
    // "收款" or "付款" in the past-year refusal.
    virtual QString closedYearWork() const = 0;

    // The partner row at `row` of `grid`: lblDW_no with txtField_5, lblDW_name with DBCombo_0 and
    // the picker button Cmd_2.
    void addPartnerRow(QWidget* parent, QGridLayout* grid, int row, int nameNext, int nameBack);
    // The body's start: the form named and sized, the body laid out top to bottom, its first frame
    // Frame_0 holding the partner row (its name going on to `nameNext`, back to `nameBack`). Answers
    // the frame's grid.
    QGridLayout* beginBody(const QString& name, int width, int height, int nameNext, int nameBack);
    // The body's end: the note box (txtField_7) after `caption` in the frame `frameName`, then the
    // space left.
    void endBody(const QString& frameName, const char* caption, int next, int prev);
    QVBoxLayout* bodyLayout() const { return bodyLayout_; }
    // A new bill is the current period's, while the moves keep to the period browsed (上一张 from
    // the new bill shows the latest bill of that period): starting one needs no period.
    bool newBillFromBrowse() override { return NewBill(); }
    bool newBillNeedsCurrentPeriod() const override { return false; }
    // Starting a bill leaves the focus where it is.
    void focusNewBill() override {}
    // Opens the master-data list as a picker of `kind` preselecting `pick1`; true when a row was chosen.
    bool pick(const QString& kind, const QString& pick1, const QString& mode = QStringLiteral("获取编码"));
    // Asks for a bill number (the locate box) with `prompt`; none when nothing was answered.
    std::optional<QString> askNumber(const QString& prompt);

    QLabel* partnerNoLabel_ = nullptr;
    QLabel* partnerNameLabel_ = nullptr;
    QComboBox* partnerName_ = nullptr;
    QPushButton* partnerButton_ = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Before the partner is looked up by its number or name (the receipt form forgets the card).
    virtual void beforePartnerLookUp() {}
    // Runs the name's check when it changed; false when it refused.
    bool checkPartnerName();

private:
    bool partnerNameChanged_ = false;
    QVBoxLayout* bodyLayout_ = nullptr;
};

// The bill kind of a kind record (LedgerKindInfo, CashBillKindInfo): its tables, bill type, title
// and right, the word it is fixed to, dated by FDate.
template <class KindInfo>
BillKind AccountBillKind(const QString& billName, const KindInfo& info, const QString& fixedWord)
{
    BillKind k;
    k.billName = billName;
    k.table = info.table;
    k.view = info.view;
    k.billType = info.billType;
    k.fixedWord = fixedWord;
    k.label = info.label;
    k.rightCode = info.rightCode;
    k.rightName = info.rightName;
    k.dateColumn = QStringLiteral("FDate");
    return k;
}

} // namespace salon::accounts

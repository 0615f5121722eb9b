// The sales form's totals: payment ways and their amounts, round-off, due and change, and their checks.
#include "frmsales.h"
#include "frmsalesparts.h"

#include "aisconnection.h"
#include "billformsave.h"
#include "billprintstyles.h"
#include "cardacceptance.h"
#include "cardseams.h"
#include "carddata.h"
#include "catalog.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "formutilities.h"
#include "frmlogin.h"
#include "globals.h"
#include "lookups.h"
#include "params.h"
#include "profile.h"
#include "prompts.h"
#include "receipt.h"
#include "reportwindow.h"
#include "salesbillno.h"
#include "salesconnect.h"
#include "salesposting.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

using namespace salesform;

QStringList PayWayCaptions()
{
    QStringList out;
    for (const char* w : WayBoxes) out << QString::fromUtf8(w);
    return out;
}

void FrmSales::setWay(int way, bool ticked)
{
    ways_[way]->setChecked(ticked);
    onWayClicked(way);
}

void FrmSales::setWayAmount(int way, Decimal amount)
{
    if (!ways_[way]->isChecked()) return;
    amounts_[way]->setText(amount.toString());
    amounts_[way]->setModified(true);
    validateField(amounts_[way]);
}

// The due and the change after a payment or the round-off changed: the round-off as it stands.
void FrmSales::calcDueAndChange()
{
    SalesBillCalc& b = draft_.calc;
    b.due = AmountDue(b.afterDiscount, b.countAmount, b.waiver, b.roundOff, b.rules.amountPlaces);
    b.change = Change(b.due, b.paid, b.rules.amountPlaces);
    loadedChange_ = false;
    freshDueShown_ = true;
}

void FrmSales::setRoundOffManual(bool ticked, Decimal typed)
{
    const ChangeMark mark(roundOff_);
    {
        const QSignalBlocker b(roundBox_);
        roundBox_->setChecked(ticked);
    }
    draft_.calc.roundOffManual = ticked;
    draft_.calc.roundOff = ticked ? typed : Decimal();
    // Unticked, the round-off is 0 until the next recalculation brings the automatic one back.
    if (!ticked) roundOffUnticked_ = true;
    calcDueAndChange();
    showBill();
    if (!ticked && editing()) roundOff_->setText(QStringLiteral("0"));
}

std::optional<QString> FrmSales::secondLogin(const QString& right, const QString& rightWord)
{
    LoginArgsRecord login;
    login.Mode = LoginMode::Authorize;
    frmLogin dialog(login, this);
    if (!ui::OpenFormModal(dialog, login.Mode) || login.Mode != QStringLiteral("OK")) return std::nullopt;
    if (!HasRight(right, login.Rights)) {
        ui::ShowCritical(QStringLiteral("操作员“") + login.OperatorName + QStringLiteral("”没有") + rightWord
                             + QStringLiteral("权限！"),
                         Tip);
        return std::nullopt;
    }
    return login.OperatorName;
}

void FrmSales::onRoundOffClicked(bool on)
{
    if (!editing() || roundBusy_) return;
    roundBusy_ = true;
    // An operator without the right needs a second operator who holds it.
    if (on && !HasRight(QStringLiteral("RYML"), G().OperatorRights) && !secondLogin(QStringLiteral("RYML"), QStringLiteral("抹零")))
        on = false;
    Decimal typed;
    try {
        if (on) typed = boxNumber(roundOff_);
    } catch (const DecimalRangeError&) {
        ui::ShowInfo(DecimalRangeError::message(), Tip);
        roundOff_->clear();
    }
    setRoundOffManual(on, typed);
    focusByCode(26);
    roundBusy_ = false;
}

void FrmSales::onWayClicked(int way)
{
    QCheckBox* box = ways_[way];
    if (!editing() || wayBusy_) {
        if (!wayBusy_) {
            const QSignalBlocker b(box);
            box->setChecked(!draft_.calc.paid[way].isZero());
        }
        return;
    }
    wayBusy_ = true;
    if (box->isChecked()) {
        QString refusal;
        if (way == PayCard && (draft_.cardNo.isEmpty() || cardDeductFlag_ != QStringLiteral("TRUE")))
            refusal = QStringLiteral("没有指定会员卡或者不是储值卡！");
        if (way == PayAccount) {
            if (draft_.cardNo.isEmpty()) refusal = QStringLiteral("没有指定会员，所以不能记帐！");
            // Asked against the stored hash whatever 记帐密码规则 says: nothing reads that rule.
            else if (!cards::ConfirmOperatorPassword(setting("记帐密码"), QStringLiteral("请输入记帐密码：")))
                box->setChecked(false);
        }
        if (!refusal.isEmpty()) {
            ui::ShowCritical(refusal, Tip);
            box->setChecked(false);
        }
        // 免单 is signed off by a second operator who holds the right, every time it is ticked.
        if (way == PayFree && box->isChecked()) {
            if (auto who = secondLogin(QStringLiteral("QDQX"), QStringLiteral("签单"))) draft_.freeApprover = *who;
            else box->setChecked(false);
        }
    }
    if (way == PayFree && !box->isChecked()) draft_.freeApprover.clear();
    SalesBillCalc& b = draft_.calc;
    if (box->isChecked()) {
        b.due = AmountDue(b.afterDiscount, b.countAmount, b.waiver, b.roundOff, b.rules.amountPlaces);
        b.paid[way] = FillRemainder(b.due, b.paid, way, b.rules.amountPlaces);
    } else {
        b.paid[way] = Decimal();
    }
    if (way == PayCash) b.cashTicked = box->isChecked();
    calcDueAndChange();
    showBill();
    // A ticked way is filled with the remainder, 0 included; an unticked one is empty.
    amounts_[way]->setText(box->isChecked() ? b.paid[way].toString(b.rules.amountPlaces) : QString());
    // Filled, the box counts as changed: leaving it checks the amount as if typed.
    if (box->isChecked()) amounts_[way]->setModified(true);
    focusByCode(WayCodes[way]);
    wayBusy_ = false;
}

namespace {
// An amount and the bill's total must not have opposite signs; 0 on either side passes.
bool oppositeSigns(Decimal amount, Decimal total)
{
    return (amount < Decimal() && total > Decimal()) || (amount > Decimal() && total < Decimal());
}
const QString SignRefusal = QStringLiteral("结算金额方向与合计金额不符，请重新输入。");
} // namespace

// Cash, voucher, on account and 免单: the sign check, then the amount formatted (0 leaves the box empty).
bool FrmSales::validateAmount(QLineEdit* box, int way)
{
    SalesBillCalc& b = draft_.calc;
    const Decimal amount = boxNumber(box);
    if (oppositeSigns(amount, b.afterDiscount)) {
        box->clear();
        b.paid[way] = Decimal();
        calcDueAndChange();
        ui::ShowInfo(SignRefusal, Tip);
        return false;
    }
    b.paid[way] = amount.roundedHalfUp(b.rules.amountPlaces);
    calcDueAndChange();
    showBill();
    box->setText(b.paid[way].isZero() ? QString() : b.paid[way].toString(b.rules.amountPlaces));
    return true;
}

// The stored-value payment as the card engine rules it (the rule the posting applies too): a card
// that may pay (on a return: take refunds), the sign, and no more than the bill or the card's
// balance. Every refusal corrects the box and lets the cursor go.
bool FrmSales::validateCardAmount()
{
    SalesBillCalc& b = draft_.calc;
    const cards::CardPaymentRuling ruling = cards::RuleCardPayment({boxNumber(amounts_[PayCard]), kind_.sign, b.afterDiscount,
                                                                     cardMoney_, cardDeductFlag_ == QStringLiteral("TRUE"),
                                                                     cardAddFlag_ == QStringLiteral("TRUE")});
    const Decimal amount = ruling.amount;
    const QString& refusal = ruling.refusal;
    const QString typed = amounts_[PayCard]->text();
    b.paid[PayCard] = amount;
    calcDueAndChange();
    showBill();
    // The amount is not reformatted: it keeps the text typed, or, cut, the text of the box it was
    // cut to (the bill's total, the card's balance); emptied, nothing.
    if (refusal.isEmpty()) amounts_[PayCard]->setText(typed);
    else if (amount.isZero()) amounts_[PayCard]->clear();
    else amounts_[PayCard]->setText(refusal == QStringLiteral("超出会员卡金额！") ? cardMoneyBox_->text() : after_->text());
    if (!refusal.isEmpty()) ui::ShowInfo(refusal, Tip);
    return true;
}

// The typed round-off: between 0 and the amount it is dropped from. A refused one is not taken: the
// round-off stays as it was and the cursor stays in the box.
bool FrmSales::validateRoundOff()
{
    SalesBillCalc& b = draft_.calc;
    // Unticked, the box holds the round-off the bill drops: it is only formatted.
    if (!roundBox_->isChecked()) {
        calcDueAndChange();
        showBill();
        roundOff_->setText(b.roundOff.isZero() ? QString() : b.roundOff.toString(b.rules.amountPlaces));
        return true;
    }
    const Decimal typed = boxNumber(roundOff_).roundedHalfUp(b.rules.amountPlaces);
    const Decimal from = b.afterDiscount - b.countAmount - b.waiver;
    if (const auto refused = RoundOffRefusal(typed, from, AutomaticRoundOff(b.rules, from))) {
        showBill();
        ui::ShowInfo(*refused, Tip);
        return false;
    }
    setRoundOffManual(true, typed);
    roundOff_->setText(typed.isZero() ? QString() : typed.toString(b.rules.amountPlaces));
    return true;
}

// The whole-bill rate: not below the lowest rate on a sale; a return has no lower limit.
bool FrmSales::validateRate()
{
    SalesBillCalc& b = draft_.calc;
    const Decimal rate = boxNumber(rate_);
    if (b.rules.rebateOption == QStringLiteral("单品折扣")) {
        recalc();
        return true;
    }
    // Only a checkout and a counter sale have a lowest rate.
    if ((b.word == QStringLiteral("消费") || b.word == QStringLiteral("外卖")) && rate < b.rules.rebateLow) {
        b.billRate = b.rules.rebateLow;
        recalc();
        ui::ShowInfo(QStringLiteral("指定折扣率超过最低折扣！"), Tip);
        return false;
    }
    b.billRate = rate.roundedHalfUp(2);
    recalc();
    // Only a rate with a decimal point is written again ("0.##"); any other keeps its text.
    if (rate_->text().contains(u'.')) rate_->setText(b.billRate.toString());
    return true;
}

} // namespace salon

// The sales form's header lookups: the member, the desk, the employee and the member's card.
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

// Fills the sales form's header from the database: a member, desk, employee or card is looked up
// by what was entered, and the boxes are written from the row found. The lookups catch DbError,
// show it and return false. readCard goes furthest: it checks the card, copies it into draft_,
// calls findClient for the card's member and may turn on payment by card before the totals are
// refreshed. draft_ is the shared state: findClient keeps clientNo in it, readCard the card number
// and card details.
bool FrmSales::findClient(const QString& column, const QString& value)
{
    const QString v = value.trimmed();
    // Empties the boxes and draft_.clientNo together, so the draft can't keep the number of a
    // member the header no longer shows.
    auto clear = [this] {
        clientNo_->clear();
        clientName_->setEditText(QString());
        memberName_->clear();
        introducer_->clear();
        memberLevel_->clear();
        memberFlag_->clear();
        draft_.clientNo.clear();
    };
    // Starts true because an empty value is a valid request to take the member off, not a failed
    // search.
    bool found = true;
    if (v.isEmpty()) {
        clear();
    } else {
        try {
            AisUse use(false);
            // The column only chooses between two fixed statements: the exact text FClientName
            // searches by name, anything else by number. The value itself is bound as a parameter.
            const QString sql = column == QStringLiteral("FClientName")
                                    ? QStringLiteral("SELECT FClientNo, FClientName, FIntroducerNo, FLevelName, FFlag FROM Client WHERE FClientName = ?")
                                    : QStringLiteral("SELECT FClientNo, FClientName, FIntroducerNo, FLevelName, FFlag FROM Client WHERE FClientNo = ?");
            const Recordset rs = use.connection().query(sql, {v});
            if (rs.isEmpty()) {
                clear();
                found = false;
                ui::MsgBox(QStringLiteral("没有此会员！"), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则检测"));
            } else {
                // The number comes from the row, not from the entry, so a search by name also
                // gives the draft its member number.
                draft_.clientNo = rs.text(QStringLiteral("FClientNo"));
                clientNo_->setText(draft_.clientNo);
                clientName_->setEditText(rs.text(QStringLiteral("FClientName")));
                memberName_->setText(rs.text(QStringLiteral("FClientName")));
                introducer_->setText(rs.text(QStringLiteral("FIntroducerNo")));
                memberLevel_->setText(rs.text(QStringLiteral("FLevelName")));
                memberFlag_->setText(rs.text(QStringLiteral("FFlag")));
            }
        } catch (const DbError& e) {
            // A failed query leaves the boxes and draft_.clientNo as they were, whereas a member
            // not found clears them.
            ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("规则检测"));
            found = false;
        }
    }
    // Runs on every path. After a failed query the typed text is still in its box, and this drops
    // its mark too, so the boxes count as modified only once they are changed again.
    clientNo_->setModified(false);
    clientName_->lineEdit()->setModified(false);
    return found;
}

// Takes the desk from FindWorkstation and brings the number box and the desk list into step with
// it. A blank number that finds no desk clears the box without a message but still returns false,
// unlike findClient, where blank is a success.
bool FrmSales::findPos(const QString& posNo)
{
    try {
        AisUse use(false);
        const std::optional<Workstation> w = FindWorkstation(use.connection(), posNo);
        if (!w) {
            if (!posNo.trimmed().isEmpty()) ui::ShowCritical(QStringLiteral("此工作端不存在！"));  // under the program's own title
            pos_->clear();
            return false;
        }
        // Written only when different, because setText would move the cursor and drop the box's
        // undo history and modified mark even for the same text.
        if (pos_->text() != w->no) pos_->setText(w->no);
        if (workstations_->currentText() != w->name) {
            // findText gives -1 for a name the list does not hold, and passing that on would empty
            // the choice. The list then stays as it is and the lookup still succeeds.
            const int i = workstations_->findText(w->name);
            if (i >= 0) workstations_->setCurrentIndex(i);
        }
        return true;
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
        return false;
    }
}

// Searches by name when the column is FName in whatever case, otherwise by number, and fills both
// boxes from the row, so either entry completes the other. A database failure leaves both boxes
// alone; no match clears them.
bool FrmSales::findEmployee(const QString& column, const QString& value)
{
    try {
        AisUse use(false);
        const QString sql = column.compare(QStringLiteral("FName"), Qt::CaseInsensitive) == 0
                                ? QStringLiteral("SELECT FNo, FName FROM MMEmployee WHERE FName = ?")
                                : QStringLiteral("SELECT FNo, FName FROM MMEmployee WHERE FNo = ?");
        // A blank value is queried like the rest; when it matches nothing, both boxes are cleared
        // silently and the answer is false.
        const Recordset rs = use.connection().query(sql, {value.trimmed()});
        if (rs.isEmpty()) {
            if (!value.trimmed().isEmpty()) ui::ShowCritical(QStringLiteral("此员工不存在！"));  // under the program's own title
            employeeNo_->clear();
            employee_->setCurrentIndex(-1);
            return false;
        }
        employeeNo_->setText(rs.text(QStringLiteral("FNo")));
        const int i = employee_->findText(rs.text(QStringLiteral("FName")));
        if (i >= 0) employee_->setCurrentIndex(i);
        return true;
    } catch (const DbError& e) {
        ui::ShowCritical(e.description(), windowTitle());
        return false;
    }
}

// Passes the card through a row of checks, and each refusal clears the card, refreshes the bill
// and returns false. Only a card that passes them all is copied into the draft. The member and the
// payment way follow, and the refresh comes last because the recalculation has to see both.
bool FrmSales::readCard(const QString& cardNoText)
{
    const QString cardNo = cardNoText.trimmed();
    // A stored bill keeps its totals: only a new bill is recomputed.
    auto refresh = [this] {
        if (editing()) recalc();
        else showBill();
    };
    // Takes the card out of the draft, the form's own fields and the boxes in one go. Passing
    // false stops before the payment ways are touched; only the database failure below does so.
    auto clearCard = [this](bool payments = true) {
        draft_.cardNo.clear();
        draft_.calc.card = SalesCardInfo{};
        cardDeductFlag_.clear();
        cardAddFlag_.clear();
        cardMoney_ = Decimal();
        draft_.cardMoneyAfter = Decimal();
        // The card's boxes and the member's name and level go with it; the member number stays.
        for (QLineEdit* e : {card_, cardType_, cardMoneyBox_, cardPointsBox_, cardCount_, cardVisits_, cardSpent_,
                             cardToppedUp_, memberName_, memberLevel_})
            e->clear();
        card_->setModified(false);
        // The stored-value payment cannot outlive the card that paid it; a new bill goes back to cash.
        if (!payments) return;
        if (ways_[PayCard]->isChecked()) setWay(PayCard, false);
        if (editing()) setWay(PayCash, true);
    };
    // An empty number takes the card off the bill and counts as success.
    if (cardNo.isEmpty()) {
        clearCard();
        refresh();
        return true;
    }
    try {
        AisUse use(false);
        Recordset row;
        const cards::CardLookup found = cards::LookUpCard(use.connection(), cardNo, &row);
        // This applies to stored bills too: a result other than Sold drops the card. The row is
        // read only past this point.
        if (found != cards::CardLookup::Sold) {
            clearCard();
            // The bill's own words for a card it cannot take; the card prompt has its own.
            ui::MsgBox(found == cards::CardLookup::NotInitialised ? QStringLiteral("此卡没有初始化。") : QStringLiteral("此卡没有销售。"),
                       ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提醒"));
            refresh();
            return false;
        }
        // A new bill takes only a card in use, and its password when the settings ask for one.
        QString refusal;
        // For a stored bill the refusal stays empty, so a card whose state has changed since can
        // still be shown with its old bill.
        if (editing()) refusal = cards::SalesCardStateRefusal(row.text(QStringLiteral("FCardState")));
        if (!refusal.isEmpty()) ui::MsgBox(refusal, ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提醒"));
        // The order of the conditions matters: the password is asked for only on a new bill and
        // only after the card's state has passed. The text set here is never shown; it just makes
        // the refusal non-empty for the test below.
        if (refusal.isEmpty() && editing() && !cards::ConfirmCardPasswordWhereAsked(row.text(QStringLiteral("FPassWord"))))
            refusal = QStringLiteral("密码");
        if (!refusal.isEmpty()) {
            clearCard();
            refresh();
            return false;
        }
        // c refers to the card inside the draft, and the reset keeps values of a card read earlier
        // from lingering there.
        SalesCardInfo& c = draft_.calc.card;
        c = SalesCardInfo{};
        c.cardNo = row.text(QStringLiteral("FCardNo"));
        c.type = row.text(QStringLiteral("FCardType"));
        c.earnsPoints = row.boolean(QStringLiteral("FSumMarkFlag"));
        c.countCard = row.boolean(QStringLiteral("FCountFlag"));
        c.addFlag = row.boolean(QStringLiteral("FAddFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.rebateFlag = row.boolean(QStringLiteral("FRebateFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.consumeAddFlag = row.boolean(QStringLiteral("FConsumeAddFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        c.points = row.decimal(QStringLiteral("FSumMark"));
        c.totalCount = row.decimal(QStringLiteral("FTotalCount"));
        c.totalConsume = row.decimal(QStringLiteral("FTotalConsume"));
        cardDeductFlag_ = row.boolean(QStringLiteral("FDecFlag")) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        cardAddFlag_ = c.addFlag;
        cardMoney_ = row.decimal(QStringLiteral("FMoney"));
        // The number as stored in the card's row replaces what was entered, in the draft and in
        // the box.
        draft_.cardNo = c.cardNo;
        card_->setText(c.cardNo);
        card_->setModified(false);
        cardType_->setText(c.type);
        // A stored bill shows the balance and points it stored; a new bill the card's own.
        if (editing()) {
            draft_.cardMoneyAfter = cardMoney_;
            cardMoneyBox_->setText(cardMoney_.toString());
            cardPointsBox_->setText(c.points.toString());
        }
        cardCount_->setText(row.decimal(QStringLiteral("FCntRemain")).toString());
        cardVisits_->setText(c.totalCount.toString());
        cardSpent_->setText(c.totalConsume.toString());
        cardToppedUp_->setText(row.decimal(QStringLiteral("FSumAddMoney")).toString());
        // The card pays by itself only for its member found.
        const QString member = row.text(QStringLiteral("FClientNo"));
        // The test for an empty member must come first: findClient treats an empty value as
        // success and clears the member, so such a card would count as having its member found.
        // When findClient fails, the card itself stays on the bill and readCard still returns
        // true.
        const bool memberFound = !member.isEmpty() && findClient(QStringLiteral("FClientNo"), member);
        // The rule gets the setting, whether the card may be deducted from, its balance and the
        // bill's sign, which the Kinds table gives as 1 for a sale and -1 for a return.
        if (editing() && memberFound
            && cards::AutomaticCardPayment(setting("FDefauleSK_Opt"), cardDeductFlag_ == QStringLiteral("TRUE"), cardMoney_, kind_.sign))
            setWay(PayCard, true);
        refresh();
        return true;
    } catch (const DbError& e) {
        // The error can come when the card is only half copied, so everything copied so far is
        // cleared before the refresh.
        clearCard(false);  // the payment ways stay as they are
        refresh();
        ui::ShowCritical(QStringLiteral("操作会员卡表失败！\r\n") + e.description(), QStringLiteral("错误"));
        return false;
    }
}

} // namespace salon

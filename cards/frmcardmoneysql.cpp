/*
 * Shows the type, stored value, points and remaining count of one sold card in read-only boxes. A
 * read request from the swipe entry leads to cardEntered, which pads the number and calls
 * readCard; that looks the card up, asks for its password where needed and only then fills the
 * boxes. The count controls are enabled only for a card with the count flag, and they open the
 * list of its counts. The outcome goes back through the caller's args, which must outlive the
 * dialog.
 */
#include "frmcardmoneysql.h"

#include "aisconnection.h"
#include "cardacceptance.h"
#include "carddata.h"
#include "cardseams.h"
#include "cardswipe.h"
#include "globals.h"
#include "params.h"
#include "prompts.h"
#include "settings.h"
#include "uiseam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon::cards {
namespace {
const QString kCaption = QStringLiteral("会员储值余额查询");
}

frmCardMoneySQL::frmCardMoneySQL(CardBalanceArgs& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("frmCardMoneySQL"));
    // Like the card register it may be resized, so it has a maximise button (and keeps its resize handle).
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 0, 0);
    card_ = new QLineEdit(this);
    card_->setObjectName(QStringLiteral("txtCardNo"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.5);
    font.setBold(true);
    card_->setFont(font);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("（请刷卡）"), this), 0, 2);
    const char* labels[] = {"会员卡类型：", "储值余额：", "累计积分：", "计次合计："};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), this);
        grid->addWidget(label, i + 1, 0);
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("txtField_") + QString::number(i));
        boxes_[i]->setReadOnly(true);
        grid->addWidget(boxes_[i], i + 1, 1);
        // The fourth label is kept because it is enabled and disabled together with its box and
        // the count button.
        if (i == 3) countLabel_ = label;
    }
    countLabel_->setObjectName(QStringLiteral("lblCount"));
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    countButton_ = new QPushButton(QStringLiteral("计次查询[F4]"), this);
    countButton_->setObjectName(QStringLiteral("cmdCount"));
    countButton_->setToolTip(QStringLiteral("会员卡计次情况查询"));
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {countButton_, ok, cancel}) {
        // Buttons in a QDialog are auto-default, so Enter in the card box would otherwise press
        // one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(countButton_, &QPushButton::clicked, this, &frmCardMoneySQL::showCounts);
    connect(ok, &QPushButton::clicked, this, [this] {
        args_.Result = QStringLiteral("OK");
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &frmCardMoneySQL::reject);

    swipe_ = new billform::CardSwipeEntry(card_, billform::CardKeyboardEntryAllowed(billform::CardReadRuleSetting()));
    connect(swipe_, &billform::CardSwipeEntry::readRequested, this, &frmCardMoneySQL::cardEntered);
    clearBoxes();
    // A constructor cannot return a refusal, so it is left in Result, which OpenCardBalance hands
    // to OpenFormModal.
    if (!HasRight(QStringLiteral("HYCZYECX"), G().OperatorRights)) {
        ui::MsgBox(NoRightText(kCaption), ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("会员卡储值余额查询"));
        args_.Result = QStringLiteral("ERROR");
    }
}

void frmCardMoneySQL::clearBoxes()
{
    for (QLineEdit* b : boxes_) b->clear();
    for (QWidget* w : {static_cast<QWidget*>(countLabel_), static_cast<QWidget*>(boxes_[3]), static_cast<QWidget*>(countButton_)})
        w->setEnabled(false);
}

void frmCardMoneySQL::cardEntered()
{
    card_->setText(billform::PadCardNumber(card_->text()));
    // After a refusal the balance boxes are already empty; clearing the number too keeps it from
    // standing beside them as if it had been read.
    if (!readCard()) card_->clear();
}

bool frmCardMoneySQL::readCard()
{
    // Done first, so every early return below leaves the balances empty and the count controls
    // disabled.
    clearBoxes();
    const QString number = card_->text().trimmed();
    if (number.isEmpty()) return true;
    AisUse use(true);
    if (!use.ok()) return false;
    // Declared outside the try block because the password check and the boxes use it after the
    // lookup.
    Recordset row;
    try {
        const CardLookup lookup = LookUpCard(use.connection(), number, &row);
        if (lookup != CardLookup::Sold) {
            ui::MsgBox(CardLookupText(lookup) + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, kCaption);
            return false;
        }
    } catch (const DbError& e) {
        ui::MsgBox(e.description(), ui::Buttons::Ok, ui::Icon::Critical, kCaption);
        return false;
    }
    // Balances are shown only after the card's password, when the account set asks for it.
    if (!ConfirmCardPasswordWhereAsked(row.text(QStringLiteral("FPassWord")))) return false;
    boxes_[0]->setText(row.text(QStringLiteral("FCardType")));
    boxes_[1]->setText(row.decimal(QStringLiteral("FMoney")).toString());
    boxes_[2]->setText(row.decimal(QStringLiteral("FSumMark")).toString());
    boxes_[3]->setText(row.decimal(QStringLiteral("FCntRemain")).toString());
    // A card without the flag still gets its remaining count written, but the label, box and
    // button stay grey.
    const bool count = row.boolean(QStringLiteral("FCountFlag"));
    for (QWidget* w : {static_cast<QWidget*>(countLabel_), static_cast<QWidget*>(boxes_[3]), static_cast<QWidget*>(countButton_)})
        w->setEnabled(count);
    return true;
}

void frmCardMoneySQL::showCounts()
{
    // The method is public, so it checks for itself that a card with counts has been read.
    if (!countButton_->isEnabled()) return;
    MasterListArgs list{QStringLiteral("CardCnt"), QString(), QStringLiteral("获取编码"), QString(), card_->text()};
    OpenMasterList(list, this);
}

void frmCardMoneySQL::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        // F4 ends here even when the button is disabled, so it does not travel on to the base
        // class.
        if (countButton_->isEnabled() && countButton_->isVisibleTo(this)) showCounts();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The cancel button, Esc and the window's close button all arrive here, so each of them reports
// CANCEL.
void frmCardMoneySQL::reject()
{
    args_.Result = QStringLiteral("CANCEL");
    QDialog::reject();
}

void OpenCardBalance()
{
    // Declared before the form, which keeps a reference to it and is therefore destroyed first.
    CardBalanceArgs args;
    frmCardMoneySQL form(args);
    ui::OpenFormModal(form, args.Result);
}

} // namespace salon::cards

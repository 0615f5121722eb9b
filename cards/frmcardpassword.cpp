/*
 * Runs one dialog in three modes: changing a card's password, checking a typed one, or reading a
 * card for the caller. The constructor builds both panels and then hides what the mode does not
 * need. For change and read modes, cardEntered calls readCard, which keeps the stored password and
 * member data, and okClicked finishes the job; in check mode checkEntered alone decides. The
 * result word is written over args.Mode, so the mode itself is kept in mode_. Callers must go by
 * that word, as the dialog code does not tell a right password from a wrong one.
 */
#include "frmcardpassword.h"

#include "aisconnection.h"
#include "cardacceptance.h"
#include "carddata.h"
#include "cardswipe.h"
#include "enterkeys.h"
#include "entryfields.h"
#include "globals.h"
#include "params.h"
#include "uiseam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon::cards {
namespace {

QLineEdit* passwordBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    InstallEntryField(box, {}, {}, 6);
    return box;
}

} // namespace

frmCardPassWord::frmCardPassWord(CardPasswordArgs& args, QWidget* parent) : QDialog(parent), args_(args), mode_(args.Mode)
{
    setObjectName(QStringLiteral("frmCardPassWord"));
    setWindowTitle(QStringLiteral("修改会员密码"));
    auto* layout = new QVBoxLayout(this);

    // Panel one: card number, the three passwords and the buttons.
    pic0_ = new QWidget(this);
    pic0_->setObjectName(QStringLiteral("Pic_0"));
    auto* p0 = new QVBoxLayout(pic0_);
    p0->setContentsMargins(0, 0, 0, 0);
    auto* cardRow = new QHBoxLayout;
    cardRow->addWidget(new QLabel(QStringLiteral("会员卡号："), pic0_));
    cardNo_ = new QLineEdit(pic0_);
    cardNo_->setObjectName(QStringLiteral("txtCardNo"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.5);
    font.setBold(true);
    cardNo_->setFont(font);
    cardRow->addWidget(cardNo_);
    cardRow->addWidget(new QLabel(QStringLiteral("（请刷卡）"), pic0_));
    p0->addLayout(cardRow);

    passwordRows_ = new QWidget(pic0_);
    auto* grid = new QGridLayout(passwordRows_);
    grid->setContentsMargins(0, 0, 0, 0);
    oldPwd_ = passwordBox(QStringLiteral("txtField_1"), passwordRows_);
    newPwd_ = passwordBox(QStringLiteral("txtField_2"), passwordRows_);
    confirmPwd_ = passwordBox(QStringLiteral("txtField_3"), passwordRows_);
    grid->addWidget(new QLabel(QStringLiteral("原密码："), passwordRows_), 0, 0);
    grid->addWidget(oldPwd_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("新密码："), passwordRows_), 1, 0);
    grid->addWidget(newPwd_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("确认密码："), passwordRows_), 2, 0);
    grid->addWidget(confirmPwd_, 2, 1);
    p0->addWidget(passwordRows_);

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(QStringLiteral("确定(&O)"), pic0_);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), pic0_);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* b : {ok_, cancel}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    p0->addLayout(buttons);
    layout->addWidget(pic0_);

    // Panel two: the one password of "确认密码".
    pic1_ = new QWidget(this);
    pic1_->setObjectName(QStringLiteral("Pic_1"));
    auto* p1 = new QHBoxLayout(pic1_);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->addWidget(new QLabel(QStringLiteral("请输入密码："), pic1_));
    checkPwd_ = passwordBox(QStringLiteral("txtField_0"), pic1_);
    p1->addWidget(checkPwd_);
    layout->addWidget(pic1_);

    connect(ok_, &QPushButton::clicked, this, &frmCardPassWord::okClicked);
    connect(cancel, &QPushButton::clicked, this, &frmCardPassWord::reject);
    // Each box tidies or checks its text and moves the focus on, so the user can go from field to
    // field with Enter. okClicked repeats the checks that matter.
    OnEnterOrLeave(oldPwd_, [this] { oldEntered(); });
    OnEnterOrLeave(newPwd_, [this] {
        newPwd_->setText(newPwd_->text().trimmed());
        confirmPwd_->setFocus();
    });
    OnEnterOrLeave(confirmPwd_, [this] { confirmEntered(); });
    OnEnterOrLeave(checkPwd_, [this] { checkEntered(); });

    swipe_ = new billform::CardSwipeEntry(cardNo_, billform::CardKeyboardEntryAllowed(billform::CardReadRuleSetting()));
    connect(swipe_, &billform::CardSwipeEntry::readRequested, this, &frmCardPassWord::cardEntered);

    if (mode_ == CardPasswordMode::Change) {
        if (!HasRight(QStringLiteral("KXGMM"), G().OperatorRights)) {
            ui::MsgBox(NoRightText(QStringLiteral("会员修改密码")), ui::Buttons::Ok, ui::Icon::Critical,
                       QStringLiteral("会员修改密码"));
            // Only the caller's Mode changes to the result; the return skips the panel setup, so
            // both panels keep their built state.
            args_.Mode = QStringLiteral("ERROR");
            return;
        }
        pic1_->hide();
        cardNo_->setFocus();
    } else if (mode_ == CardPasswordMode::Confirm) {
        setWindowTitle(QStringLiteral("核对密码"));
        pic0_->hide();  // Esc still cancels
        checkPwd_->setFocus();
    } else if (mode_ == CardPasswordMode::GetCard) {
        // ClientName serves as the caption on the way in and is overwritten with the member's name
        // once a card is read.
        setWindowTitle(args_.ClientName.isEmpty() ? QStringLiteral("指定会员卡号") : args_.ClientName);
        pic1_->hide();
        passwordRows_->hide();
        cardNo_->setFocus();
    }
    // Runs after the panels are hidden, so the window shrinks to what is left.
    adjustSize();
}

void frmCardPassWord::reject()
{
    args_.Mode = QStringLiteral("CANCEL");
    QDialog::reject();
}

void frmCardPassWord::showError(const QString& text)
{
    // The title differs by mode, so the message box carries the caption of the task at hand.
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
}

void frmCardPassWord::clearPasswords()
{
    for (QLineEdit* box : {oldPwd_, newPwd_, confirmPwd_}) {
        box->clear();
        ResetChanged(box);
    }
}

bool frmCardPassWord::readCard()
{
    swipe_->clear();
    swipe_->setChanged(false);
    const QString number = billform::PadCardNumber(cardNo_->text());
    cardNo_->setText(number);
    // Forgotten before the lookup, so a failed read cannot leave the previous card's password or
    // number in force.
    storedPassword_.clear();
    readNumber_.clear();

    AisUse use(true);
    // Stored at each read. A failed connection shows no message here; okClicked reports the text
    // when OK is pressed.
    pendingError_ = use.error();
    if (!use.ok()) return false;
    try {
        Recordset row;
        const CardLookup lookup = LookUpCard(use.connection(), number, &row);
        if (lookup != CardLookup::Sold) {
            ui::MsgBox(CardLookupText(lookup), ui::Buttons::Ok, ui::Icon::Critical);
            return false;
        }
        storedPassword_ = row.text(QStringLiteral("FPassword"));
        readName_ = row.text(QStringLiteral("FClientName"));
        readSex_ = row.text(QStringLiteral("FSex")).trimmed();
        readType_ = row.text(QStringLiteral("FCardType")).trimmed();
        readInfo_ = SetParam({}, QStringLiteral("FCardNote"), row.text(QStringLiteral("FCardNote")).trimmed(),
                             G().ParamSeparator);
        // Set last, once the row has been taken over: a number here means that the whole read
        // succeeded. It is the padded form, the same text that was put back into the box.
        readNumber_ = number;
        return true;
    } catch (const DbError& e) {
        showError(QStringLiteral("读取会员卡资料失败！\r\n") + e.description());
        return false;
    }
}

void frmCardPassWord::cardEntered()
{
    if (readCard()) {
        if (mode_ == CardPasswordMode::GetCard) {
            // The caller's record is filled at once, before OK. If the user then cancels, these
            // values stay there and only Mode says CANCEL.
            args_.ClientName = readName_;
            args_.Sex = readSex_;
            args_.CardType = readType_;
            args_.CardInfo = readInfo_;
            ok_->setFocus();
        } else {
            oldPwd_->setFocus();
        }
    } else {
        cardNo_->clear();
    }
    // Passwords typed for one card are not carried over to the next, whether or not the read
    // succeeded.
    clearPasswords();
}

void frmCardPassWord::oldEntered()
{
    oldPwd_->setText(oldPwd_->text().trimmed());
    // Compared with the password from the last read. On a mismatch the focus is not moved on to
    // the new password.
    if (!VerifyCardPassword(oldPwd_->text(), storedPassword_)) {
        showError(QStringLiteral("原密码核对错误！"));
        oldPwd_->clear();
        return;
    }
    newPwd_->setFocus();
}

void frmCardPassWord::confirmEntered()
{
    confirmPwd_->setText(confirmPwd_->text().trimmed());
    if (confirmPwd_->text() != newPwd_->text().trimmed()) {
        showError(QStringLiteral("确认核对错误！"));
        confirmPwd_->clear();
        return;
    }
    ok_->setFocus();
}

void frmCardPassWord::checkEntered()
{
    const QString typed = checkPwd_->text().trimmed();
    checkPwd_->setText(typed);
    // In this mode the stored password comes from the caller and no card is read.
    if (VerifyCardPassword(typed, args_.Password)) {
        args_.Mode = QStringLiteral("TRUE");
    } else {
        showError(QStringLiteral("输入密码错误！"));
        args_.Mode = QStringLiteral("FALSE");
    }
    // There is one attempt only: a wrong password closes the dialog as well, with FALSE in Mode
    // and the same Accepted code.
    done(QDialog::Accepted);
}

void frmCardPassWord::okClicked()
{
    // The check mode has no use for OK; its panel with the button is hidden.
    if (mode_ != CardPasswordMode::GetCard && mode_ != CardPasswordMode::Change) return;
    // A number typed and not read yet is read first, as leaving its box does (a key that presses OK
    // leaves it too); OK then checks the boxes as they stand.
    if (cardNo_->text().trimmed() != readNumber_ || swipe_->isChanged()) cardEntered();
    if (!pendingError_.isEmpty()) {
        showError(pendingError_);
        return;
    }
    const QString number = cardNo_->text().trimmed();
    if (mode_ == CardPasswordMode::GetCard) {
        if (number.isEmpty()) {
            showError(QStringLiteral("会员卡号为空！"));
            return;
        }
        // The number travels in the Password member, which in this mode is an output.
        args_.Password = cardNo_->text();
        args_.Mode = QStringLiteral("OK");
        done(QDialog::Accepted);
        return;
    }
    if (number.isEmpty()) {
        showError(QStringLiteral("会员卡号为空！"));
        return;
    }
    // Checked again because the text may have been edited after oldEntered accepted it, or OK
    // pressed after it was refused.
    if (!VerifyCardPassword(oldPwd_->text().trimmed(), storedPassword_)) {
        showError(QStringLiteral("原密码核对错误！"));
        return;
    }
    const QString fresh = newPwd_->text().trimmed();
    // Both sides are trimmed, as in confirmEntered, so spaces at the ends never make the two
    // differ.
    if (fresh != confirmPwd_->text().trimmed()) {
        showError(QStringLiteral("新密码核对错误！"));
        return;
    }

    const QString failed = QStringLiteral("更新会员卡资料失败！\r\n");
    AisUse use(false);
    pendingError_ = use.error();
    if (!use.ok()) {
        showError(failed);
        return;
    }
    try {
        // The password as read is passed along with the new one. A false result is reported as a
        // card that has changed since, and the user is told to read it again; the dialog stays
        // open.
        if (!ChangeCardPassword(use.connection(), number, storedPassword_, fresh)) {
            showError(failed + QStringLiteral("会员卡资料已经改变，请重新读卡！"));
            return;
        }
    } catch (const DbError& e) {
        showError(failed + e.description());
        return;
    }
    // Given up before the message box, so the connection is not held while the user leaves the
    // message standing.
    use.release();
    ui::MsgBox(QStringLiteral("密码更新成功！"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
    args_.Mode = QStringLiteral("OK");
    done(QDialog::Accepted);
}

} // namespace salon::cards

/*
 * Shows one of two panels: a single box checked against a stored password, or old, new and
 * confirmation boxes that replace it. The constructor picks the panel from the mode word and loads
 * the stored form; checkEntered() and okClicked() compare entries with it, and store() writes the
 * new hash. The answer goes back in the caller's Mode field, which each way of closing handled
 * here fills before the dialog ends.
 */
#include "frmpassword.h"

#include "aisconnection.h"
#include "enterkeys.h"
#include "entryfields.h"
#include "globals.h"
#include "operators.h"
#include "passwords.h"
#include "settings.h"
#include "uiseam.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace salon {

bool MatchesStoredPassword(const QString& typed, const QString& stored)
{
    // Tested first, so VerifyPassword is asked about a real stored form alone. With a stored value
    // of spaces, an entry of "1" fails and an empty one passes.
    if (stored.trimmed().isEmpty() || IsBlankPassword(stored)) return typed.isEmpty();
    return VerifyPassword(typed, stored);
}

// args is kept by reference and written on closing, so it must outlive the dialog. mode_ is a
// copy, since args.Mode is overwritten with the answer.
frmPassWord::frmPassWord(PasswordArgs& args, QWidget* parent) : QDialog(parent), args_(args), mode_(args.Mode)
{
    setObjectName(QStringLiteral("frmPassWord"));
    setWindowTitle(QStringLiteral("修改密码"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(args.Title, this);
    heading->setObjectName(QStringLiteral("LabBT"));
    QFont font = heading->font();
    font.setPointSizeF(10.5);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    for (int i = 0; i < 4; ++i) {
        // Created without a parent: adding a box to the layout of pic0_ or pic1_ below gives it
        // one, which then also deletes it.
        txt_[i] = new QLineEdit;
        txt_[i]->setObjectName(QStringLiteral("txtField_%1").arg(i));
        txt_[i]->setEchoMode(QLineEdit::Password);
        txt_[i]->setStyleSheet(PasswordEchoStyle());
        // No highlight and no key rule: only the length, in bytes (a Chinese character counts two).
        InstallKeyFilter(txt_[i], {}, PasswordBoxLength);
    }

    pic0_ = new QWidget(this);
    pic0_->setObjectName(QStringLiteral("Pic_0"));
    auto* grid = new QGridLayout(pic0_);
    grid->setContentsMargins(0, 0, 0, 0);
    const QString labels[] = {QStringLiteral("原密码："), QStringLiteral("新密码："), QStringLiteral("确认密码：")};
    for (int i = 1; i <= 3; ++i) {
        auto* label = new QLabel(labels[i - 1], pic0_);
        label->setObjectName(QStringLiteral("Lab_%1").arg(i));
        grid->addWidget(label, i - 1, 0);
        grid->addWidget(txt_[i], i - 1, 1);
    }
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), pic0_);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), pic0_);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default, so Enter in a box would press one of them
    // instead of moving to the next box.
    for (QPushButton* b : {ok, cancel}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);
    layout->addWidget(pic0_);

    pic1_ = new QWidget(this);
    pic1_->setObjectName(QStringLiteral("Pic_1"));
    auto* row = new QHBoxLayout(pic1_);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label0 = new QLabel(QStringLiteral("请输入密码："), pic1_);
    label0->setObjectName(QStringLiteral("Lab_0"));
    row->addWidget(label0);
    row->addWidget(txt_[0]);
    layout->addWidget(pic1_);

    connect(ok, &QPushButton::clicked, this, &frmPassWord::okClicked);
    connect(cancel, &QPushButton::clicked, this, &frmPassWord::reject);
    OnEnterOrLeave(txt_[0], [this] { checkEntered(); });
    // A changed box left by a click goes on to the next box, as Enter does.
    for (int i = 1; i <= 3; ++i)
        OnEnterOrLeave(txt_[i], [this, i, ok] {
            // Box 1 leads to 2, 2 to 3 and 3 to the OK button. The trimmed text is put back so
            // that the box holds what okClicked() compares.
            txt_[i]->setText(txt_[i]->text().trimmed());
            if (i < 3) txt_[i + 1]->setFocus();
            else ok->setFocus();
        }, LeaveMove::FollowHandler);

    if (mode_ == PasswordMode::Confirm) {
        setWindowTitle(QStringLiteral("核对密码"));
        pic0_->hide();  // Esc still cancels
        stored_ = args.Key.trimmed();
        txt_[0]->setFocus();
    } else {
        pic1_->hide();
        // Here Key names a setting, while in Confirm mode it is the stored password itself. An
        // unknown mode leaves stored_ empty, and store() refuses it later.
        if (mode_ == PasswordMode::ChangeOperator) stored_ = G().OperatorPassword;
        else if (mode_ == PasswordMode::ChangeSystem) stored_ = GetAisSetting(args.Key).toString();
        txt_[1]->setFocus();
    }
    adjustSize();
}

// The cancel button and Esc both come through here, so the caller finds CANCEL and not the mode
// word it passed in.
void frmPassWord::reject()
{
    args_.Mode = QStringLiteral("CANCEL");
    QDialog::reject();
}

void frmPassWord::showError(const QString& context, const QString& description)
{
    // The context line, a carriage return and the error behind it (empty for a failed check).
    ui::MsgBox(context + u'\r' + description, ui::Buttons::Ok, ui::Icon::Critical, windowTitle());
}

// There is one try: a wrong entry closes the dialog as well. Both results end as Accepted, so the
// caller has to read Mode to tell them apart.
void frmPassWord::checkEntered()
{
    const QString typed = txt_[0]->text().trimmed();
    txt_[0]->setText(typed);
    if (MatchesStoredPassword(typed, stored_)) {
        args_.Mode = QStringLiteral("TRUE");
    } else {
        showError(QStringLiteral("输入密码错误！"));
        args_.Mode = QStringLiteral("FALSE");
    }
    done(QDialog::Accepted);
}

void frmPassWord::okClicked()
{
    if (!MatchesStoredPassword(txt_[1]->text().trimmed(), stored_)) {
        showError(QStringLiteral("输入原密码错误！"));
        txt_[1]->setFocus();
        return;
    }
    const QString fresh = txt_[2]->text().trimmed();
    if (fresh != txt_[3]->text().trimmed()) {
        showError(QStringLiteral("新输入密码与新确认密码核对错误！"));
        txt_[2]->setFocus();
        return;
    }
    const QString newStored = HashPassword(fresh);
    // Without a hash or a successful store() the dialog stays open and Mode keeps its incoming
    // word; OK is written only once the new password is stored.
    if (newStored.isEmpty() || !store(newStored)) return;
    ui::MsgBox(QStringLiteral("密码更新成功！"), ui::Buttons::Ok, ui::Icon::Information, windowTitle());
    args_.Mode = QStringLiteral("OK");
    done(QDialog::Accepted);
}

bool frmPassWord::store(const QString& newStored)
{
    if (mode_ == PasswordMode::ChangeSystem) return SetAisSetting(args_.Key, QVariant(newStored));
    if (mode_ != PasswordMode::ChangeOperator) return false;

    AisUse use(false);
    if (!use.ok()) {
        showError(use.error());
        return false;
    }
    // The level decides both the table and the key: level A is found by user name, any other
    // operator by employee number.
    const bool admin = G().OperatorLevel == u"A";
    const QString context = admin ? QStringLiteral("更新超级管理员登录密码失败！") : QStringLiteral("更新系统操作员登录密码失败！");
    try {
        const int rows = StoreOperatorPassword(use.connection(), admin, admin ? G().OperatorName : G().OperatorNo, newStored);
        // An UPDATE that matches no row raises no error, so the count is what shows that the
        // operator was not found.
        if (rows != 1) {
            showError(context);
            return false;
        }
    } catch (const DbError& e) {
        showError(context, e.description());
        return false;
    }
    // Changed only after the database row, because the constructor takes stored_ from here: the
    // next change in this session must check against the new password.
    G().OperatorPassword = newStored;
    return true;
}

} // namespace salon

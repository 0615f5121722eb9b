/*
 * Runs the login dialog in its three modes: front desk, back office and authorization. The
 * constructor takes the mode from the caller's record, empties the record, opens the database and
 * reads the operators into memory. Numbers and passwords are then checked against that copy,
 * except for the back office administrator, who has a table of his own. A successful login writes
 * the whole record back with Mode "OK" before it closes the dialog; "CANCEL" and "ERROR" are the
 * other results. At the front desk a login may also open a shift, after which the operators are
 * read again.
 */
#include "frmlogin.h"

#include "aisconnection.h"
#include "entryfields.h"
#include "globals.h"
#include "installation.h"
#include "operators.h"
#include "params.h"
#include "passwords.h"
#include "uiseam.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace salon {

namespace {

// Focus codes: 0..99 a box, 200 + n a button, -1 nothing.
constexpr int kNext[5] = {1, 2, 200, 0, 0};      // txtField_0..2, cmd_0, cmd_1
// Both tables are indexed by control: 0 to 2 are the boxes, 3 and 4 the buttons. Down from
// txtField_2 finds 200, which is cmd_0; Up from cmd_0 (index 3) finds 2, the third box again.
constexpr int kPrevious[5] = {-1, 0, 1, 2, 0};

const QString kValidateTitle = QStringLiteral("密码检验");
// Every box of the dialog is its step's line, a line break and the error's description (empty
// after a failed check).
const QString kCrLf = QStringLiteral("\r\n");
const QString& kAdmin = kAdministratorName;

} // namespace

// One record serves both ways: the caller sets Mode before the dialog is built and reads the
// result from the same record afterwards.
LoginArgsRecord& LoginArgs()
{
    static LoginArgsRecord args;
    return args;
}

// Keeps a reference to args, which therefore has to outlive the dialog: even the destructor may
// still write to it.
frmLogin::frmLogin(LoginArgsRecord& args, QWidget* parent) : QDialog(parent), args_(args)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(360, 206);

    const QString captions[3] = {QStringLiteral("操作员号："), QStringLiteral("密    码："), QStringLiteral("备用金额：")};
    for (int i = 0; i < 3; ++i) {
        lab_[i] = new QLabel(captions[i], this);
        lab_[i]->setObjectName(QStringLiteral("Lab_%1").arg(i));
        lab_[i]->setGeometry(48, 24 + 36 * i, 80, 24);
        txt_[i] = new QLineEdit(this);
        txt_[i]->setObjectName(QStringLiteral("txtField_%1").arg(i));
        txt_[i]->setGeometry(128, 24 + 36 * i, 180, 24);
        // The key filter alone (no highlight): its byte limits are those of the boxes' lengths.
        InstallKeyFilter(txt_[i], i == 2 ? QStringLiteral("6") : QString(), i == 0 ? 4 : i == 1 ? 12 : 0);
        // textEdited comes from the user's editing only, not from setText, so values the form
        // fills in do not count as changed.
        connect(txt_[i], &QLineEdit::textEdited, this, [this, i] { changed_[i] = true; });
    }
    txt_[0]->setMaxLength(4);
    txt_[1]->setMaxLength(12);
    txt_[1]->setEchoMode(QLineEdit::Password);
    txt_[1]->setStyleSheet(PasswordEchoStyle());
    txt_[2]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    help_ = new QLabel(QStringLiteral("系统管理员请用 ADMIN 登录"), this);
    help_->setObjectName(QStringLiteral("LabHelp"));
    help_->setGeometry(48, 130, 280, 20);
    QPalette helpPalette = help_->palette();
    helpPalette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    help_->setPalette(helpPalette);

    const QString buttons[2] = {QStringLiteral("确定"), QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        cmd_[i] = new QPushButton(buttons[i], this);
        cmd_[i]->setObjectName(QStringLiteral("cmd_%1").arg(i));
        cmd_[i]->setGeometry(128 + 95 * i, 162, 85, 28);
        // Keeps the buttons from becoming the dialog's automatic default; what Enter does is
        // decided in eventFilter.
        cmd_[i]->setAutoDefault(false);
    }
    connect(cmd_[0], &QPushButton::clicked, this, &frmLogin::okClicked);
    connect(cmd_[1], &QPushButton::clicked, this, &frmLogin::reject);

    // The form sees every key before its controls do.
    for (QWidget* w : {static_cast<QWidget*>(txt_[0]), static_cast<QWidget*>(txt_[1]), static_cast<QWidget*>(txt_[2]),
                       static_cast<QWidget*>(cmd_[0]), static_cast<QWidget*>(cmd_[1])})
        w->installEventFilter(this);

    // A failure in load does not stop the construction: the caller finds "ERROR" in the record's
    // Mode.
    load();
}

frmLogin::~frmLogin()
{
    if (args_.Mode.isEmpty()) args_.Mode = QStringLiteral("CANCEL");
    if (conn_.isOpen()) CloseDatabase(conn_, true);
}

bool frmLogin::load()
{
    // The mode is copied before the record is emptied. From here on an empty Mode means that there
    // is no result yet, which done and the destructor turn into "CANCEL".
    mode_ = args_.Mode.trimmed();
    args_ = LoginArgsRecord();

    if (mode_ == LoginMode::FrontDesk) {
        setWindowTitle(QStringLiteral("前台管理登录"));
    } else {
        setWindowTitle(mode_ == LoginMode::BackOffice ? QStringLiteral("系统登录") : QStringLiteral("获取权限"));
        lab_[2]->hide();
        txt_[2]->hide();
        // With the third row hidden, the other two move down by 7 and 13 pixels to share the
        // space: the boxes go from y = 24 and 60 to 31 and 73.
        lab_[0]->move(lab_[0]->pos() + QPoint(0, 7));
        txt_[0]->move(txt_[0]->pos() + QPoint(0, 7));
        lab_[1]->move(lab_[1]->pos() + QPoint(0, 13));
        txt_[1]->move(txt_[1]->pos() + QPoint(0, 13));
        if (mode_ == LoginMode::BackOffice) {
            // ADMIN has five letters and would not fit the limit of four. The box's own length and
            // the key filter's byte limit both have to be raised.
            txt_[0]->setMaxLength(10);
            setMaxBytes(txt_[0], 10);
        }
        else help_->clear();
    }

    const QString e = OpenDatabase(conn_, AisConnectionInfo(), false);
    if (!e.isEmpty()) {
        // The step's line holds the connection's text; the description behind it is empty.
        if (mode_ == LoginMode::Authorize)
            loadFailed(QStringLiteral("打开默认帐套数据库失败。\r\n") + e + kCrLf);
        else
            loadFailed(QStringLiteral("打开帐套数据库失败。请使用［连接数据库设置］程序重新配置！\r\n\r\n错误原因：") + e + kCrLf);
        return false;
    }
    if (mode_ == LoginMode::FrontDesk) {
        // loadWorkstation has already shown its message and set "ERROR", so nothing more is
        // reported here.
        if (!loadWorkstation()) return false;
        help_->setText(QStringLiteral("用［员工］中建立的【系统操作员】登录"));
    }
    try {
        reloadOperators();
    } catch (const DbError& ex) {
        loadFailed(QStringLiteral("程序打开操作员表失败！\r\n") + ex.description());
        return false;
    }
    return true;
}

bool frmLogin::loadWorkstation()
{
    try {
        const Recordset rs = conn_.query(QStringLiteral("SELECT * FROM POS WHERE FPosNo = ?"), {G().PosNo});
        if (rs.isEmpty()) {
            loadFailed(QStringLiteral("本机的工作端设置不正确，请重新设定！") + kCrLf);
            return false;
        }
        storageNo_ = rs.text(QStringLiteral("FStorageNo"));
        shiftId_ = rs.text(QStringLiteral("班次ID"));
        // A stored shift id means that the shift is still open. Its operator and float are then
        // shown but locked, and only the password is left to enter.
        const bool open = !shiftId_.isEmpty();
        txt_[0]->setText(open ? rs.text(QStringLiteral("FEmpNo")) : QString());
        txt_[1]->clear();
        // An open shift's float shows as stored (100, 12.5); a new shift starts at "0.00".
        txt_[2]->setText(open ? rs.decimal(QStringLiteral("备用金")).toString() : QStringLiteral("0.00"));
        for (QLineEdit* box : {txt_[0], txt_[2]}) {
            // Sets the locked and the unlocked state alike, because openShift calls this method
            // again when the shift may have changed under a dialog already in use.
            box->setReadOnly(open);
            QPalette p = box->palette();
            p.setColor(QPalette::Text, open ? palette().color(QPalette::Disabled, QPalette::Text)
                                            : palette().color(QPalette::Active, QPalette::Text));
            box->setPalette(p);
        }
        // setText does not touch these marks, so those left from earlier typing are cleared by
        // hand.
        changed_[0] = changed_[1] = changed_[2] = false;
        return true;
    } catch (const DbError& ex) {
        loadFailed(QStringLiteral("程序读取工作端信息表失败\r\n") + ex.description());
        return false;
    }
}

// Leaves the dialog without data or connection and sets the result before the message appears.
// okClicked then returns at once, as it needs an open connection.
void frmLogin::loadFailed(const QString& text)
{
    operators_ = Recordset();
    CloseDatabase(conn_, false);
    args_.Mode = QStringLiteral("ERROR");
    showError(text, G().ProductName);
}

// A failing query throws before the assignment, so the earlier list stays. Row numbers found in
// the old list must not be used after a reload.
void frmLogin::reloadOperators()
{
    operators_ = conn_.query(QStringLiteral("SELECT FNo, FName, 登录密码, 权限 FROM GY_SYSTEM"));
}

int frmLogin::findOperator(const QString& no) const
{
    // An empty number matches nothing, even if a row with an empty number exists. Otherwise the
    // first match counts, regardless of upper or lower case.
    if (no.isEmpty()) return -1;
    for (int r = 0; r < operators_.rowCount(); ++r)
        if (variantText(operators_.at(r, QStringLiteral("FNo"))).compare(no, Qt::CaseInsensitive) == 0) return r;
    return -1;
}

void frmLogin::showError(const QString& text, const QString& title)
{
    ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, title);
}

// A mode whose text ends in "登录" serves as the message title itself; otherwise the title of the
// field checks is used.
QString frmLogin::okTitle() const { return mode_.endsWith(QStringLiteral("登录")) ? mode_ : kValidateTitle; }

// QDialog::reject ends in done, which closes the connection; Mode is set before that.
void frmLogin::reject()
{
    args_.Mode = QStringLiteral("CANCEL");
    QDialog::reject();
}

// Both accept and reject pass through here, so this is where the operators and the connection are
// released. A result already in Mode is kept.
void frmLogin::done(int result)
{
    if (args_.Mode.isEmpty()) args_.Mode = QStringLiteral("CANCEL");
    operators_ = Recordset();
    if (conn_.isOpen()) CloseDatabase(conn_, true);
    QDialog::done(result);
}

// ---- 确定 ----

void frmLogin::okClicked()
{
    if (!conn_.isOpen()) return;
    const QString no = txt_[0]->text().trimmed();
    const QString password = txt_[1]->text().trimmed();
    // Tested before the operator search, because the administrator is kept in DBUser and not in
    // the operators' table.
    if (mode_ == LoginMode::BackOffice && no.toUpper() == kAdmin) {
        loginAdministrator(password);
        return;
    }
    if (mode_ == LoginMode::FrontDesk) {
        // The float is read again below: one beyond the range of amounts goes no further.
        try {
            // The result is dropped; the call is made only for the exception it throws when the
            // amount is out of range.
            Decimal::leadingNumber(txt_[2]->text()).roundedHalfEven(2);
        } catch (const DecimalRangeError&) {
            showError(DecimalRangeError::message() + kCrLf, okTitle());
            txt_[2]->setFocus();
            return;
        }
    }
    // Not const: openShift reloads the operators and may return a different row.
    int row = findOperator(no);
    if (row < 0) {
        showError(QStringLiteral("不是合法的操作员。") + kCrLf, okTitle());
        txt_[0]->setFocus();
        return;
    }
    if (!VerifyPassword(password, variantText(operators_.at(row, QStringLiteral("登录密码"))))) {
        showError(QStringLiteral("密码错误，再试一次！") + kCrLf, QStringLiteral("登录"));
        txt_[1]->setFocus();
        return;
    }
    const QString rights = variantText(operators_.at(row, QStringLiteral("权限")));
    if (mode_ == LoginMode::BackOffice && !HasRight(QStringLiteral("SERVER"), rights)) {
        showError(NoRightText(QStringLiteral("运行后台管理")) + kCrLf, okTitle());
        return;
    }
    if (mode_ == LoginMode::FrontDesk) {
        if (!HasRight(QStringLiteral("POS"), rights)) {
            showError(NoRightText(QStringLiteral("运行前台管理")) + kCrLf, okTitle());
            return;
        }
        // Comes after the password and the right have been checked, since it writes to the
        // database. A shift already open is simply continued.
        if (shiftId_.isEmpty() && !openShift(row)) return;
    }

    // Captures row by value, so it has to be created after openShift has updated row.
    const auto col = [this, row](const char* name) { return variantText(operators_.at(row, QString::fromUtf8(name))); };
    LoginArgsRecord out;
    out.OperatorName = col("FName");
    out.Rights = col("权限");
    out.OperatorNo = col("FNo");
    if (mode_ != LoginMode::Authorize) out.StoredPassword = col("登录密码");
    if (mode_ == LoginMode::FrontDesk) {
        out.StorageNo = storageNo_;
        out.FloatCash = Decimal::leadingNumber(txt_[2]->text()).toString();
        out.ShiftId = shiftId_;
    }
    out.Mode = QStringLiteral("OK");
    // The record is replaced as a whole and before accept, because done would write "CANCEL" into
    // a Mode still empty.
    args_ = out;
    accept();
}

bool frmLogin::loginAdministrator(const QString& password)
{
    const QString select = QStringLiteral("SELECT * FROM DBUser WHERE FUserName = ?");
    Recordset rs;
    try {
        rs = conn_.query(select, {kAdmin});
    } catch (const DbError& e) {
        showError(QStringLiteral("打开系统超级管理员表失败！\r\n") + e.description(), okTitle());
        return false;
    }
    if (rs.isEmpty()) {
        // A lost administrator row comes back with the installation's initial password and every right.
        try {
            RestoreAdministrator(conn_, InstallSettings::get().InitialAdminPassword);
            // Reads the restored row back, so the password check below works on what the table
            // holds.
            rs = conn_.query(select, {kAdmin});
            // Still no row: the empty error leads into the same handler as a failed restore.
            if (rs.isEmpty()) throw DbError(QString());
        } catch (const DbError& e) {
            showError(QStringLiteral("系统超级管理员表记录丢失，同时恢复失败！\r\n") + e.description(), okTitle());
            return false;
        }
    }
    const QString stored = rs.text(QStringLiteral("FUserPassword"));
    if (!VerifyPassword(password, stored)) {
        showError(QStringLiteral("密码错误，再试一次！") + kCrLf, QStringLiteral("登录"));
        txt_[1]->setFocus();
        return false;
    }
    // OperatorNo is not filled, as the administrator has no row among the operators; the login is
    // recognised by its name and rights.
    LoginArgsRecord out;
    out.OperatorName = rs.text(QStringLiteral("FUserName"));
    out.Rights = rs.text(QStringLiteral("FPOWER"));
    out.StoredPassword = stored;
    out.Mode = QStringLiteral("OK");
    args_ = out;
    accept();
    return true;
}

// Opens a new shift for the operator in row and sets row to his place in the reloaded list. On
// false a message has been shown and the dialog stays open.
bool frmLogin::openShift(int& row)
{
    const QString id = NewShiftId();
    const QString no = variantText(operators_.at(row, QStringLiteral("FNo")));
    const QString name = variantText(operators_.at(row, QStringLiteral("FName")));
    // Halves go to the even digit: 12.345 becomes 12.34 and 12.355 becomes 12.36.
    const Decimal floatCash = Decimal::leadingNumber(txt_[2]->text()).roundedHalfEven(2);
    const QString error = OpenShift(conn_, id, G().PosNo, no, name, floatCash,
                                    QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    if (!error.isEmpty()) {
        showError(error, okTitle());
        // Another login may have opened the shift meanwhile: show it as it now stands.
        try {
            const Recordset rs = conn_.query(QStringLiteral("SELECT 班次ID FROM POS WHERE FPosNo = ?"), {G().PosNo});
            // Reloads only if a shift is now there; otherwise what the user typed stays. A failure
            // of this query is passed over, since the error that matters has already been shown.
            if (!rs.isEmpty() && !rs.text(QStringLiteral("班次ID")).isEmpty()) loadWorkstation();
        } catch (const DbError&) {
        }
        return false;
    }
    // Set before the reload: if that fails, the next press of 确定 finds the shift open and does not
    // open a second one.
    shiftId_ = id;
    try {
        reloadOperators();
    } catch (const DbError& e) {
        showError(QStringLiteral("程序打开操作员表失败！\r\n") + e.description(), okTitle());
        return false;
    }
    // Searched by number again, because the reloaded list may have another order or may no longer
    // hold the operator.
    row = findOperator(no);
    if (row < 0) {
        showError(QStringLiteral("不是合法的操作员。") + kCrLf, okTitle());
        return false;
    }
    return true;
}

// ---- Field checks and key navigation ----

int frmLogin::indexOf(const QWidget* w) const
{
    // Returns the index used by kNext and kPrevious, so the buttons follow the boxes as 3 and 4.
    for (int i = 0; i < 3; ++i)
        if (w == txt_[i]) return i;
    for (int i = 0; i < 2; ++i)
        if (w == cmd_[i]) return 3 + i;
    return -1;
}

QWidget* frmLogin::controlOfCode(int code) const
{
    if (code >= 0 && code < 3) return txt_[code];
    if (code >= 200 && code < 202) return cmd_[code - 200];
    return nullptr;
}

// Checks a box only if it was changed and writes the tidied text back. False means that the text
// was refused and the cursor is back in the box.
bool frmLogin::validateField(int index)
{
    if (index < 0 || index > 2 || !changed_[index]) return true;
    QLineEdit* box = txt_[index];
    const auto refuse = [this, index, box](const QString& text) {
        // Only the refused box keeps its mark, so leaving it again repeats the check even if
        // nothing more is typed.
        for (int i = 0; i < 3; ++i)
            if (i != index) changed_[i] = false;
        showError(text + kCrLf, kValidateTitle);
        box->setFocus();
        return false;
    };
    if (index == 0) {
        const QString no = box->text().trimmed();
        box->setText(no);
        // An empty number passes here and is refused by okClicked instead. The administrator's
        // name passes too, since operators_ is not where he is kept.
        if (!no.isEmpty() && no.toUpper() != kAdmin && findOperator(no) < 0) {
            box->clear();
            return refuse(QStringLiteral("指定操作员不存在！"));
        }
    } else if (index == 1) {
        box->setText(box->text().trimmed());
    } else {
        const QString text = box->text().trimmed();
        Decimal value;
        try {
            value = Decimal::parse(text).value_or(Decimal::leadingNumber(text)).roundedHalfEven(2);
        } catch (const DecimalRangeError&) {
            box->setText(QStringLiteral("0.00"));
            return refuse(DecimalRangeError::message());
        }
        if (value < Decimal()) {
            box->setText(QStringLiteral("0.00"));
            return refuse(QStringLiteral("备用金不能小于0！"));
        }
        box->setText(value.toString(2));
    }
    // Clearing the marks also stops a second check: when keyNav moves the focus after this one,
    // the box left no longer counts as changed.
    changed_[0] = changed_[1] = changed_[2] = false;
    return true;
}

void frmLogin::keyNav(QWidget* from, bool forward)
{
    const int index = indexOf(from);
    if (index < 0 || !validateField(index)) return;
    int code = forward ? kNext[index] : kPrevious[index];
    // Passes over hidden or disabled controls. In the back office, Enter in the password box finds
    // code 2, the hidden float box, then kNext[2] = 200 and so lands on 确定. The step limit ends
    // the search if no control can take the focus.
    for (int step = 0; step < 100 && code != -1; ++step) {
        if (code >= 300) {
            showError(QStringLiteral("不存在该控件种类!") + kCrLf, kValidateTitle);
            return;
        }
        QWidget* target = controlOfCode(code);
        if (!target) return;
        if (!target->isHidden() && target->isEnabled()) {
            target->setFocus(Qt::OtherFocusReason);
            return;
        }
        const int i = indexOf(target);
        code = forward ? kNext[i] : kPrevious[i];
    }
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    const int index = indexOf(w);
    if (index < 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const int key = ke->key();
        // Keys pressed with Shift, Ctrl or Alt are left to the control.
        const bool plain = !(ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (plain && (enter || key == Qt::Key_Down || key == Qt::Key_Up)) {
            // Enter presses only a focused button; in a box it moves on, to 确定 at the end.
            if (enter && index >= 3) cmd_[index - 3]->click();
            else keyNav(w, key != Qt::Key_Up);
            // Consumes the key, so neither the control nor the dialog acts on it a second time.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && index < 3 && changed_[index]) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a popup menu does not count as leaving the box. The check
        // waits until the focus change is finished, because it may show a message and move the
        // focus back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, [this, index] { validateField(index); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus and position are set at the first showing only; showing the dialog again leaves both
    // alone.
    if (activated_) return;
    activated_ = true;
    // With a shift open the operator number is already filled in and locked, so the cursor starts
    // in the password box.
    if (mode_ == LoginMode::FrontDesk) (shiftId_.isEmpty() ? txt_[0] : txt_[1])->setFocus();
    else if (mode_ == LoginMode::BackOffice) txt_[0]->setFocus();
    if (mode_ != LoginMode::Authorize) move(pos() + QPoint(0, 33));
}

} // namespace salon

/*
 * Builds the shift handover window and carries a shift from its totals to the stored handover or a
 * printed sheet. load() fills totals_ and endDate_, either computed for this workstation's open
 * shift or read back from a stored row, and showTotals() puts them in the fields. From then on an
 * open shift is written and printed from the fields, which shownTotals() reads back with the
 * operator's corrections. Caller and window share one static record, whose ShiftId goes in as the
 * shift wanted and comes out as the closing word. load() has to run before any command, because it
 * opens the connection they use.
 */
#include "frmjb.h"
#include "shownnumber.h"

#include "aisconnection.h"
#include "dlgprnsetup.h"
#include "handoversheet.h"
#include "globals.h"
#include "reportwindow.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QDateTime>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>

#include <algorithm>
#include <optional>

namespace salon {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString now(const char* format) { return QDateTime::currentDateTime().toString(QString::fromUtf8(format)); }

// A shift's row as stored, into the totals and the end time: "" when read, else the message (the
// step's text, CR LF and the database's description, empty after a check).
QString ReadStoredShift(Connection& c, const QString& shiftId, ShiftTotals& t, QString& endDate)
{
    try {
        // An empty id is refused before the query, so it gets its own message and not the one for
        // an id without a row.
        if (shiftId.isEmpty()) return QStringLiteral("班次标识不能为空！") + kCrLf;
        const Recordset r = c.query(QStringLiteral("SELECT * FROM IC班次 WHERE 班次ID = ?"), {shiftId});
        if (r.isEmpty()) return QStringLiteral("指定‘班次标识’不正确！") + kCrLf;
        // The totals are filled in place, so a failure part way would leave some of them set;
        // neither caller shows or prints them when the answer is not empty.
        t.shiftId = shiftId;
        t.operatorName = r.text(QStringLiteral("FEmpName"));
        t.beginDate = r.text(QStringLiteral("FBeginDate"));
        endDate = r.text(QStringLiteral("FEndDate"));
        const auto dec = [&](const char* col) { return r.decimal(QString::fromUtf8(col)); };
        const auto num = [&](const char* col) { return int(r.integer(QString::fromUtf8(col))); };
        t.floatCash = dec("备用金");
        t.deposits = dec("押金");
        t.due = dec("FYS_JE");
        t.dropped = dec("抹零");
        t.cash = dec("FCashGathering");
        t.card = dec("FCardGathering");
        t.signedOff = dec("FQDGathering");
        t.voucher = dec("FJQGathering");
        t.onAccount = dec("FJZGathering");
        t.creditCard = dec("FXYGathering");
        t.cashToHand = dec("FCashJS_JE");
        t.openAmount = dec("未结帐金额");
        t.average = dec("人均消费额");
        t.arrivals = num("来客人数");
        t.cancelled = num("退客人数");
        t.settled = num("结帐人数");
        t.openDesks = num("未结帐人数");
        return {};
    } catch (const DbError& e) {
        return QStringLiteral("程序班次信息表失败") + kCrLf + e.description();
    }
}

} // namespace

// One record serves the whole program and is made at the first call, so two handover windows open
// at once would overwrite each other's arguments.
ShiftHandoverArgsRecord& ShiftHandoverArgs()
{
    static ShiftHandoverArgsRecord record;
    return record;
}

// Only the controls are made here; the fields stay blank until load() has read the shift.
frmJB::frmJB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJB"));
    setWindowTitle(QStringLiteral("操作员交班"));
    buildWindow();
}

// Defined here and not in the header because the header only declares AisUse, and unique_ptr needs
// the complete type to delete it.
frmJB::~frmJB() = default;

void frmJB::buildWindow()
{
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Field, label, row, column of the pair.
    const struct {
        // The number is the index in field_ and the end of the object name, while the order of the
        // entries is the order Enter follows: field 19 stands after 3, so Enter goes from 3 to 19
        // and then to 4.
        int field;
        const char* label;
        int row, col;
    } layout[] = {{0, "交班人：", 0, 0},    {1, "登录时间：", 1, 0},   {2, "交班时间：", 2, 0},     {3, "应收款金额：", 3, 0},
                  {19, "其中 抹零：", 3, 1}, {4, "现金：", 4, 0},       {5, "储值卡：", 4, 1},       {6, "免单：", 5, 0},
                  {7, "记帐：", 5, 1},       {8, "信用卡：", 6, 0},     {11, "现金券：", 6, 1},      {10, "备用金：", 7, 0},
                  {9, "押金金额：", 7, 1},   {18, "未结帐金额：", 8, 0}, {12, "现金结算金额：", 8, 1}, {13, "来客：", 9, 0},
                  {14, "退客：", 9, 1},      {15, "结帐：", 10, 0},     {17, "人均消费额：", 10, 1}, {16, "未结帐顾客人数：", 11, 0}};
    for (const auto& f : layout) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txtField_%1").arg(f.field));
        edit->setAlignment(Qt::AlignRight);
        // The end time, the cash to hand over and the open amount take the operator's correction;
        // what they hold is what the handover writes.
        edit->setReadOnly(f.field != 2 && f.field != 12 && f.field != 18);
        edit->installEventFilter(this);
        // The hidden field 9 is kept here as well, because shownTotals() reads the deposits back
        // from it.
        field_[f.field] = edit;
        order_.append(edit);
        auto* label = new QLabel(QString::fromUtf8(f.label), this);
        // Each pair takes two grid columns, so a pair in column 1 has its label in grid column 2
        // and its edit in 3.
        grid->addWidget(label, f.row, f.col * 2);
        if (f.field >= 13 && f.field <= 15) {
            // The head counts are followed by their unit.
            auto* withUnit = new QHBoxLayout;
            withUnit->addWidget(edit, 1);
            withUnit->addWidget(new QLabel(QStringLiteral("人"), this));
            grid->addLayout(withUnit, f.row, f.col * 2 + 1);
        } else {
            grid->addWidget(edit, f.row, f.col * 2 + 1);
        }
        // The deposits are counted into the cash to hand over but not shown on their own.
        if (f.field == 9) label->hide(), edit->hide();
    }
    for (int i : {0, 1, 2}) field_[i]->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 10.5pt; background: palette(button);"));
    field_[18]->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; color: #ff0000; background: palette(button);"));
    field_[12]->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12pt; color: #004000; background: palette(button);"));
    top->addLayout(grid);
    // The handover and its sheet on the first row, the settings and the shift's reports below.
    auto* buttons = new QHBoxLayout;
    auto* reports = new QHBoxLayout;
    // A caption's position is the index commandClick() receives, so the order here cannot change
    // without changing the cases there.
    const char* captions[] = {"交班", "取消", "交班单打印", "  交 班 单   打印设置", " 本班结帐单  打印", "本班结帐品项汇总打印"};
    for (int i = 0; i < 6; ++i) {
        cmd_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        cmd_[i]->setObjectName(QStringLiteral("Cmd_%1").arg(i));
        // Buttons in a QDialog are auto-default unless told otherwise, and an Enter meant to move
        // on could then press one.
        cmd_[i]->setAutoDefault(false);
        connect(cmd_[i], &QPushButton::clicked, this, [this, i] { commandClick(i); });
        (i < 3 ? buttons : reports)->addWidget(cmd_[i]);
    }
    // The buttons follow the fields in order_, so moving on from the last field lands on the first
    // button that is not hidden.
    for (QPushButton* b : cmd_) order_.append(b);
    top->addLayout(buttons);
    top->addLayout(reports);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &frmJB::tick);
    // A fixed dialog without a control box: 取消 (or Esc) closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(584, 470);
}

// Computes the open shift or reads a stored one, as Mode says, and shows it. Every failure that
// matters is gathered in error and ends the load in one place, with a message, the word ERROR,
// blank fields and no timer.
void frmJB::load()
{
    ShiftHandoverArgsRecord& args = ShiftHandoverArgs();
    const QString mode = args.Mode.trimmed();
    const QString shiftId = args.ShiftId.trimmed();
    viewOnly_ = mode == QStringLiteral("浏览");
    QString error;
    // Held as a member because the handover and the printing of a stored shift use the same
    // connection long after the load.
    use_ = std::make_unique<AisUse>(false);
    if (!use_->ok()) {
        error = use_->error() + kCrLf + QStringLiteral("打开默认帐套数据库失败。") + kCrLf;
    } else {
        Connection& c = use_->connection();
        try {
            printSettings_ = c.scalar(QStringLiteral("SELECT FPrnSetup FROM MMBillGroup WHERE FBillType = ?"), {QStringLiteral("交班单")})
                                 .toString();
        } catch (const DbError&) {
            printSettings_.clear();  // the sheet prints with the printer's own settings
        }
        // A setting that is not a number gives 0 places. showTotals() reads the same setting, so
        // the computation and the display work with one value.
        const int places = GetAisSetting(QStringLiteral("FDecimalJE")).toInt();
        if (!viewOnly_) {
            setWindowTitle(QStringLiteral("操作员交班 - 开单"));
            // Whether the load goes on is decided by error alone; without a result totals_ just
            // keeps its default values.
            if (auto t = ComputeShiftTotals(c, G().PosNo, CurrentShiftLedger(), places, error)) totals_ = *t;
            endDate_ = now("yyyy-MM-dd HH:mm");
        } else {
            setWindowTitle(QStringLiteral("操作员交班 - 查询"));
            error = ReadStoredShift(c, shiftId, totals_, endDate_);
            // A stored shift cannot be handed over again. The key movement in eventFilter() passes
            // over the hidden button too.
            cmd_[0]->hide();
            cmd_[1]->setText(QStringLiteral("关闭"));
        }
    }
    if (!error.isEmpty()) {
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, G().ProductName);
        args.ShiftId = QStringLiteral("ERROR");
        return;
    }
    // The id has been copied above, so the field can now serve for the closing word; empty means
    // that none has been set yet.
    args.ShiftId.clear();
    showTotals();
    if (!viewOnly_) timer_->start();
}

// The field numbers must agree with those in shownTotals(), which reads the same fields back; a
// number changed in one place only would store one amount under another's name. Amounts are shown
// with the places of the setting, and it is this shown text that is written later.
void frmJB::showTotals()
{
    const int places = GetAisSetting(QStringLiteral("FDecimalJE")).toInt();
    const auto money = [places](Decimal d) { return ShownNumber(d, places); };
    field_[0]->setText(totals_.operatorName);
    field_[1]->setText(totals_.beginDate);
    field_[2]->setText(endDate_);
    field_[3]->setText(money(totals_.due));
    field_[19]->setText(money(totals_.dropped));
    field_[4]->setText(money(totals_.cash));
    field_[5]->setText(money(totals_.card));
    field_[6]->setText(money(totals_.signedOff));
    field_[7]->setText(money(totals_.onAccount));
    field_[8]->setText(money(totals_.creditCard));
    field_[11]->setText(money(totals_.voucher));
    field_[10]->setText(money(totals_.floatCash));
    field_[9]->setText(money(totals_.deposits));
    field_[18]->setText(money(totals_.openAmount));
    field_[12]->setText(money(totals_.cashToHand));
    field_[13]->setText(QString::number(totals_.arrivals));
    field_[14]->setText(QString::number(totals_.cancelled));
    field_[15]->setText(QString::number(totals_.settled));
    field_[17]->setText(money(totals_.average));
    field_[16]->setText(QString::number(totals_.openDesks));
}

void frmJB::tick()
{
    // tick() is public, so the check keeps a direct call from replacing the end time of a stored
    // shift; the timer itself runs only for an open one. endDate_ is not moved on and keeps the
    // time of loading.
    if (!viewOnly_) field_[2]->setText(now("yyyy-MM-dd HH:mm"));
}

QString frmJB::endTime() const { return field_[2]->text().trimmed(); }

std::optional<ShiftTotals> frmJB::shownTotals()
{
    // Fields 12 and 18 are the amounts that can be typed, so they are tested before anything is
    // parsed; the other numbers are read-only and hold what showTotals() put there.
    for (int i : {12, 18})
        if (!typedAmountFits(i)) return std::nullopt;
    // Every number as its field shows it: the amounts with the places shown, the corrections typed.
    const auto amount = [this](int i) { return Decimal::leadingNumber(field_[i]->text().trimmed()); };
    // raw() counts in units of 1/Scale: "12" becomes 12 × Scale, and the division brings back 12.
    const auto whole = [this](int i) { return int(Decimal::leadingNumber(field_[i]->text().trimmed()).roundedHalfUp(0).raw() / Decimal::Scale); };
    // Starting from a copy keeps what is not read from a field, such as the shift's id, operator
    // and begin time.
    ShiftTotals t = totals_;
    t.due = amount(3);
    t.dropped = amount(19);
    t.cash = amount(4);
    t.card = amount(5);
    t.signedOff = amount(6);
    t.onAccount = amount(7);
    t.creditCard = amount(8);
    t.deposits = amount(9);
    t.floatCash = amount(10);
    t.voucher = amount(11);
    t.cashToHand = amount(12);
    t.openAmount = amount(18);
    t.average = amount(17);
    t.arrivals = whole(13);
    t.cancelled = whole(14);
    t.settled = whole(15);
    t.openDesks = whole(16);
    return t;
}

bool frmJB::typedAmountFits(int field)
{
    // An amount typed beyond every amount is said and the field keeps the focus; nothing is written
    // or printed with it.
    try {
        // Only the exception matters here; the value is dropped and parsed again by shownTotals().
        Decimal::leadingNumber(field_[field]->text().trimmed());
        return true;
    } catch (const DecimalRangeError&) {
        ui::MsgBox(DecimalRangeError::message(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
        field_[field]->setFocus();
        field_[field]->selectAll();
        return false;
    }
}

bool frmJB::eventFilter(QObject* watched, QEvent* event)
{
    // The amounts the operator may correct are checked when left by Tab or for another field by
    // the mouse; a clicked button checks them itself (the handover and the print) or takes nothing.
    if (event->type() == QEvent::FocusOut && (watched == field_[12] || watched == field_[18]) && !checking_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already moved the focus when FocusOut arrives, so focusWidget() is the widget
        // that gains it.
        const bool clickOnButton = reason == Qt::MouseFocusReason && qobject_cast<QPushButton*>(QApplication::focusWidget());
        // Losing the focus to another window or a popup carries a different reason and is let
        // through, so switching windows brings up no message.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason) && !clickOnButton) {
            // The message box and the setFocus() in typedAmountFits() move the focus again; the
            // flag keeps those events from starting a second check.
            checking_ = true;
            typedAmountFits(watched == field_[12] ? 12 : 18);
            checking_ = false;
        }
        // The event is passed on in either case, since the line edit needs its own FocusOut.
        return QDialog::eventFilter(watched, event);
    }
    // Enter and Down go to the next field, Up to the previous one, passing over hidden ones; the
    // last field leads to the buttons. Enter yields no character in a field.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const int from = order_.indexOf(qobject_cast<QWidget*>(watched));
    if (from < 0 || !qobject_cast<QLineEdit*>(watched) || (k->modifiers() & Qt::ShiftModifier) ||
        !(enter || k->key() == Qt::Key_Down || k->key() == Qt::Key_Up))
        return QDialog::eventFilter(watched, event);
    if (watched == field_[12] || watched == field_[18]) {
        checking_ = true;
        const bool fits = typedAmountFits(watched == field_[12] ? 12 : 18);
        checking_ = false;
        // Swallowing the key leaves the focus in the refused field with its text selected, ready
        // to be typed over.
        if (!fits) return true;
    }
    const int step = k->key() == Qt::Key_Up ? -1 : 1;
    // Down in field 10, at position 11 of order_, passes the hidden field 9 at 12 and stops at
    // field 18 at 13. Up in the first field starts at -1, so the loop does not run and the focus
    // stays.
    for (int i = from + step; i >= 0 && i < order_.size(); i += step)
        if (order_[i]->isVisibleTo(this) && order_[i]->isEnabled()) {
            // setFocus() without a reason counts as OtherFocusReason, so the FocusOut it causes
            // does not check the amount once more.
            order_[i]->setFocus();
            break;
        }
    return true;
}

// Cancel, print settings and reports work in both modes and are dealt with first. What is left
// splits by mode: a stored shift is read again and printed, an open one goes through shownTotals()
// before it is printed or handed over.
void frmJB::commandClick(int index)
{
    if (index == 1) {
        ShiftHandoverArgs().ShiftId = QStringLiteral("CANCEL");
        reject();
        return;
    }
    if (index == 3) {
        print::OpenPrintSetup(printSettings_, QStringLiteral("交班单"));
        return;
    }
    if (index == 4 || index == 5) {
        // The ids run against the buttons: button 4 opens 339 and button 5 opens 338.
        openShiftReport(index == 4 ? QStringLiteral("339") : QStringLiteral("338"));
        return;
    }
    // Every index that is left prints here, 0 included, so a stored shift cannot reach
    // HandOverShift().
    if (viewOnly_) {
        // A shift shown read only prints its row as stored now, whatever the fields hold.
        ShiftTotals stored;
        QString end;
        const QString error = ReadStoredShift(use_->connection(), totals_.shiftId, stored, end);
        if (!error.isEmpty()) {
            // The messages of the two checks end with CR LF, which is cut off as two characters; a
            // database error normally ends with its description and stays whole.
            ui::MsgBox(error.endsWith(kCrLf) ? error.chopped(2) : error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("交班"));
            return;
        }
        PrintHandoverSheet(stored, end, printSettings_, G().OperatorName, now("yyyy-MM-dd HH:mm:ss"), true);
        return;
    }
    const std::optional<ShiftTotals> shown = shownTotals();
    if (!shown) return;
    if (index == 2) {
        // The sheet shows what the handover would write now, ended at this moment; nothing is written.
        PrintHandoverSheet(*shown, now("yyyy-MM-dd HH:mm"), printSettings_, G().OperatorName, now("yyyy-MM-dd HH:mm:ss"), true);
        return;
    }
    // The totals were computed at loading; nothing is open while the question waits.
    if (ui::MsgBox(QStringLiteral("确认交班吗？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("询问")) != ui::Answer::Yes)
        return;
    // The amounts were taken before the question, but endTime() reads its field only after the
    // answer.
    const QString failure = HandOverShift(use_->connection(), *shown, G().PosNo, endTime());
    // After a failure the window stays open with the timer running, so the operator can try again.
    if (!failure.isEmpty()) {
        ui::MsgBox(failure, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("交班"));
        return;
    }
    timer_->stop();
    ui::MsgBox(QStringLiteral("系统将自动退出，请重新登录！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示"));
    // The word is set before accept(), so it is in place when the opener gets control back.
    ShiftHandoverArgs().ShiftId = QStringLiteral("OK");
    accept();
}

void frmJB::openShiftReport(const QString& reportId)
{
    ReportArgs args;
    args.Mode = QStringLiteral("BROWSER");
    args.ReportId = reportId;
    args.TableKey = args.TableKey2 = QStringLiteral("SALESDETAIL");
    args.Filter = QStringLiteral("班次ID = ?");
    // The shift's id is bound to the ? of the filter and is not made part of its text.
    args.FilterValues = {totals_.shiftId};
    OpenReportWindow(args, this);
}

QString OpenShiftHandoverForm(const QString& mode, const QString& shiftId)
{
    ShiftHandoverArgs() = {mode, shiftId};
    frmJB form;
    // Loading comes before the window is opened, so a failed load has already left ERROR in the
    // ShiftId that is handed to OpenFormModal().
    form.load();
    ui::OpenFormModal(form, ShiftHandoverArgs().ShiftId);
    // Esc closes the dialog without passing through commandClick() and leaves no word, so an empty
    // one is read as a cancel.
    if (ShiftHandoverArgs().ShiftId.isEmpty()) ShiftHandoverArgs().ShiftId = QStringLiteral("CANCEL");
    return ShiftHandoverArgs().ShiftId;
}

} // namespace salon

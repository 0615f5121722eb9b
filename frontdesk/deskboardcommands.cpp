#include "deskboardcommands.h"

#include "aisconnection.h"
#include "boardcommands.h"
#include "deskboard.h"
#include "deskcommands.h"
#include "deskhold.h"
#include "dispatcher.h"
#include "dlgdeskhzfz.h"
#include "dlgposset.h"
#include "frmpos.h"
#include "globals.h"
#include "isodate.h"
#include "params.h"
#include "printsettingsstore.h"
#include "frmcardadd.h"
#include "frmcardcntadd.h"
#include "frmsales.h"
#include "frmpassword.h"
#include "printer.h"
#include "printsettings.h"
#include "prompts.h"
#include "receipt.h"
#include "reportwindow.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>

namespace salon {

namespace {

// The system password is due after the time the settings allow (rule and minutes by their keys).
bool PasswordDue(const char* ruleKey, const char* limitKey, const QString& start)
{
    return SystemPasswordDue(GetAisSetting(QString::fromUtf8(ruleKey)).toString(),
                             variantInteger(GetAisSetting(QString::fromUtf8(limitKey))), start, QDateTime::currentDateTime());
}

void Fail(FrmPos& board, const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, board.windowTitle()); }

bool Right(FrmPos& board, const char* code, const char* shown)
{
    if (HasRight(QString::fromLatin1(code), G().OperatorRights)) return true;
    Fail(board, QStringLiteral("您无“") + QString::fromUtf8(shown) + QStringLiteral("”权限！"));
    return false;
}

// Requery, the tag shown again with its lines, the head counts; the group panel stays.
void Refresh(FrmPos& board, const QString& tag)
{
    board.LoadDeskBoard(board.boardFilterWord(), QStringLiteral("Requery"));
    board.ShowDeskInfo(tag);
    board.RefreshHeadCounts();
}

// A failing step's own box, said before the command's message.
void SayNotice(const FrmPos& board, const DeskOutcome& done)
{
    if (done.notice.isEmpty()) return;
    ui::MsgBox(done.notice, ui::Buttons::Ok, ui::Icon::Critical, done.noticeTitle.isEmpty() ? board.windowTitle() : done.noticeTitle);
}

// The end of a line command: its refusal, or the board shown again.
void Finish(FrmPos& board, const DeskOutcome& done, const QString& tag)
{
    if (!done.ok) return Fail(board, done.message);
    board.setBoardBusy(false);
    Refresh(board, tag);
}

// Clears the busy flag on every way out of a line command.
struct Busy {
    explicit Busy(FrmPos& b) : board(b) { board.setBoardBusy(true); }
    ~Busy() { board.setBoardBusy(false); }
    FrmPos& board;
};

struct SelectedLine {
    ShownLine line;
    QString incode, name, qtyText, amount, start, kind, state, note, timed, end;
};

// The line chosen in the list of the shown tag, after the checks every line command makes.
std::optional<SelectedLine> ChosenLine(FrmPos& board, const QString& action, const QString& refusal)
{
    const QString tag = board.selectedTag().trimmed();
    if (tag.isEmpty()) {
        Fail(board, QStringLiteral("没有指定") + G().DeskWord + QStringLiteral("号，不能进行‘") + action + QStringLiteral("’操作！"));
        return std::nullopt;
    }
    QTableWidget* grid = board.detailGrid();
    const int row = grid->currentRow();
    if (row < 0 || row >= board.detailLineCount()) {
        Fail(board, QStringLiteral("请选择消费明细！"));
        return std::nullopt;
    }
    DeskClaim free;
    try {
        free = DeskHold(AisConnection()).test(tag);
    } catch (const DbError& e) {
        Fail(board, e.description());  // a failure outside the command's own steps: its description alone
        return std::nullopt;
    }
    if (free != DeskClaim::Claimed) {
        Fail(board, DeskRefusalText(free, tag, refusal, G().DeskWord));
        return std::nullopt;
    }
    auto cell = [&](int column) { return grid->item(row, column) ? grid->item(row, column)->text() : QString(); };
    SelectedLine s;
    s.line = {tag, cell(ColGuid), Decimal::leadingNumber(cell(ColQty))};
    s.incode = cell(ColIncode);
    s.name = cell(ColName);
    s.qtyText = cell(ColQty);
    s.amount = cell(ColAmount);
    s.start = cell(ColStart);
    s.kind = cell(ColKind);
    s.state = cell(ColState);
    s.note = cell(ColNote);
    s.timed = cell(ColTimed);
    s.end = cell(ColEnd);
    return s;
}

bool Confirm(const SelectedLine& s, const QString& action, bool withQty)
{
    // Full-width blanks to line the tag up under six bytes of desk word, a half rounded to even;
    // the tag is followed by fifteen blanks.
    const int room = qMax(0, 6 - print::TextColumns(G().DeskWord));
    const int blanks = room % 2 == 0 || (room / 2) % 2 == 0 ? room / 2 : room / 2 + 1;
    QStringList lines{G().DeskWord + QStringLiteral("号：") + QString(blanks, QChar(0x3000)) + s.line.tag +
                          QString(15, u' '),
                      QStringLiteral("消费品项：") + s.name, QStringLiteral("开始时间：") + s.start};
    if (withQty) lines << QStringLiteral("消费数量：") + s.qtyText;
    lines << QStringLiteral("消费金额：") + s.amount << QString() << QStringLiteral("确认要") + action + QStringLiteral("吗？");
    return ui::MsgBox(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), ui::Buttons::YesNo, ui::Icon::Question, action) ==
           ui::Answer::Yes;
}

// The system password a command asks before it writes, when its rule says so.
bool SystemPassword(const char* column, const char* prompt)
{
    return cards::ConfirmOperatorPassword(GetAisSetting(QString::fromUtf8(column)).toString(), QString::fromUtf8(prompt));
}

// The error box of the board's toolbar and menu commands: no title of its own.
void CommandFail(const QString& text) { ui::MsgBox(text + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical, G().ProductName); }

QString NoSuchTag() { return QStringLiteral("指定") + G().DeskWord + QStringLiteral("号码不存在！"); }

// The filter of a tag's consumption: its group's when it belongs to one, else its own.
void GroupOrTagFilter(const QString& group, const QString& tag, QString& filter, QVariantList& values)
{
    filter = group.isEmpty() ? QStringLiteral("台号 = ?") : QStringLiteral("并单标识 = ?");
    values = {group.isEmpty() ? tag : group};
}

QString HelpText()
{
    const QString d = G().DeskWord;
    return QStringList{QStringLiteral("前台管理相关功能快捷键定义如下：") + QString(32, u' '),
                       QString(),
                       QStringLiteral("Ｆ１　定位") + d + QStringLiteral("　　　Ｆ２　合组　　　　　Ｆ３　销售单　　　"),
                       QStringLiteral("Ｆ４　会员卡销售　　Ｆ５　结帐　　　　　Ｆ６　储值卡充值"),
                       QStringLiteral("Ｆ７　报表　　　　　Ｆ８　赠单　　　　　Ｆ９　技师"),
                       QStringLiteral("Ｆ１０　　　　　　　Ｆ１１加单打印　　　Ｆ１２开钱箱"),
                       QString(),
                       QStringLiteral("［／］　来客登记　　［＊］取消顾客登记　ＰｇＤｎ加锁解锁"),
                       QStringLiteral("Ｅｎｄ　交班　　　　［＋］　加单　　　　［－］退单")}
        .join(QStringLiteral("\r\n"));
}

// The add-on ticket of one stored line: the line's item, price, quantity and amount, who serves
// it and when it was printed, on the receipt printer (line mode: the printer its settings name, else
// this workstation's, else the system's default queue) or a page. False after a failure was told:
// "加单打印失败！" with its cause, in the board's box. A job that cannot start has said why itself
// and is no failure here.
bool PrintLineTicket(const FrmPos& board, const NewLine& line, const AddedLine& added, const QString& qtyTyped,
                     const QString& settingsText)
{
    // A key the text lacks takes the receipt's own default (a 1 mm margin, no feed, two blank lines
    // after), as the checkout receipt does, not the settings dialog's.
    const print::PrintSettings settings(settingsText, print::KeyDefaults::ReceiptPrint);
    print::JobOptions options;
    options.failureText = QStringLiteral("加单打印失败！");
    options.failureTitle = board.windowTitle();
    const auto job = print::PrintJob::begin(print::BackEndOf(ReceiptPrinterWordOf(settingsText)), settingsText,
                                            QStringLiteral("加单打印"), options);
    if (!job) return true;
    const double left = settings.number(QStringLiteral("L")).raw() / 1e4;
    const double top = settings.number(QStringLiteral("T")).raw() / 1e4;
    auto font = [&](const char* name, const char* size) {
        job->setFont(settings.value(QString::fromUtf8(name)), settings.number(QString::fromUtf8(size)).raw() / 1e4);
    };
    const bool lineMode = job->isLine();
    const QString ruler = lineMode ? QString(30, u'-') : QString(15, QChar(0x2500));
    font("XJ2", "XJ3");
    const int width = lineMode ? 30 : job->width(ruler);
    const int chunk = lineMode ? 28 : width / std::max(1, job->width(QStringLiteral("A"))) - 2;
    const int unit = lineMode ? 1 : std::max(1, job->width(QStringLiteral("A")));
    const QString money = board.moneyFormat();
    for (int copy = settings.whole(QStringLiteral("COPIES")); copy > 0; --copy) {
        job->moveForward(top);
        font("BT2", "BT3");
        const QString title = GetAisSetting(QStringLiteral("FSalesPrintCorp")).toString() + QStringLiteral("加单打印");
        for (const QString& part : print::SliceColumns(title, chunk)) job->textAt(print::PadColumnsCenter(part, chunk + 2), left, true);
        job->textAt(QString(), 0, true);
        font("YBT2", "YBT3");
        job->textAt(print::PadColumnsLeft(G().DeskWord + QStringLiteral("号:") + line.tag, 15), left, false);
        job->textAt(print::PadColumnsLeft(QStringLiteral("操作员:") + G().OperatorName, 15), 0, true);
        job->textAt(ruler, left, true);
        font("XJ2", "XJ3");
        job->moveForward(1.5);
        QString code = QStringLiteral("商品编码:") + line.incode;
        if (added.paidByCount) code += QStringLiteral("   (计次)");
        job->textAt(job->padLeft(code, width), left, true);
        job->textAt(job->padLeft(QStringLiteral("商品名称:") + line.name, width), left, true);
        job->textAt(job->padLeft(QStringLiteral("单价:    ") + FormatMoney(added.price, money).value_or(print::PlainNumber(added.price)), 22 * unit) +
                        (lineMode ? QString(8, u' ') : QString()),
                    left, true);
        job->textAt(job->padLeft(QStringLiteral("数量:    ") + qtyTyped, width), left, true);
        job->textAt(job->padLeft(QStringLiteral("金额:    ") + FormatMoney(added.amount, money).value_or(print::PlainNumber(added.amount)), width), left, true);
        job->textAt(ruler, left, true);
        job->moveForward(2);
        job->moveRight(left);
        job->textAt(print::PadColumnsLeft(QStringLiteral("技师:") + line.technicianName, 15), 0, false);
        job->textAt(print::PadColumnsLeft(QStringLiteral("服务生:") + line.waiterName, 15), 0, true);
        job->textAt(QStringLiteral("打印时间:") + print::PrintNow().toString(QStringLiteral("yy-MM-dd hh:mm")), left, true);
        job->textAt(QString(), 0, true);
        if (lineMode)
            for (int i = settings.whole(QStringLiteral("KHS")); i > 0; --i) job->textAt(QString(), 0, true);
    }
    return job->end();
}

// Cancels a registration: "空闲", "FAIL" after a refusal, a failure or a No to the question (its
// message shown), '' when the cashier backed out at the password or the reason.
QString CancelRegistration(FrmPos& board, const QString& typed)
{
    auto fail = [](const QString& t) {
        ui::MsgBox(t, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("提示"));
        return QStringLiteral("FAIL");
    };
    if (!HasRight(QStringLiteral("TT"), G().OperatorRights)) return fail(QStringLiteral("您无“顾客取消登记”权限！"));
    const QString tag = typed.trimmed();
    if (tag.isEmpty()) return fail(QStringLiteral("必须指定") + G().DeskWord + QStringLiteral("号码！"));
    Connection& c = AisConnection();
    std::optional<DeskInfo> desk;
    DeskClaim free = DeskClaim::Missing;
    try {
        desk = ReadDeskInfo(c, tag);
        if (desk) free = DeskHold(c).test(tag);
    } catch (const DbError& e) {
        return fail(QStringLiteral("\r\n") + e.description());  // no step under way yet
    }
    if (!desk || free != DeskClaim::Claimed) return fail(DeskRefusalText(free, tag, QStringLiteral("不能取消登记！"), G().DeskWord));
    // A tag with consumption registered longer ago than allowed needs the password, before anything.
    if (board.detailLineCount() > 0 &&
        PasswordDue("退客密码规则", "退客允许时间", desk->openTime) &&
        !SystemPassword("退客密码", "请输入退台密码："))
        return {};
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("退客原因"));
    DeskValue(0) = desk->tag;
    if (AskDeskDialog() != u"OK") return {};
    const QString reason = DeskValue(1);
    // Held from here on, and the bill number made sure of, before the question; the question
    // waits with no transaction open. A refusal or failure is told once the tag is free again.
    DeskOutcome done;
    {
        RegistrationCancel cancel(c, ProgramWorkContext(), desk->tag);
        done = cancel.hold();
        int lines = 0;
        if (done.ok) {
            try {
                lines = cancel.ownedLines();
            } catch (const DbError& e) {
                done = DeskOutcome::failure(QStringLiteral("清除顾客消费记录失败！\r\n") + e.description());
            }
        }
        if (done.ok) {
            const QString question =
                QStringLiteral("顾客取消登记操作将清除该") + G().DeskWord + QStringLiteral("的所有消费明细，您要继续吗！");
            if (lines > 0 && ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("询问")) != ui::Answer::Yes)
                return QStringLiteral("FAIL");
            done = cancel.finish(reason);
        }
    }
    if (done.ok) return QStringLiteral("空闲");
    SayNotice(board, done);
    return fail(done.message);
}

} // namespace

ReportArgs& BoardReportArgs()
{
    static ReportArgs args;
    return args;
}

QString AskDeskNumber(FrmPos& board, const QString& prompt)
{
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("定位顾客"));
    DeskDialogArgs()[DeskSlot::Flag] = prompt;
    DeskValue(0) = board.selectedTag();
    if (AskDeskDialog() != u"OK") return QStringLiteral("CANCEL");
    const QString tag = DeskValue(0).trimmed();
    if (board.ShowDeskInfo(tag) == u"FAIL" || board.selectedTag().compare(tag, Qt::CaseInsensitive) != 0) return QStringLiteral("FAIL");
    return board.selectedTag();
}

void OpenBoardReport(FrmPos& board, const QString& id, const QString& tableKey, const QString& filter, const QVariantList& values,
                     const QString& action)
{
    ReportArgs& a = BoardReportArgs();
    a.Mode = QStringLiteral("BROWSER");
    a.ReportId = id;
    a.TableKey = tableKey;
    a.TableKey2 = tableKey;
    a.Filter = filter;
    a.FilterValues = values;
    a.Action = action;
    OpenReportWindow(a, &board);
    // The reverse checkout belongs to the window it was asked for: a later report offers none.
    a.Action.clear();
}

QString RegisterGuestOnBoard(FrmPos& board, const QString& kind)
{
    // Every refusal and failure of the registration is told in one kind of box.
    const auto fail = [](const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("顾客登记")); };
    if (!HasRight(QStringLiteral("KT"), G().OperatorRights)) {
        fail(NoRightText(QStringLiteral("来客登记")) + QStringLiteral("\r\n"));
        return {};
    }
    const bool walkIn = kind == u"散客";
    Connection& c = AisConnection();
    ResetDeskDialogArgs(QStringLiteral("修改"), walkIn ? QStringLiteral("顾客登记") : QStringLiteral("会员登记"));
    if (walkIn) {
        DeskValue(0) = FormatClientNumber(NextClientSN());
        DeskValue(1) = QStringLiteral("顾客") + DeskValue(0);
        const QString tab = board.boardFilterWord();
        if (tab == kTabWomen) DeskValue(2) = QStringLiteral("女");
        else if (tab == kTabMen) DeskValue(2) = QStringLiteral("男");
        else if (tab != kTabAll) DeskValue(3) = tab;
    }
    if (AskDeskDialog() != u"OK") return {};
    GuestRegistration g{kind, DeskValue(0), DeskValue(1), DeskValue(2), walkIn ? DeskValue(3) : DeskValue(5), walkIn ? DeskValue(4) : DeskValue(6)};
    const DeskOutcome done = RegisterGuest(c, ProgramWorkContext(), g);
    SayNotice(board, done);  // a failed head count, or a counter that could not be stored
    if (!done.ok) {
        if (!done.message.isEmpty()) fail(done.message);
        return {};
    }
    Refresh(board, g.tag);
    return g.tag;
}

void AddConsumptionLine(FrmPos& board, QString tag)
{
    if (!Right(board, "JD", "加单")) return;
    QString type;
    for (;;) {
        ResetDeskDialogArgs(QStringLiteral("增加"), QStringLiteral("加单"));
        DeskValue(AddField::Tag) = tag;
        DeskValue(AddField::Type) = type;
        DeskDialogArgs()[DeskSlot::PrintSettings] = board.addSlipPrintSettings();
        const QString answer = AskDeskDialog();
        board.setAddSlipPrintSettings(DeskDialogArgs()[DeskSlot::PrintSettings]);
        if (answer != u"OK") return;
        tag = DeskValue(AddField::Tag).trimmed();
        type = DeskValue(AddField::Type);
        if (tag.isEmpty()) {
            Fail(board, QStringLiteral("没有指定") + G().DeskWord + QStringLiteral("号，不能进行‘加单’操作！"));
            continue;
        }
        NewLine line;
        line.tag = tag;
        line.incode = DeskValue(AddField::Code);
        line.name = DeskValue(AddField::Name);
        try {
            line.price = Decimal::leadingNumber(DeskValue(AddField::Price));
            line.qty = Decimal::leadingNumber(DeskValue(AddField::Qty));
            line.amount = Decimal::leadingNumber(DeskValue(AddField::Amount));
            if (!DeskValue(AddField::Discount).isEmpty()) line.discount = Decimal::leadingNumber(DeskValue(AddField::Discount));
        } catch (const DecimalRangeError&) {
            Fail(board, DecimalRangeError::message());  // the dialog refuses these; nothing is stored
            continue;
        }
        line.technicianNo = DeskValue(AddField::Technician);
        line.technicianName = DeskDialogArgs()[DeskSlot::TechnicianName];
        line.waiterNo = DeskValue(AddField::Waiter);
        line.waiterName = DeskDialogArgs()[DeskSlot::WaiterName];
        line.note = DeskValue(AddField::Note);
        line.type = type;
        AddedLine added;
        const DeskOutcome done = AddLine(AisConnection(), ProgramWorkContext(), DeskSettings::fromAisSettings(), line, &added);
        if (!done.ok) {
            // A refused tag asks again; a line that could not be stored ends the command.
            Fail(board, done.message);
            if (done.failed) return;
            continue;
        }
        // The add-on ticket, unless the account set says not to; a ticket that fails ends the command
        // (the line stays stored and the tag free).
        if (GetAisSetting(QStringLiteral("打印加单规则")).toString() != u"加单不打印"
            && !PrintLineTicket(board, line, added, DeskValue(AddField::Qty), board.addSlipPrintSettings()))
            return;
        board.setBoardBusy(false);
        Refresh(board, tag);
    }
}

bool PrintMX(FrmPos& board, const QString& tag)
{
    const QString settings = board.addSlipPrintSettings();
    const auto style = SalesReceiptStyle(settings, QStringLiteral("加单打印"));
    if (!style) return false;
    return print::PrintSalesReceipt(QStringLiteral("加单单"), tag, settings, std::nullopt, style->backEnd, style->style);
}

void GiftConsumptionLine(FrmPos& board)
{
    if (!Right(board, "ZD", "赠单")) return;
    Busy busy(board);
    const auto s = ChosenLine(board, QStringLiteral("赠单"), QStringLiteral("，不能赠单！"));
    if (!s || !Confirm(*s, QStringLiteral("赠单"), false)) return;
    // The password comes before the reason and before anything is written.
    if (GetAisSetting(QStringLiteral("赠单密码规则")).toString() == u"需要" && !SystemPassword("赠单密码", "请输入赠单密码：")) return;
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("赠单原因"));
    DeskValue(0) = s->line.tag;
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done = GiftLine(AisConnection(), ProgramWorkContext(), s->line, DeskValue(1));
    Finish(board, done, s->line.tag);
}

void ReturnConsumptionLine(FrmPos& board)
{
    if (!Right(board, "TD", "退单")) return;
    Busy busy(board);
    const auto s = ChosenLine(board, QStringLiteral("退单"), QStringLiteral("，不能进行‘退单’操作！"));
    if (!s) return;
    for (const QString& word : {QStringLiteral("结帐"), QStringLiteral("退单")})
        if ((word == u"结帐" ? s->state : s->kind) == word)
            return Fail(board, QStringLiteral("当前消费明细记录已经“") + word + QStringLiteral("”，不能再进行‘退单’操作！"));
    if (!Confirm(*s, QStringLiteral("退单"), true)) return;
    // The time since the line was added needs a start that is a date and time.
    if (!ParseDateTimeText(s->start)) return Fail(board, NotADateTimeText(s->start));
    if (PasswordDue("退单密码规则", "退单允许时间", s->start) &&
        !SystemPassword("退单密码", "请输入退单密码："))
        return;
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("退单信息"));
    DeskValue(0) = s->qtyText;
    DeskValue(1) = s->note;
    DeskValue(2) = s->qtyText;
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done =
        ReturnLine(AisConnection(), ProgramWorkContext(), DeskSettings::fromAisSettings(), s->line, Decimal::leadingNumber(DeskValue(0)), DeskValue(1), G().KeepReturnedLines);
    Finish(board, done, s->line.tag);
}

void AssignTechnician(FrmPos& board)
{
    if (!Right(board, "JS", "选择技师")) return;
    Busy busy(board);
    const QString tag = board.selectedTag().trimmed();
    if (tag.isEmpty())
        return Fail(board, QStringLiteral("没有指定") + G().DeskWord + QStringLiteral("号，不能进行‘指定技师’操作！"));
    // The desk's refusals come before the dialog; the line is the list's current row, which the
    // line buttons reach only while it is a line.
    if (const DeskOutcome refused = StaffTagRefusal(AisConnection(), ProgramWorkContext(), tag); !refused.ok)
        return Fail(board, refused.message);
    QTableWidget* grid = board.detailGrid();
    auto cell = [&](int column) { return grid->item(grid->currentRow(), column) ? grid->item(grid->currentRow(), column)->text() : QString(); };
    const ShownLine line{tag, cell(ColGuid), Decimal::leadingNumber(cell(ColQty))};
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("技师"));
    DeskDialogArgs()[DeskSlot::Flag] = tag;
    DeskValue(0) = cell(ColTechnicianNo);
    DeskValue(1) = cell(ColTechnician);
    DeskValue(2) = cell(ColWaiterNo);
    DeskValue(3) = cell(ColWaiter);
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done = AssignStaff(AisConnection(), ProgramWorkContext(), line, DeskValue(0), DeskValue(1), DeskValue(2), DeskValue(3));
    Finish(board, done, tag);
}

QString CancelRegistrationOnBoard(FrmPos& board)
{
    const QString tag = AskDeskNumber(board, QStringLiteral("取消") + G().DeskWord + QStringLiteral("登记"));
    if (tag == u"CANCEL") return {};
    if (tag == u"FAIL") {
        CommandFail(NoSuchTag());
        return QStringLiteral("FAIL");
    }
    return CancelTagOnBoard(board, tag);
}

QString CancelTagOnBoard(FrmPos& board, const QString& typed)
{
    const QString result = CancelRegistration(board, typed);
    // The board is shown again after anything but a refusal or failure: also when the cashier
    // backed out at the password or the reason.
    if (result != u"FAIL") board.refreshAfterCommand('A');
    return result;
}

void SetRefreshIntervalOnBoard(FrmPos& board)
{
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("刷新间隔"));
    const qint64 stored = variantInteger(GetAisSetting(QStringLiteral("FRefreshInterval")));
    DeskValue(0) = (*Decimal::fromInt(stored).dividedBy(Decimal::fromInt(1000))).toString();
    if (AskDeskDialog() != u"OK") return;
    // Whole milliseconds: the seconds hold four decimals, so a tenth of the raw value.
    const Decimal seconds = Decimal::leadingNumber(DeskValue(0));
    const qint64 ms = (seconds.raw() + 5) / 10;
    // The setting first (a failure there says so itself), then the timer all the same.
    SetAisSetting(QStringLiteral("FRefreshInterval"), QVariant(ms));
    board.setRefreshInterval(int(ms));
}

QString ToggleDeskLock(FrmPos& board)
{
    // The message, a line break and the database's description (empty for the command's own).
    auto fail = [](const QString& t) {
        ui::MsgBox(t.contains(QStringLiteral("\r\n")) ? t : t + QStringLiteral("\r\n"), ui::Buttons::Ok, ui::Icon::Critical,
                   QStringLiteral("加锁解锁"));
        return QStringLiteral("FAIL");
    };
    if (!HasRight(QStringLiteral("JSJS"), G().OperatorRights)) return fail(QStringLiteral("您无“加锁解锁”权限！"));
    const QString selected = board.selectedTag();
    if (selected.isEmpty()) return fail(QStringLiteral("没有选择") + G().DeskWord + QStringLiteral("号码！"));
    // The state line of the panel shows the lock word after "＋".
    const auto* stateLine = board.findChild<QLabel*>(QStringLiteral("LabDSts_2"));
    const QString state = stateLine ? stateLine->text() : QString();
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("加锁解锁"));
    DeskValue(0) = state.contains(u'＋') ? state.right(2) : QString();
    if (AskDeskDialog() != u"OK") return {};
    const QString tag = selected.trimmed();
    const QString word = DeskValue(0).trimmed();
    if (tag.isEmpty()) return fail(QStringLiteral("必须指定") + G().DeskWord + QStringLiteral("号码！"));
    const DeskOutcome done = SetDeskLock(AisConnection(), tag, word);
    if (!done.ok) return fail(done.message);
    return word;
}

bool GroupDesks(FrmPos& board, const QString& mode)
{
    DeskGroupArgs().Mode = mode;  // the other fields keep what they last held
    DeskGroupArgs().DeskNo = board.selectedTag();
    {
        DlgDeskHZFZ dialog;
        ui::OpenFormModal(dialog, DeskGroupArgs().Result);
    }
    if (DeskGroupArgs().Result != u"OK") return false;
    board.refreshAfterCommand('C', DeskGroupArgs().DeskNo);
    return true;
}

void RegisterDeskBoardCommands()
{
    auto registration = [](const QString& kind) {
        return [kind](FrmPos& board) {
            const QString tag = RegisterGuestOnBoard(board, kind);
            if (!tag.isEmpty()) AddConsumptionLine(board, tag);
        };
    };
    auto menu = [](const char* button, const char* item) { return MenuCommandKey(QString::fromUtf8(button), QString::fromUtf8(item)); };
    auto dispatch = [](const QString& word, const QString& parameter = {}) { return [word, parameter](FrmPos&) { DispatchCommand(word, parameter); }; };
    RegisterBoardCommand(QStringLiteral("会员登记"), registration(QStringLiteral("会员")));
    RegisterBoardCommand(QStringLiteral("散客登记"), registration(QStringLiteral("散客")));
    RegisterBoardCommand(QStringLiteral("退客"), [](FrmPos& board) { CancelRegistrationOnBoard(board); });
    // F12: the drawer opens the way setting FDoorIO names, through this workstation's receipt printer.
    RegisterBoardCommand(kCashDrawerKey, [](FrmPos&) {
        print::OpenCashDrawer(GetAisSetting(QStringLiteral("FDoorIO")).toString().trimmed(), QString());
    });
    RegisterBoardCommand(DeskPopupKey(4), [](FrmPos& board) { CancelTagOnBoard(board, board.selectedTag()); });
    RegisterBoardCommand(menu("其它操作", "加锁解锁"), [](FrmPos& board) {
        // The tag noted before is shown again, unless the command failed.
        const QString noted = board.selectedTag();
        if (ToggleDeskLock(board) != u"FAIL") board.ShowDeskInfo(noted);
    });
    for (const QString& mode : {QStringLiteral("合组"), QStringLiteral("分组")})
        RegisterBoardCommand(MenuCommandKey(QStringLiteral("其它操作"), mode), [mode](FrmPos& board) { GroupDesks(board, mode); });

    // Toolbar buttons that run an item of their menu, after their own right.
    RegisterBoardCommand(QStringLiteral("外卖"), [](FrmPos& board) { board.buttonMenuClick(QStringLiteral("外卖"), QStringLiteral("销售开单")); });
    RegisterBoardCommand(QStringLiteral("会员"), [](FrmPos& board) {
        if (!HasRight(QStringLiteral("HY"), G().OperatorRights)) return CommandFail(NoRightText(QStringLiteral("会员管理")));
        board.buttonMenuClick(QStringLiteral("会员"), QStringLiteral("会员卡销售"));
    });
    RegisterBoardCommand(QStringLiteral("报表"), [](FrmPos& board) {
        if (!HasRight(QStringLiteral("QTBB"), G().OperatorRights)) return CommandFail(NoRightText(QStringLiteral("前台报表")));
        board.buttonMenuClick(QStringLiteral("报表"), QStringLiteral("未结帐消费记录"));
    });
    RegisterBoardCommand(QStringLiteral("帮助"), [](FrmPos&) { ui::MsgBox(HelpText(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("帮助")); });
    for (const char* nothing : {"其它操作", "设置"}) RegisterBoardCommand(QString::fromUtf8(nothing), [](FrmPos&) {});
    RegisterBoardCommand(menu("设置", "前台设置"), [](FrmPos&) {});

    // Forms of other subsystems, through the words that open them.
    RegisterBoardCommand(menu("外卖", "销售开单"), dispatch(QStringLiteral("销售开单"), QStringLiteral("销售单")));
    RegisterBoardCommand(menu("外卖", "销售退单"), dispatch(QStringLiteral("销售开单"), QStringLiteral("销售退货单")));
    RegisterBoardCommand(menu("会员", "储值卡充值"), [](FrmPos&) { cards::OpenCardAdd(QStringLiteral("充减单")); });
    RegisterBoardCommand(menu("会员", "计次充减单"), [](FrmPos&) { cards::OpenCardCntAdd(); });
    RegisterBoardCommand(menu("会员", "挂帐结算单"), dispatch(QStringLiteral("挂帐结算单")));
    RegisterBoardCommand(menu("设置", "更改密码"), [](FrmPos& board) {
        PasswordArgs args{PasswordMode::ChangeOperator, u'[' + G().OperatorName + QStringLiteral("]帐户登录密码修改：")};
        frmPassWord dialog(args, &board);
        ui::OpenFormModal(dialog, args.Mode);
    });
    RegisterBoardCommand(menu("设置", "刷新间隔"), SetRefreshIntervalOnBoard);

    // Reports: the shift's, the board's, a member's, a tag's or its group's.
    const auto shift = [] { return QVariantList{G().ShiftInfo.ShiftId}; };
    struct Plain {
        const char* key;
        const char* id;
        const char* table;
        bool ofShift;
    };
    for (const Plain& r : {Plain{"未结帐消费记录", "329", "SALESINGDETAIL", false}, Plain{"本班结帐单", "339", "SALESDETAIL", true},
                           Plain{"本班结帐消费记录", "338", "SALESDETAIL", true}, Plain{"本班结帐品项汇总表", "330", "SALESDETAIL", true},
                           Plain{"顾客明细查询", "334", "MMDESK", false}, Plain{"顾客统计表", "335", "MMDESK", false}}) {
        const QString id = QString::fromUtf8(r.id), table = QString::fromUtf8(r.table);
        const bool ofShift = r.ofShift;
        RegisterBoardCommand(menu("报表", r.key), [id, table, ofShift, shift](FrmPos& board) {
            OpenBoardReport(board, id, table, ofShift ? QStringLiteral("班次ID = ?") : QString(), ofShift ? shift() : QVariantList{});
        });
    }
    RegisterBoardCommand(menu("结帐", "反结帐"), [shift](FrmPos& board) {
        OpenBoardReport(board, QStringLiteral("339"), QStringLiteral("SALES"), QStringLiteral("班次ID = ?"), shift(), QStringLiteral("反结帐"));
        if (BoardReportArgs().Mode != u"ERROR") board.refreshAfterCommand('C');
    });
    RegisterBoardCommand(menu("报表", "查看组消费记录"), [](FrmPos& board) {
        const QString tag = AskDeskNumber(board, {});
        if (tag == u"CANCEL") return;
        if (tag == u"FAIL")
            return void(ui::MsgBox(NoSuchTag(), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("提示")));
        QString filter;
        QVariantList values;
        GroupOrTagFilter(board.selectedGroup(), tag, filter, values);
        OpenBoardReport(board, QStringLiteral("337"), QStringLiteral("SALESINGDETAIL"), filter, values);
    });
    for (int id : {7, 8})
        RegisterBoardCommand(DeskPopupKey(id), [id](FrmPos& board) {
            QString filter;
            QVariantList values;
            GroupOrTagFilter(board.selectedGroup(), board.selectedTag(), filter, values);
            OpenBoardReport(board, id == 7 ? QStringLiteral("349") : QStringLiteral("337"), QStringLiteral("SALESINGDETAIL"), filter, values);
        });
    RegisterBoardCommand(menu("会员", "会员消费明细记录"), [](FrmPos& board) {
        QString card, caption, sex, type, info;
        if (!cards::PromptCardNumber(card, caption, sex, type, info)) return;
        OpenBoardReport(board, QStringLiteral("313"), QStringLiteral("SALESDETAIL"), QStringLiteral("FCardNo = ?"), {card});
    });

    // Line buttons and what runs them.
    const auto addLine = [](FrmPos& board) { AddConsumptionLine(board, board.selectedTag()); };
    RegisterBoardCommand(LineButtonKey(0), addLine);
    RegisterBoardCommand(kIconDoubleClickKey, addLine);
    RegisterBoardCommand(LineButtonKey(1), ReturnConsumptionLine);
    RegisterBoardCommand(LineButtonKey(2), GiftConsumptionLine);
    RegisterBoardCommand(LineButtonKey(3), AssignTechnician);
    RegisterBoardCommand(LineButtonKey(5), [](FrmPos& board) {
        const QString tag = board.selectedTag().trimmed();
        if (!tag.isEmpty()) return void(PrintMX(board, tag));
        ui::MsgBox(QStringLiteral("加单打印") + G().DeskWord + QStringLiteral("号不能为空。\r\n"), ui::Buttons::Ok, ui::Icon::Critical,
                   QStringLiteral("提示"));
    });
}

} // namespace salon

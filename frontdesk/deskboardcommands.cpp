#include "deskboardcommands.h"

#include "aisconnection.h"
#include "boardcommands.h"
#include "deskboard.h"
#include "deskcommands.h"
#include "deskhold.h"
#include "dlgdeskhzfz.h"
#include "dlgposset.h"
#include "frmpos.h"
#include "globals.h"
#include "params.h"
#include "printer.h"
#include "receipt.h"
#include "settings.h"
#include "uiseam.h"

#include <QLabel>
#include <QTableWidget>

namespace salon {

namespace {

void Fail(FrmPos& board, const QString& text) { ui::MsgBox(text, ui::Buttons::Ok, ui::Icon::Critical, board.windowTitle()); }

bool Right(FrmPos& board, const char* code, const char* shown)
{
    if (HasRight(QString::fromLatin1(code), G().OperatorRights)) return true;
    Fail(board, QStringLiteral("您无“") + QString::fromUtf8(shown) + QStringLiteral("”权限！"));
    return false;
}

// Requery, the tag shown again with its lines, the head counts.
void Refresh(FrmPos& board, const QString& tag)
{
    board.LoadDeskBoard(board.boardFilterWord(), QStringLiteral("Requery"));
    const QString group = board.ShowDeskInfo(tag);
    board.LoadTeamPanel(group == u"FAIL" ? QString() : group);
    board.RefreshHeadCounts();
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
    QString incode, name, qtyText, amount, start, kind, state, note;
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
    const DeskClaim free = DeskHold(AisConnection()).test(tag);
    if (free != DeskClaim::Claimed) {
        Fail(board, DeskRefusalText(free, tag, refusal));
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
    return s;
}

bool Confirm(const SelectedLine& s, const QString& action, bool withQty)
{
    // Full-width blanks to line the tag up under six bytes of desk word, a half rounded to even.
    const int room = qMax(0, 6 - print::TextColumns(G().DeskWord));
    const int blanks = room % 2 == 0 || (room / 2) % 2 == 0 ? room / 2 : room / 2 + 1;
    QStringList lines{G().DeskWord + QStringLiteral("号：") + QString(blanks, QChar(0x3000)) + s.line.tag,
                      QStringLiteral("消费品项：") + s.name, QStringLiteral("开始时间：") + s.start};
    if (withQty) lines << QStringLiteral("消费数量：") + s.qtyText;
    lines << QStringLiteral("消费金额：") + s.amount << QString() << QStringLiteral("确认要") + action + QStringLiteral("吗？");
    return ui::MsgBox(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), ui::Buttons::YesNo, ui::Icon::Question, action) ==
           ui::Answer::Yes;
}

// The add-on ticket of one stored line, in the receipt layout of the add-order ticket.
void PrintLineTicket(const NewLine& line, const AddedLine& added, const QString& unit, const QString& settings)
{
    print::SalesReceipt r;
    r.kind = QStringLiteral("加单单");
    r.number = line.tag;
    print::SalesReceiptLine l;
    l.desk = line.tag;
    l.incode = line.incode;
    l.name = line.name;
    l.unit = unit;
    l.kind = added.paidByCount ? QStringLiteral("计次") : line.type;
    l.note = line.note;
    l.priceOriginal = added.price;
    l.price = added.price;
    l.qty = line.qty;
    l.amount = added.amount;
    l.rebateRate = line.discount.value_or(Decimal::fromInt(-1));
    l.technician = line.technicianName;
    r.lines.append(l);
    print::PrintReceipt(r, settings, GetParamLine(settings, QStringLiteral("PL"), QStringLiteral("L")),
                        GetParamLine(settings, QStringLiteral("DR"), QStringLiteral("58mm")), print::ReceiptContext::fromSettings());
}

} // namespace

QString RegisterGuestOnBoard(FrmPos& board, const QString& kind)
{
    if (!Right(board, "KT", "来客登记")) return {};
    const bool walkIn = kind == u"散客";
    Connection& c = AisConnection();
    ResetDeskDialogArgs(QStringLiteral("修改"), walkIn ? QStringLiteral("顾客登记") : QStringLiteral("会员登记"));
    if (walkIn) {
        qint64 n = 0;
        try {
            n = NextClientSN(c);
        } catch (const DbError& e) {
            ui::MsgBox(QStringLiteral("获取顾客登记顺序号失败！\r\n") + e.description(), ui::Buttons::Ok, ui::Icon::Critical,
                       QStringLiteral("顾客登记"));
            return {};
        }
        DeskValue(0) = FormatClientNumber(n);
        DeskValue(1) = QStringLiteral("顾客") + DeskValue(0);
        const QString tab = board.boardFilterWord();
        if (tab == kTabWomen) DeskValue(2) = QStringLiteral("女");
        else if (tab == kTabMen) DeskValue(2) = QStringLiteral("男");
        else if (tab != kTabAll) DeskValue(3) = tab;
    }
    if (AskDeskDialog() != u"OK") return {};
    GuestRegistration g{kind, DeskValue(0), DeskValue(1), DeskValue(2), walkIn ? DeskValue(3) : DeskValue(5), walkIn ? DeskValue(4) : DeskValue(6)};
    const DeskOutcome done = RegisterGuest(c, g);
    if (!done.ok) {
        ui::MsgBox(done.message, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("顾客登记"));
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
        line.price = Decimal::leadingNumber(DeskValue(AddField::Price));
        line.qty = Decimal::leadingNumber(DeskValue(AddField::Qty));
        line.amount = Decimal::leadingNumber(DeskValue(AddField::Amount));
        if (!DeskValue(AddField::Discount).isEmpty()) line.discount = Decimal::leadingNumber(DeskValue(AddField::Discount));
        line.technicianNo = DeskValue(AddField::Technician);
        line.technicianName = DeskDialogArgs()[DeskSlot::TechnicianName];
        line.waiterNo = DeskValue(AddField::Waiter);
        line.waiterName = DeskDialogArgs()[DeskSlot::WaiterName];
        line.note = DeskValue(AddField::Note);
        line.type = type;
        AddedLine added;
        const DeskOutcome done = AddLine(AisConnection(), line, &added);
        if (!done.ok) {
            Fail(board, done.message);
            continue;
        }
        if (GetAisSetting(QStringLiteral("打印加单规则")).toString() != u"加单不打印")
            PrintLineTicket(line, added, DeskValue(AddField::Unit), board.addSlipPrintSettings());
        board.setBoardBusy(false);
        Refresh(board, tag);
    }
}

bool PrintMX(FrmPos& board, const QString& tag)
{
    const QString settings = board.addSlipPrintSettings();
    const QString style = GetParamLine(settings, QStringLiteral("DR"), QStringLiteral("75mm"));
    if (style != u"58mm" && style != u"75mm" && style != u"120mm") {
        ui::MsgBox(QStringLiteral("不支持指定打印模式！"), ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("加单打印"));
        return false;
    }
    return print::PrintSalesReceipt(QStringLiteral("加单单"), tag, settings, std::nullopt,
                                    GetParamLine(settings, QStringLiteral("PL"), QStringLiteral("L")), style);
}

void GiftConsumptionLine(FrmPos& board)
{
    if (!Right(board, "ZD", "赠单")) return;
    Busy busy(board);
    const auto s = ChosenLine(board, QStringLiteral("赠单"), QStringLiteral("不能赠单！"));
    if (!s || !Confirm(*s, QStringLiteral("赠单"), false)) return;
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("赠单原因"));
    DeskValue(0) = s->line.tag;
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done = GiftLine(AisConnection(), s->line, DeskValue(1));
    Finish(board, done, s->line.tag);
}

void ReturnConsumptionLine(FrmPos& board)
{
    if (!Right(board, "TD", "退单")) return;
    Busy busy(board);
    const auto s = ChosenLine(board, QStringLiteral("退单"), QStringLiteral("不能进行‘退单’操作！"));
    if (!s) return;
    for (const QString& word : {QStringLiteral("结帐"), QStringLiteral("退单")})
        if ((word == u"结帐" ? s->state : s->kind) == word)
            return Fail(board, QStringLiteral("当前消费明细记录已经“") + word + QStringLiteral("”，不能再进行‘退单’操作！"));
    if (!Confirm(*s, QStringLiteral("退单"), true)) return;
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("退单信息"));
    DeskValue(0) = s->qtyText;
    DeskValue(1) = s->note;
    DeskValue(2) = s->qtyText;
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done =
        ReturnLine(AisConnection(), s->line, Decimal::leadingNumber(DeskValue(0)), DeskValue(1), G().KeepReturnedLines);
    Finish(board, done, s->line.tag);
}

void AssignTechnician(FrmPos& board)
{
    if (!Right(board, "JS", "选择技师")) return;
    Busy busy(board);
    const auto s = ChosenLine(board, QStringLiteral("技师"), QStringLiteral("不能指定技师！"));
    if (!s) return;
    QTableWidget* grid = board.detailGrid();
    auto cell = [&](int column) { return grid->item(grid->currentRow(), column) ? grid->item(grid->currentRow(), column)->text() : QString(); };
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("技师"));
    DeskValue(0) = cell(ColTechnicianNo);
    DeskValue(1) = cell(ColTechnician);
    DeskValue(2) = cell(ColWaiterNo);
    DeskValue(3) = cell(ColWaiter);
    if (AskDeskDialog() != u"OK") return;
    const DeskOutcome done = AssignStaff(AisConnection(), s->line, DeskValue(0), DeskValue(1), DeskValue(2), DeskValue(3));
    Finish(board, done, s->line.tag);
}

QString CancelRegistrationOnBoard(FrmPos& board)
{
    auto fail = [](const QString& t) { ui::MsgBox(t, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("提示")); };
    if (!HasRight(QStringLiteral("TT"), G().OperatorRights)) {
        fail(QStringLiteral("您无“顾客取消登记”权限！"));
        return QStringLiteral("FAIL");
    }
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("定位顾客"));
    DeskValue(0) = board.selectedTag();
    if (AskDeskDialog() != u"OK") return {};
    const QString tag = DeskValue(0).trimmed();
    board.ShowDeskInfo(tag);
    Connection& c = AisConnection();
    const DeskClaim free = DeskHold(c).test(tag);
    if (free != DeskClaim::Claimed) {
        fail(DeskRefusalText(free, tag, QStringLiteral("不能取消登记！")));
        return QStringLiteral("FAIL");
    }
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("退客原因"));
    DeskValue(0) = tag;
    if (AskDeskDialog() != u"OK") return {};
    const QString reason = DeskValue(1);
    const QString question = QStringLiteral("顾客取消登记操作将清除该") + G().DeskWord + QStringLiteral("的所有消费明细，您要继续吗！");
    for (int round = 0; round < 3; ++round) {
        // The question comes before the transaction; lines added meanwhile bring it back.
        int lines = 0;
        try {
            lines = OwnedLineCount(c, tag);
        } catch (const DbError& e) {
            fail(e.description());
            return QStringLiteral("FAIL");
        }
        if (lines > 0 && ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("询问")) != ui::Answer::Yes)
            return QStringLiteral("FAIL");
        const DeskOutcome done = CancelRegistration(c, tag, reason, lines);
        if (done.ok) {
            Refresh(board, tag);
            return QStringLiteral("空闲");
        }
        if (!done.message.isEmpty()) {
            fail(done.message);
            return QStringLiteral("FAIL");
        }
    }
    return QStringLiteral("FAIL");
}

QString ToggleDeskLock(FrmPos& board)
{
    auto fail = [](const QString& t) {
        ui::MsgBox(t, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("加锁解锁"));
        return QStringLiteral("FAIL");
    };
    if (!HasRight(QStringLiteral("JSJS"), G().OperatorRights)) return fail(QStringLiteral("您无“加锁解锁”权限！"));
    const QString tag = board.selectedTag().trimmed();
    if (tag.isEmpty()) return fail(QStringLiteral("没有选择") + G().DeskWord + QStringLiteral("号码！"));
    // The state line of the panel shows the lock word after "＋".
    const auto* stateLine = board.findChild<QLabel*>(QStringLiteral("LabDSts_2"));
    const QString state = stateLine ? stateLine->text() : QString();
    ResetDeskDialogArgs(QStringLiteral("修改"), QStringLiteral("加锁解锁"));
    DeskValue(0) = state.contains(u'＋') ? state.right(2) : QString();
    if (AskDeskDialog() != u"OK") return {};
    const QString word = DeskValue(0).trimmed();
    const DeskOutcome done = SetDeskLock(AisConnection(), tag, word);
    if (!done.ok) return fail(done.message);
    board.ShowDeskInfo(tag);
    return word;
}

bool GroupDesks(FrmPos& board, const QString& mode)
{
    DeskGroupArgs() = {};
    DeskGroupArgs().Mode = mode;
    DeskGroupArgs().DeskNo = board.selectedTag();
    {
        DlgDeskHZFZ dialog;
        ui::OpenFormModal(dialog, DeskGroupArgs().Result);
    }
    if (DeskGroupArgs().Result != u"OK") return false;
    Refresh(board, board.selectedTag());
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
    RegisterBoardCommand(QStringLiteral("会员登记"), registration(QStringLiteral("会员")));
    RegisterBoardCommand(QStringLiteral("散客登记"), registration(QStringLiteral("散客")));
    RegisterBoardCommand(QStringLiteral("退客"), [](FrmPos& board) { CancelRegistrationOnBoard(board); });
    RegisterBoardCommand(MenuCommandKey(QStringLiteral("其它操作"), QStringLiteral("加锁解锁")), [](FrmPos& board) { ToggleDeskLock(board); });
    for (const QString& mode : {QStringLiteral("合组"), QStringLiteral("分组")})
        RegisterBoardCommand(MenuCommandKey(QStringLiteral("其它操作"), mode), [mode](FrmPos& board) { GroupDesks(board, mode); });
    const auto addLine = [](FrmPos& board) { AddConsumptionLine(board, board.selectedTag()); };
    RegisterBoardCommand(LineButtonKey(0), addLine);
    RegisterBoardCommand(kIconDoubleClickKey, addLine);
    RegisterBoardCommand(LineButtonKey(1), ReturnConsumptionLine);
    RegisterBoardCommand(LineButtonKey(2), GiftConsumptionLine);
    RegisterBoardCommand(LineButtonKey(3), AssignTechnician);
    RegisterBoardCommand(LineButtonKey(5), [](FrmPos& board) {
        const QString tag = board.selectedTag().trimmed();
        if (tag.isEmpty()) return Fail(board, QStringLiteral("没有指定") + G().DeskWord + QStringLiteral("号，不能进行‘加单打印’操作！"));
        PrintMX(board, tag);
    });
}

} // namespace salon

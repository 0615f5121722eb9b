/*
 * Prints the card, receipt, payment, income and expense bills, either as a full page or as a
 * 30-column receipt. PrintCashBill maps the bill type to a CashBill, takes the style from the
 * settings text and calls the page or the line variant. Both go through runCashPrint, which reads
 * the row, starts the job, lets the given layout draw and turns exceptions into a message naming
 * the stage reached. The layouts share namingOf for title and sign, and cardValuesOf for count and
 * points bills, so both forms show the same figures.
 */
#include "billprints.h"

#include "aisconnection.h"
#include "billprintstyles.h"
#include "capitals.h"
#include "db.h"
#include "params.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

namespace salon::print {

namespace {

const QString TitleBox = QStringLiteral("打印单据");
// Drawn in the header font on the page, where its measured width is also the line the title is
// centred over.
const QString Rule = QString(44, QChar(0x2500));

// openFailure is the stage named while the bill is read and the job is started, printFailure the
// one named from then on.
struct Member {
    const char* view;
    const char* openFailure;
    const char* printFailure;
    const char* maker;  // the maker's and the date's columns
    const char* date;
};

// The table is indexed by the enum's value, so its rows must stand in the order of CashBill. A
// bill added to the enum needs its row at the same place, or later bills would read the wrong
// view.
const Member& memberOf(CashBill bill)
{
    static const Member members[] = {
        {"CardAdd", "打开会员卡充值表失败！", "打印会员卡充减单失败！", "FUserName", "FAddDate"},
        {"CardSend", "打开会员卡销售表失败！", "打印会员卡销售单失败！", "FUserName", "FAddDate"},
        {"Gathering", "打开应收帐款表失败！", "打印收款单失败！", "F制单人", "FDate"},
        {"Payment", "打开应付帐款表失败！", "打印付款单失败！", "F制单人", "FDate"},
        {"CardCntAdd", "打开计次卡充减表失败！", "打印计次卡充减单失败！", "FUserName", "FDate"},
        {"CardMark", "打开会员卡积分表失败！", "打印会员卡积分单失败！", "F制单人", "FDate"},
        {"InGather", "打开其他收入表失败！", "打印其他收入单失败！", "F制单人", "FDate"},
        {"Payout", "打开费用支出表失败！", "打印费用支出单失败！", "F制单人", "FDate"},
    };
    return members[int(bill)];
}

bool isCashBill(CashBill bill) { return bill == CashBill::Ingather || bill == CashBill::Payout; }
// Defined by what is left over: CardAdd, CardSend, CardCntAdd and CardMark. A new kind of bill
// would count as a card bill, with a card header, unless it is excluded here.
bool isCardBill(CashBill bill) { return bill != CashBill::Gathering && bill != CashBill::Payment && !isCashBill(bill); }

// The bill's title, its sign and the word before "款金额：" by its word FGroup. The count and
// points bills store their values times the sign of their word and print them as entered.
struct Naming {
    QString title;
    // The factor that turns a stored value into the printed one. Bills that leave it at 1 print
    // their values as stored.
    Decimal sign = Decimal::fromInt(1);
    QString kindWord;
};

// Picks title, sign and word by an exact match on FGroup; a word not listed falls to the last
// return of its case. CardAdd and CardSend change nothing but the title, and their layouts do not
// use the sign.
Naming namingOf(CashBill bill, const QString& group)
{
    const Decimal minus = Decimal::fromInt(-1);
    switch (bill) {
    case CashBill::CardAdd:
        return {group == u"减" ? QStringLiteral("会员卡减值单") : QStringLiteral("会员卡充值单")};
    case CashBill::CardSend:
        return {group == u"退" ? QStringLiteral("会员卡退卡单") : QStringLiteral("会员卡销售单")};
    case CashBill::Gathering:
        if (group == u"应收") return {QStringLiteral("应收款单"), Decimal::fromInt(1), group};
        // A stored FAmount of -250 prints as 250 here, and the word 卡收 makes the label 卡收款金额：.
        if (group == u"储值卡") return {QStringLiteral("卡收款单"), minus, QStringLiteral("卡收")};
        return {QStringLiteral("收款单"), minus, group};
    case CashBill::Payment:
        // Payments run the other way round from receipts: the amount owed (应付) is the one whose
        // sign is turned, and a payment made prints as stored.
        if (group == u"应付") return {QStringLiteral("应付款单"), minus, group};
        return {QStringLiteral("付款单"), Decimal::fromInt(1), group};
    case CashBill::CardCntAdd:
        if (group == u"减") return {QStringLiteral("计次卡减次单"), minus};
        return {QStringLiteral("计次卡充次单")};
    case CashBill::CardMark:
        if (group == u"减") return {QStringLiteral("积分卡减分单"), minus};
        return {QStringLiteral("积分卡增分单")};
    case CashBill::Ingather:
        return {QStringLiteral("其他收入单"), Decimal::fromInt(1), QStringLiteral("收入")};
    case CashBill::Payout:
        return {QStringLiteral("费用支出单"), Decimal::fromInt(1), QStringLiteral("支出")};
    }
    return {};
}

// The printed number joins the group word and FNum, so group 充 with FNum 12 gives 充-12.
QString number(const QString& group, const Recordset& r) { return group + u'-' + r.text(QStringLiteral("FNum")); }
QString money(Decimal v) { return PlainNumber(v); }
// Both spellings of an amount start from the same PlainNumber text, so the capitals cannot differ
// from the figure beside them.
QString capitals(Decimal v) { return AmountInCapitals(PlainNumber(v)); }
// Ten characters hold yyyy-mm-dd; a time after it is dropped.
QString dateOf(const QString& text) { return text.left(10); }
QString now() { return PrintNow().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

QString setting(const char* column)
{
    return GetAisSetting(QString::fromLatin1(column), QStringLiteral("处理NULL=T")).toString();
}

// Reads the one row of the bill. Shows why not and answers false when there is none (or, for the
// page prints, more than one).
bool readBill(CashBill bill, int serial, bool single, Recordset& row)
{
    // The view's name comes from the fixed table above and can be joined into the text; the serial
    // number is bound as a parameter.
    row = AisConnection().query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(memberOf(bill).view) +
                                    QStringLiteral(" WHERE FSerialNum = ?"),
                                {serial});
    if (row.isEmpty()) {
        ui::ShowCritical(PrintFailureText(QStringLiteral("该单不存在！")), TitleBox);
        return false;
    }
    // The page print refuses a serial number found twice. With single false, further rows are
    // ignored and the first one is printed.
    if (single && row.rowCount() > 1) {
        ui::ShowCritical(PrintFailureText(QStringLiteral("存在多个相同的单据")), TitleBox);
        return false;
    }
    row.moveFirst();
    return true;
}

PageFont fontOf(const PrintSettings& s, const char* name, const char* size)
{
    // raw() counts ten-thousandths, so a size of 10.5 is held as 105000 and divided back to 10.5.
    return {s.value(QString::fromLatin1(name)), s.number(QString::fromLatin1(size)).raw() / 1e4};
}

// The values of a count or points bill as the person entered them (the word gives the sign).
struct CardValues {
    bool minus = false;
    Decimal qty, due, received, onAccount;  // count bill
    Decimal consume, mark;                  // points bill
};

// Multiplies the stored values by the sign of the group word. A count bill of 减 with FQty -5,
// FGatheringMoney -200 and FGathering -150 gives 5, 200 and 150, and 50 on account. The fields of
// the other kind of bill stay zero, so read just those that belong to the bill.
CardValues cardValuesOf(CashBill bill, const Recordset& r, const Naming& n)
{
    CardValues v;
    // Remembered apart from the values because these no longer show the direction once the sign is
    // applied; the labels below choose their wording by it.
    v.minus = n.sign < Decimal();
    if (bill == CashBill::CardCntAdd) {
        v.qty = r.decimal(QStringLiteral("FQty")) * n.sign;
        v.due = r.decimal(QStringLiteral("FGatheringMoney")) * n.sign;
        v.received = r.decimal(QStringLiteral("FGathering")) * n.sign;
        v.onAccount = v.due - v.received;
    } else {
        v.consume = r.decimal(QStringLiteral("FConsume")) * n.sign;
        v.mark = r.decimal(QStringLiteral("FMark")) * n.sign;
    }
    return v;
}

QString countLabel(const CardValues& v) { return v.minus ? QStringLiteral("减次数量：") : QStringLiteral("充次数量："); }
QString dueLabel(const CardValues& v) { return v.minus ? QStringLiteral("实退金额：") : QStringLiteral("实收金额："); }
QString receivedLabel(const CardValues& v) { return v.minus ? QStringLiteral("退款金额：") : QStringLiteral("收款金额："); }
QString markLabel(const CardValues& v) { return v.minus ? QStringLiteral("减少积分：") : QStringLiteral("增加积分："); }
const QString OnAccountLabel = QStringLiteral("记帐金额：");

// One row of a page: cells at character columns (0: the left edge), a rule or a blank line.
struct PageRow {
    enum Kind { Cells, RuleRow, Blank } kind = Cells;
    // Stays empty for a rule or a blank line, so layPage's loop over the cells adds nothing to
    // those rows.
    QList<std::pair<int, QString>> cells;
};

// The rows between the title and the closing line.
QList<PageRow> pageRows(CashBill bill, int serial, const Recordset& r, const Naming& n)
{
    const QString group = r.text(QStringLiteral("FGroup"));
    const PageRow rule{PageRow::RuleRow, {}}, blank{PageRow::Blank, {}};
    const auto cells = [](QList<std::pair<int, QString>> c) { return PageRow{PageRow::Cells, std::move(c)}; };
    // An amount row has the figure at column 2 and the same value in capitals at column 28.
    const auto amount = [&](const QString& label, Decimal v) {
        return cells({{2, label + money(v)}, {28, QStringLiteral("大写：") + capitals(v)}});
    };
    const auto cardType = [&] { return QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")); };
    QList<PageRow> rows;
    // The four card bills share this header. The other bills build theirs inside their own case,
    // since their columns differ.
    if (isCardBill(bill)) {
        rows << cells({{72, QStringLiteral("日期：") + dateOf(r.text(QString::fromLatin1(memberOf(bill).date)))}});
        // A card sale leaves the name after 客户： empty and does not read FClientName.
        const QString client = bill == CashBill::CardSend ? QString() : r.text(QStringLiteral("FClientName"));
        rows << cells({{0, QStringLiteral(" 客户：") + client + QString(5, u' ') + QStringLiteral("卡号：") +
                               r.text(QStringLiteral("FCardNo")) + QString(3, u' ') + QStringLiteral("单号：") +
                               number(group, r) + QString(3, u' ') + QStringLiteral("流水号：") + QString::number(serial)}});
        rows << rule;
    }
    switch (bill) {
    case CashBill::CardAdd: {
        // FMoney is the balance before the change, and the one after it is worked out here: 100
        // with 50 added prints 100 and 150.
        const Decimal balance = r.decimal(QStringLiteral("FMoney")), added = r.decimal(QStringLiteral("FAddMoney"));
        rows << cells({{2, cardType()},
                       {28, QStringLiteral("充值前余额：") + money(balance)},
                       {54, QStringLiteral("充值后余额：") + money(balance + added)}});
        rows << amount(QStringLiteral("充值金额："), added)
             << amount(QStringLiteral("实收金额："), r.decimal(QStringLiteral("FGatheringMoney")))
             << amount(QStringLiteral("现金结算："), r.decimal(QStringLiteral("FGathering")));
        break;
    }
    case CashBill::CardSend:
        rows << cells({{2, cardType()}}) << amount(QStringLiteral("充值金额："), r.decimal(QStringLiteral("FMoney")))
             << amount(QStringLiteral("销售金额："), r.decimal(QStringLiteral("FSnprc")))
             << amount(QStringLiteral("现金结算："), r.decimal(QStringLiteral("FGathering")));
        break;
    case CashBill::CardCntAdd: {
        const CardValues v = cardValuesOf(bill, r, n);
        rows << cells({{2, cardType()},
                       {28, QStringLiteral("品项：") + r.text(QStringLiteral("FIncode")) + u' ' + r.text(QStringLiteral("FName"))}});
        rows << cells({{2, countLabel(v) + money(v.qty) + r.text(QStringLiteral("FUnit"))}});
        rows << amount(dueLabel(v), v.due) << amount(receivedLabel(v), v.received);
        // Appears when something is left to pay: 200 due and 150 received print 50. A bill settled
        // in full or paid beyond the due amount has no such row.
        if (v.onAccount > Decimal()) rows << amount(OnAccountLabel, v.onAccount);
        rows << cells({{2, QStringLiteral("备注：") + r.text(QStringLiteral("FNote"))}});
        break;
    }
    case CashBill::CardMark: {
        const CardValues v = cardValuesOf(bill, r, n);
        rows << cells({{2, cardType()}, {28, QStringLiteral("当前积分：") + money(r.decimal(QStringLiteral("FSumMark")))}});
        // A points bill without a purchase has no consumption row.
        if (v.consume != Decimal()) rows << amount(QStringLiteral("消费金额："), v.consume);
        rows << cells({{2, markLabel(v) + money(v.mark)}});
        rows << cells({{2, QStringLiteral("备注：") + r.text(QStringLiteral("FNote"))}});
        break;
    }
    case CashBill::Gathering:
    case CashBill::Payment: {
        rows << cells({{71, QStringLiteral("单号：") + number(group, r)}});
        QList<std::pair<int, QString>> second;
        if (bill == CashBill::Gathering) {
            // The limits keep the cells apart. At two columns for a full-width character, the card
            // cell ends at 3 + 6 + 10 = 19, before the client at 21, and the client cell at 21 + 6
            // + 43 = 70, before the date at 71.
            second << std::pair{3, QStringLiteral("卡号：") + LeftColumns(r.text(QStringLiteral("FCardNo")), 10)}
                   << std::pair{21, QStringLiteral("客户：") + LeftColumns(r.text(QStringLiteral("FClientName")), 43)};
        } else {
            second << std::pair{3, QStringLiteral("供应商：") + LeftColumns(r.text(QStringLiteral("FCustName")), 61)};
        }
        second << std::pair{71, QStringLiteral("日期：") + dateOf(r.text(QStringLiteral("FDate")))};
        rows << cells(second) << rule << blank;
        // The sign from namingOf is applied before formatting, so figure and capitals both show
        // the turned value.
        rows << amount(n.kindWord + QStringLiteral("款金额："), r.decimal(QStringLiteral("FAmount")) * n.sign) << blank;
        rows << cells({{2, n.kindWord + QStringLiteral("款说明：") + r.text(QStringLiteral("FNote"))}}) << blank;
        break;
    }
    case CashBill::Ingather:
    case CashBill::Payout: {
        const bool income = bill == CashBill::Ingather;
        const Decimal total = r.decimal(QStringLiteral("FAmount")), cash = r.decimal(QStringLiteral("FGathering"));
        rows << cells({{71, QStringLiteral("单号：") + number(group, r)}});
        rows << cells({{3, (income ? QStringLiteral("客户：") : QStringLiteral("服务商："))
                               + LeftColumns(r.text(income ? QStringLiteral("FClientName") : QStringLiteral("FCustName")), 40)},
                       {71, QStringLiteral("日期：") + dateOf(r.text(QStringLiteral("FDate")))}});
        rows << rule;
        rows << cells({{2, n.kindWord + QStringLiteral("类型：") + r.text(QStringLiteral("FType"))},
                       {28, QStringLiteral("部门：") + r.text(QStringLiteral("FDeptName"))},
                       {54, QStringLiteral("经办人：") + r.text(QStringLiteral("F经办人"))}});
        rows << amount(n.kindWord + QStringLiteral("金额："), total) << amount(QStringLiteral("现金结算："), cash);
        // Unlike the count bill's test, this one is for a difference of any sign: a total of 500
        // with 300 in cash prints 200, and cash above the total prints a negative amount.
        if (total - cash != Decimal()) rows << amount(QStringLiteral("挂帐金额："), total - cash);
        rows << cells({{2, QStringLiteral("备注：") + r.text(QStringLiteral("FNote"))}});
        break;
    }
    }
    // Ends the rows of whichever bill was laid; the maker, time and signature line follows under
    // it.
    rows << rule;
    return rows;
}

// The page: title centred over the rule, header lines, amounts between rules, closing line and
// foot note, placed in character columns.
void layPage(PrintJob& job, CashBill bill, int serial, const Recordset& r, const PrintSettings& s)
{
    const PageFont title = fontOf(s, "BT2", "BT3"), head = fontOf(s, "YBT2", "YBT3"), body = fontOf(s, "XJ2", "XJ3");
    const Naming n = namingOf(bill, r.text(QStringLiteral("FGroup")));
    job.setFont(head);
    // Measured while the header font is set, because the rule is drawn in that font. Measured in
    // the title font, the title would be centred over a different width.
    const int reference = job.width(Rule);

    job.setFont(title);
    job.centredLine(setting("FSalesPrintCorp") + n.title, reference);

    // Back to the header font before the rows, or they would be drawn in the title's font and the
    // rule would not match the measured width.
    job.setFont(head);
    const auto at = [&](int column, const QString& text) {
        // Column 0 means to write where the line stands, without moving first.
        if (column > 0) job.column(column);
        job.writeText(text);
    };
    for (const PageRow& row : pageRows(bill, serial, r, n)) {
        if (row.kind == PageRow::RuleRow) job.writeText(Rule);
        else if (row.kind == PageRow::Blank) job.writeText(QStringLiteral(" "));
        for (const auto& [column, text] : row.cells) at(column, text);
        job.newLine();
    }
    // The body font starts here, so it covers the closing line and the foot note; the amount rows
    // above are still in the header font.
    job.setFont(body);
    // The maker's column can be F制单人, so its name has to be read as UTF-8. The date columns are
    // plain ASCII, for which Latin-1 is enough.
    at(2, QStringLiteral("制单人：") + r.text(QString::fromUtf8(memberOf(bill).maker)));
    at(28, QStringLiteral("时间：") + now());
    at(68, bill == CashBill::Gathering ? QStringLiteral("签名：＿＿＿＿＿＿") : QStringLiteral("签名：＿＿＿＿＿＿＿"));
    job.newLine();
    at(2, setting("FSalesPrintFootNote"));
}

// A label and a text in slices of at most 20 columns: the first beside the label, each further
// one on a line of its own under the first (10 blanks in).
QStringList labelled(const QString& label, const QString& text)
{
    const QStringList slices = SliceColumns(TrimBlanks(text), 20);
    // value(0) yields an empty text when there are no slices, so an empty text still prints its
    // label. A text cut into three slices takes three lines.
    QStringList lines{label + slices.value(0)};
    for (qsizetype i = 1; i < slices.size(); ++i) lines << QString(10, u' ') + slices[i];
    return lines;
}

// The body lines of the receipt, between its two separators.
QStringList receiptBody(CashBill bill, const Recordset& r, const Naming& n)
{
    const auto cardType = [&] { return QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")); };
    switch (bill) {
    case CashBill::CardAdd: {
        const Decimal balance = r.decimal(QStringLiteral("FMoney")), added = r.decimal(QStringLiteral("FAddMoney"));
        return {cardType(),
                QStringLiteral("充值前余额：￥") + money(balance),
                QStringLiteral("充值后余额：￥") + money(balance + added),
                QStringLiteral("充值金额：  ￥") + money(added),
                QStringLiteral("实收金额：  ￥") + money(r.decimal(QStringLiteral("FGatheringMoney"))),
                QStringLiteral("现金结算：  ￥") + money(r.decimal(QStringLiteral("FGathering")))};
    }
    case CashBill::CardSend:
        return {cardType(),
                QStringLiteral("充值金额：￥") + money(r.decimal(QStringLiteral("FMoney"))),
                QStringLiteral("销售金额：￥") + money(r.decimal(QStringLiteral("FSnprc"))),
                QStringLiteral("现金结算：￥") + money(r.decimal(QStringLiteral("FGathering")))};
    case CashBill::CardCntAdd: {
        const CardValues v = cardValuesOf(bill, r, n);
        // Receipt lines hold one value apiece, as 30 columns leave no room for the page's
        // side-by-side cells.
        QStringList lines{cardType(), QStringLiteral("品项编码：") + r.text(QStringLiteral("FIncode"))};
        lines << labelled(QStringLiteral("品项名称："), r.text(QStringLiteral("FName")));
        lines << countLabel(v) + money(v.qty) + r.text(QStringLiteral("FUnit"))
              << dueLabel(v) + u'￥' + money(v.due) << receivedLabel(v) + u'￥' + money(v.received);
        if (v.onAccount > Decimal()) lines << OnAccountLabel + u'￥' + money(v.onAccount);
        // On the count and points receipts a note of blanks leaves out its line altogether; the
        // other bills with a note print the label even then.
        if (!r.text(QStringLiteral("FNote")).trimmed().isEmpty())
            lines << labelled(QStringLiteral("备    注："), r.text(QStringLiteral("FNote")));
        return lines;
    }
    case CashBill::CardMark: {
        const CardValues v = cardValuesOf(bill, r, n);
        QStringList lines{cardType()};
        if (v.consume != Decimal()) lines << QStringLiteral("消费金额：￥") + money(v.consume);
        lines << markLabel(v) + money(v.mark)
              << QStringLiteral("当前积分：") + money(r.decimal(QStringLiteral("FSumMark")));
        if (!r.text(QStringLiteral("FNote")).trimmed().isEmpty())
            lines << labelled(QStringLiteral("备    注："), r.text(QStringLiteral("FNote")));
        return lines;
    }
    case CashBill::Gathering:
    case CashBill::Payment: {
        // Turned once here, so the figure and the line in capitals agree with the page print.
        const Decimal amount = r.decimal(QStringLiteral("FAmount")) * n.sign;
        QStringList lines{n.kindWord + QStringLiteral("款金额：￥") + money(amount),
                          QStringLiteral("    大写：") + capitals(amount)};
        return lines << labelled(n.kindWord + QStringLiteral("款说明："), r.text(QStringLiteral("FNote")));
    }
    case CashBill::Ingather:
    case CashBill::Payout: {
        const Decimal amount = r.decimal(QStringLiteral("FAmount")), cash = r.decimal(QStringLiteral("FGathering"));
        QStringList lines{n.kindWord + QStringLiteral("类型：") + r.text(QStringLiteral("FType")),
                          n.kindWord + QStringLiteral("金额：￥") + money(amount), QStringLiteral("    大写：") + capitals(amount),
                          QStringLiteral("现金结算：￥") + money(cash)};
        if (amount - cash != Decimal()) lines << QStringLiteral("挂帐金额：￥") + money(amount - cash);
        return lines << labelled(QStringLiteral("备    注："), r.text(QStringLiteral("FNote")));
    }
    }
    return {};
}

// The 30-column receipt of one copy; false when the printer refused the copy (and it was said).
bool layReceipt(PrintJob& job, CashBill bill, const Recordset& r, const PrintSettings& s, int lineWidth)
{
    // The left margin, also a count of ten-thousandths. It is passed along with most texts because
    // the job does not remember it.
    const double left = s.number(QStringLiteral("L")).raw() / 1e4;
    const QString separator(30, u'-');
    const QString group = r.text(QStringLiteral("FGroup"));
    const Naming n = namingOf(bill, group);
    const Member& m = memberOf(bill);
    // The last argument ends the line; the operator's field further down passes false so that the
    // date can follow on the same line.
    const auto line = [&](const QString& text) { job.textAt(text, left, true); };

    job.moveForward(s.number(QStringLiteral("T")).raw() / 1e4);
    job.setFont(fontOf(s, "BT2", "BT3"));
    // Measured in the title font set just above. The line printer gets 26 of its 30 columns; on
    // the page a line of 1800 with an A of 75 gives 24 - 2 = 22. The max keeps a zero width from
    // dividing by zero.
    const int slice = job.isLine() ? 26 : lineWidth / std::max(1, job.width(QStringLiteral("A"))) - 2;
    for (const QString& part : SliceColumns(setting("FSalesPrintCorp") + n.title, slice)) {
        if (job.isLine()) {
            job.moveRight(left);
            // Text for the line printer is centred by padding to 30 columns, as there is no
            // measured width to centre it in.
            job.writeText(PadColumnsCenter(part, 30) + QStringLiteral("\r\n"));
        } else {
            // Turns the margin from millimetres into 1440ths of an inch and rounds it: 5 becomes
            // 283.
            job.centredLine(part, lineWidth, int(std::lround(left * 1440 / 25.4)));
        }
    }
    if (job.isLine()) job.writeRaw("\r\n");
    else job.textAt(QStringLiteral(" "), 0, true);

    job.setFont(fontOf(s, "YBT2", "YBT3"));
    const QString maker = r.text(QString::fromUtf8(m.maker));
    const QString date = dateOf(r.text(QString::fromLatin1(m.date)));
    // Two fields of 15 columns make up the 30 of the line. The first carries the margin and leaves
    // the line open, the second adds no margin and ends it.
    job.textAt(PadColumnsLeft(QStringLiteral("操作员:") + maker, 15), left, false);
    job.textAt(PadColumnsLeft(QStringLiteral("日期:") + date, 15), 0, true);
    job.moveForward(1);
    QString identity;
    // A receipt paid from a stored-value card (储值卡) is identified by its card number, like the
    // card bills; other receipts show the client's number.
    if (isCardBill(bill) || (bill == CashBill::Gathering && group == u"储值卡"))
        identity = QStringLiteral("会员卡:") + r.text(QStringLiteral("FCardNo"));
    else if (bill == CashBill::Gathering || bill == CashBill::Ingather)
        identity = QStringLiteral("客户号:") + r.text(QStringLiteral("FClientNo"));
    else if (bill == CashBill::Payout)
        identity = QStringLiteral("服务商:") + r.text(QStringLiteral("FClientNo"));
    else
        identity = QStringLiteral("供应商:") + r.text(QStringLiteral("FCustNo"));
    // The number is padded into what the identity leaves of the line: with 12 of 30 columns used,
    // 18 remain. lineWidth and job.width must therefore be in the same unit.
    line(identity + job.padRight(QStringLiteral("单字号:") + number(group, r), lineWidth - job.width(identity)));
    line(separator);

    job.setFont(fontOf(s, "XJ2", "XJ3"));
    for (const QString& text : receiptBody(bill, r, n)) line(text);
    line(separator);

    job.setFont(fontOf(s, "YBT2", "YBT3"));
    line(QStringLiteral("打印时间:") + now());
    job.textAt(QString(), 0, true);
    for (const QString& part : SliceColumns(setting("FSalesPrintFootNote"), 30)) line(part);
    job.textAt(QString(), 0, true);
    // A copy on the page printer is a document of its own.
    if (job.isLine()) job.writeRaw(QByteArray("\r\n").repeated(s.whole(QStringLiteral("KHS")) + 1));
    else return job.endDocument();
    // The line printer ends here after KHS + 1 line feeds, so a KHS of 0 still feeds one line and
    // 3 feeds four.
    return true;
}

// Reads the bill, starts the job and lays it out; a failure names the stage it reached.
bool runCashPrint(CashBill bill, int serial, const QString& settingsText, BackEnd backEnd, bool single,
                  const JobOptions& options, const std::function<void(PrintJob&, const Recordset&, const PrintSettings&)>& lay)
{
    const Member& m = memberOf(bill);
    // Declared outside the try so that the handler can pass it on; it is still null when reading
    // the bill or starting the job failed.
    std::unique_ptr<PrintJob> job;
    QString stage = QString::fromUtf8(m.openFailure);
    try {
        Recordset row;
        // Comes before the job is started, so a missing bill leaves no empty job behind.
        if (!readBill(bill, serial, single, row)) return false;
        // The page print looks for a printer itself before it sets one up.
        if (single && !PagePrinterReady(options)) return false;
        // A printer that refuses the bill says the stage of printing and why.
        JobOptions says = options;
        says.failureSay = JobOptions::FailureSay::AsStage;
        says.failureText = QString::fromUtf8(m.printFailure);
        job = PrintJob::begin(backEnd, settingsText, QString(), says);
        if (!job) return false;
        // Set once the job exists: an exception from here on is reported as a failure to print, no
        // longer as one to open the bill.
        stage = QString::fromUtf8(m.printFailure);
        // Keys missing from the settings text are filled from the defaults of the chosen form,
        // which differ between page and receipt.
        lay(*job, row, PrintSettings(settingsText, single ? KeyDefaults::PagePrint : KeyDefaults::ReceiptPrint));
        return job->end();
    } catch (const std::exception& e) {
        // Takes exceptions derived from std::exception; anything else passes through to the
        // caller.
        ReportPrintFailure(job.get(), stage, e);
        return false;
    }
}

} // namespace

bool PrintCashBillPage(CashBill bill, int serial, const QString& settingsText, const JobOptions& options)
{
    // The true asks for exactly one row and for the check that a page printer is ready.
    return runCashPrint(bill, serial, settingsText, BackEnd::Page, true, options,
                        [&](PrintJob& job, const Recordset& row, const PrintSettings& s) { layPage(job, bill, serial, row, s); });
}

bool PrintCashBillLine(CashBill bill, int serial, const QString& settingsText, const QString& backEnd,
                       const JobOptions& options)
{
    // Any other back end reads the bill and prints nothing.
    const BackEnd be = BackEndOf(backEnd);
    return runCashPrint(bill, serial, settingsText, be, false, options,
                        [&](PrintJob& job, const Recordset& row, const PrintSettings& s) {
                            // Leaves before anything is drawn; runCashPrint still ends the job and
                            // returns its result.
                            if (job.backEnd() == BackEnd::None) return;
                            // Counted in columns on the line printer. On the page it is replaced
                            // by the width of 30 dashes in the header font, which must be set
                            // before measuring. It is worked out once, as the copies share it, and
                            // a COPIES of 0 or less draws none.
                            int lineWidth = 30;
                            if (job.isPage()) {
                                job.setFont(fontOf(s, "YBT2", "YBT3"));
                                lineWidth = job.width(QString(30, u'-'));
                            }
                            // A refused copy ends the print: the copies after it are not drawn.
                            for (int copy = s.whole(QStringLiteral("COPIES")); copy > 0; --copy)
                                if (!layReceipt(job, bill, row, s, lineWidth)) return;
                        });
}

bool PrintCashBill(const QString& billType, int serial, const QString& settingsText, const JobOptions& options)
{
    // Stays empty for a type without a match; the names are compared exactly, so a new bill type
    // needs its own branch below.
    std::optional<CashBill> bill;
    if (billType == u"卡充减单") bill = CashBill::CardAdd;
    else if (billType == u"卡销售单") bill = CashBill::CardSend;
    else if (billType == u"收款单") bill = CashBill::Gathering;
    else if (billType == u"付款单") bill = CashBill::Payment;
    else if (billType == u"计次充减单") bill = CashBill::CardCntAdd;
    else if (billType == u"卡积分单") bill = CashBill::CardMark;
    else if (billType == u"收入单") bill = CashBill::Ingather;
    else if (billType == u"支出单") bill = CashBill::Payout;
    if (!bill) {
        ui::ShowInfo(QStringLiteral("［") + billType + QStringLiteral("］没有打印格式！"), QStringLiteral("单据打印"));
        return false;
    }
    // Income and expense bills pass the page style as the second argument, the other bills the
    // 58mm receipt.
    const billform::BillPrintStyle style =
        billform::BillPrintStyleOf(settingsText, isCashBill(*bill) ? billform::PagePrintStyle() : QStringLiteral("58mm"));
    if (style.page()) return PrintCashBillPage(*bill, serial, settingsText, options);
    if (style.receipt())
        return PrintCashBillLine(*bill, serial, settingsText, style.backEnd, options);
    // Reached when the style is neither page nor receipt; nothing has been read or started by
    // then.
    ui::ShowInfo(QStringLiteral("指定打印模式不存在！"), QStringLiteral("单据打印"));
    return false;
}

} // namespace salon::print

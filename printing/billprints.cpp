#include "billprints.h"

#include "aisconnection.h"
#include "capitals.h"
#include "db.h"
#include "params.h"
#include "printsettings.h"
#include "settings.h"
#include "uiseam.h"

namespace salon::print {

namespace {

const QString TitleBox = QStringLiteral("打印单据");
const QString Rule = QString(44, QChar(0x2500));

struct Member {
    const char* view;
    const char* openFailure;
    const char* printFailure;
};

const Member& memberOf(CashBill bill)
{
    static const Member members[] = {
        {"CardAdd", "打开会员卡充值表失败！", "打印会员卡充减单失败！"},
        {"CardSend", "打开会员卡销售表失败！", "打印会员卡销售单失败！"},
        {"Gathering", "打开应收帐款表失败！", "打印收款单失败！"},
        {"Payment", "打开应付帐款表失败！", "打印付款单失败！"},
    };
    return members[int(bill)];
}

// The bill's title, its sign and the word before "款金额：" by its word FGroup.
struct Naming {
    QString title;
    Decimal sign = Decimal::fromInt(1);
    QString kindWord;
};

Naming namingOf(CashBill bill, const QString& group)
{
    switch (bill) {
    case CashBill::CardAdd:
        return {group == u"减" ? QStringLiteral("会员卡减值单") : QStringLiteral("会员卡充值单")};
    case CashBill::CardSend:
        return {group == u"退" ? QStringLiteral("会员卡退卡单") : QStringLiteral("会员卡销售单")};
    case CashBill::Gathering:
        if (group == u"应收") return {QStringLiteral("应收款单"), Decimal::fromInt(1), group};
        if (group == u"储值卡") return {QStringLiteral("卡收款单"), Decimal::fromInt(-1), QStringLiteral("卡收")};
        return {QStringLiteral("收款单"), Decimal::fromInt(-1), group};
    case CashBill::Payment:
        if (group == u"应付") return {QStringLiteral("应付款单"), Decimal::fromInt(-1), group};
        return {QStringLiteral("付款单"), Decimal::fromInt(1), group};
    }
    return {};
}

QString number(const QString& group, const Recordset& r) { return group + u'-' + r.text(QStringLiteral("FNum")); }
QString money(Decimal v) { return PlainNumber(v); }
QString capitals(Decimal v) { return AmountInCapitals(PlainNumber(v)); }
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
    row = AisConnection().query(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(memberOf(bill).view) +
                                    QStringLiteral(" WHERE FSerialNum = ?"),
                                {serial});
    if (row.isEmpty()) {
        ui::ShowCritical(QStringLiteral("该单不存在！"), TitleBox);
        return false;
    }
    if (single && row.rowCount() > 1) {
        ui::ShowCritical(QStringLiteral("存在多个相同的单据"), TitleBox);
        return false;
    }
    row.moveFirst();
    return true;
}

PageFont fontOf(const PrintSettings& s, const char* name, const char* size)
{
    return {s.value(QString::fromLatin1(name)), s.number(QString::fromLatin1(size)).raw() / 1e4};
}

// The page: title centred over the rule, header lines, amounts between rules, closing line and
// foot note, placed in character columns.
void layPage(PrintJob& job, CashBill bill, int serial, const Recordset& r, const PrintSettings& s)
{
    const PageFont title = fontOf(s, "BT2", "BT3"), head = fontOf(s, "YBT2", "YBT3"), body = fontOf(s, "XJ2", "XJ3");
    const QString group = r.text(QStringLiteral("FGroup"));
    const Naming n = namingOf(bill, group);
    job.setFont(head);
    const int reference = job.width(Rule);

    job.setFont(title);
    job.centredLine(setting("FSalesPrintCorp") + n.title, reference);

    job.setFont(head);
    const auto at = [&](int column, const QString& text) {
        job.column(column);
        job.writeText(text);
    };
    const auto rule = [&] {
        job.writeText(Rule);
        job.newLine();
    };
    const auto blank = [&] {
        job.writeText(QStringLiteral(" "));
        job.newLine();
    };
    const QString billNumber = number(group, r);
    QString maker;
    QString signature = QStringLiteral("签名：＿＿＿＿＿＿＿");
    if (bill == CashBill::CardAdd || bill == CashBill::CardSend) {
        maker = r.text(QStringLiteral("FUserName"));
        at(72, QStringLiteral("日期：") + dateOf(r.text(QStringLiteral("FAddDate"))));
        job.newLine();
        const QString client = bill == CashBill::CardAdd ? r.text(QStringLiteral("FClientName")) : QString();
        job.writeText(QStringLiteral(" 客户：") + client + QString(5, u' ') + QStringLiteral("卡号：") +
                      r.text(QStringLiteral("FCardNo")) + QString(3, u' ') + QStringLiteral("单号：") + billNumber +
                      QString(3, u' ') + QStringLiteral("流水号：") + QString::number(serial));
        job.newLine();
        rule();
        const auto amountLine = [&](const QString& label, Decimal v) {
            at(2, label + money(v));
            at(28, QStringLiteral("大写：") + capitals(v));
            job.newLine();
        };
        const Decimal balance = r.decimal(QStringLiteral("FMoney"));
        if (bill == CashBill::CardAdd) {
            const Decimal added = r.decimal(QStringLiteral("FAddMoney"));
            at(2, QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")));
            at(28, QStringLiteral("充值前余额：") + money(balance));
            at(54, QStringLiteral("充值后余额：") + money(balance + added));
            job.newLine();
            amountLine(QStringLiteral("充值金额："), added);
            amountLine(QStringLiteral("实收金额："), r.decimal(QStringLiteral("FGatheringMoney")));
        } else {
            at(2, QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")));
            job.newLine();
            amountLine(QStringLiteral("充值金额："), balance);
            amountLine(QStringLiteral("销售金额："), r.decimal(QStringLiteral("FSnprc")));
        }
        amountLine(QStringLiteral("现金结算："), r.decimal(QStringLiteral("FGathering")));
        rule();
    } else {
        maker = r.text(QStringLiteral("F制单人"));
        at(71, QStringLiteral("单号：") + billNumber);
        job.newLine();
        if (bill == CashBill::Gathering) {
            signature = QStringLiteral("签名：＿＿＿＿＿＿");
            at(3, QStringLiteral("卡号：") + LeftColumns(r.text(QStringLiteral("FCardNo")), 10));
            at(21, QStringLiteral("客户：") + LeftColumns(r.text(QStringLiteral("FClientName")), 43));
        } else {
            at(3, QStringLiteral("供应商：") + LeftColumns(r.text(QStringLiteral("FCustName")), 61));
        }
        at(71, QStringLiteral("日期：") + dateOf(r.text(QStringLiteral("FDate"))));
        job.newLine();
        rule();
        blank();
        const Decimal amount = r.decimal(QStringLiteral("FAmount")) * n.sign;
        at(2, n.kindWord + QStringLiteral("款金额：") + money(amount));
        at(28, QStringLiteral("大写：") + capitals(amount));
        job.newLine();
        blank();
        at(2, n.kindWord + QStringLiteral("款说明：") + r.text(QStringLiteral("FNote")));
        job.newLine();
        blank();
        rule();
    }
    job.setFont(body);
    at(2, QStringLiteral("制单人：") + maker);
    at(28, QStringLiteral("时间：") + now());
    at(68, signature);
    job.newLine();
    at(2, setting("FSalesPrintFootNote"));
}

// The 30-column receipt of one copy.
void layReceipt(PrintJob& job, CashBill bill, const Recordset& r, const PrintSettings& s, int lineWidth)
{
    const double left = s.number(QStringLiteral("L")).raw() / 1e4;
    const QString separator(30, u'-');
    const QString group = r.text(QStringLiteral("FGroup"));
    const Naming n = namingOf(bill, group);
    const bool card = bill == CashBill::CardAdd || bill == CashBill::CardSend;
    const auto line = [&](const QString& text) { job.textAt(text, left, true); };

    job.moveForward(s.number(QStringLiteral("T")).raw() / 1e4);
    job.setFont(fontOf(s, "BT2", "BT3"));
    const int slice = job.isLine() ? 26 : lineWidth / std::max(1, job.width(QStringLiteral("A"))) - 2;
    for (const QString& part : SliceColumns(setting("FSalesPrintCorp") + n.title, slice)) {
        if (job.isLine()) {
            job.moveRight(left);
            job.writeText(PadColumnsCenter(part, 30) + QStringLiteral("\r\n"));
        } else {
            job.centredLine(part, lineWidth, int(std::lround(left * 1440 / 25.4)));
        }
    }
    if (job.isLine()) job.writeRaw("\r\n");
    else job.textAt(QStringLiteral(" "), 0, true);

    job.setFont(fontOf(s, "YBT2", "YBT3"));
    const QString maker = r.text(card ? QStringLiteral("FUserName") : QStringLiteral("F制单人"));
    const QString date = dateOf(r.text(card ? QStringLiteral("FAddDate") : QStringLiteral("FDate")));
    job.textAt(PadColumnsLeft(QStringLiteral("操作员:") + maker, 15), left, false);
    job.textAt(PadColumnsLeft(QStringLiteral("日期:") + date, 15), 0, true);
    job.moveForward(1);
    QString identity;
    if (card || (bill == CashBill::Gathering && group == u"储值卡"))
        identity = QStringLiteral("会员卡:") + r.text(QStringLiteral("FCardNo"));
    else if (bill == CashBill::Gathering)
        identity = QStringLiteral("客户号:") + r.text(QStringLiteral("FClientNo"));
    else
        identity = QStringLiteral("供应商:") + r.text(QStringLiteral("FCustNo"));
    line(identity + job.padRight(QStringLiteral("单字号:") + number(group, r), lineWidth - job.width(identity)));
    line(separator);

    job.setFont(fontOf(s, "XJ2", "XJ3"));
    if (bill == CashBill::CardAdd) {
        const Decimal balance = r.decimal(QStringLiteral("FMoney"));
        line(QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")));
        line(QStringLiteral("充值前余额：￥") + money(balance));
        line(QStringLiteral("充值后余额：￥") + money(balance + r.decimal(QStringLiteral("FAddMoney"))));
        line(QStringLiteral("充值金额：  ￥") + money(r.decimal(QStringLiteral("FAddMoney"))));
        line(QStringLiteral("实收金额：  ￥") + money(r.decimal(QStringLiteral("FGatheringMoney"))));
        line(QStringLiteral("现金结算：  ￥") + money(r.decimal(QStringLiteral("FGathering"))));
    } else if (bill == CashBill::CardSend) {
        line(QStringLiteral("卡类型：") + r.text(QStringLiteral("FCardType")));
        line(QStringLiteral("充值金额：￥") + money(r.decimal(QStringLiteral("FMoney"))));
        line(QStringLiteral("销售金额：￥") + money(r.decimal(QStringLiteral("FSnprc"))));
        line(QStringLiteral("现金结算：￥") + money(r.decimal(QStringLiteral("FGathering"))));
    } else {
        const Decimal amount = r.decimal(QStringLiteral("FAmount")) * n.sign;
        line(n.kindWord + QStringLiteral("款金额：￥") + money(amount));
        line(QStringLiteral("    大写：") + capitals(amount));
        const QStringList note = SliceColumns(r.text(QStringLiteral("FNote")).trimmed(), 20);
        line(n.kindWord + QStringLiteral("款说明：") + note.value(0));
        for (qsizetype i = 1; i < note.size(); ++i) line(QString(10, u' ') + note[i]);
    }
    line(separator);

    job.setFont(fontOf(s, "YBT2", "YBT3"));
    line(QStringLiteral("打印时间:") + now());
    job.textAt(QString(), 0, true);
    for (const QString& part : SliceColumns(setting("FSalesPrintFootNote"), 30)) line(part);
    job.textAt(QString(), 0, true);
    if (job.isLine()) job.writeRaw(QByteArray("\r\n").repeated(s.whole(QStringLiteral("KHS")) + 1));
    else job.endPage();
}

// Reads the bill, starts the job and lays it out; a failure names the stage it reached.
bool runCashPrint(CashBill bill, int serial, const QString& settingsText, BackEnd backEnd, bool single,
                  const JobOptions& options, const std::function<void(PrintJob&, const Recordset&, const PrintSettings&)>& lay)
{
    const Member& m = memberOf(bill);
    std::unique_ptr<PrintJob> job;
    QString stage = QString::fromUtf8(m.openFailure);
    try {
        Recordset row;
        if (!readBill(bill, serial, single, row)) return false;
        job = PrintJob::begin(backEnd, settingsText, QString(), options);
        if (!job) return false;
        stage = QString::fromUtf8(m.printFailure);
        lay(*job, row, PrintSettings(settingsText));
        return job->end();
    } catch (const std::exception& e) {
        ReportPrintFailure(job.get(), stage, e);
        return false;
    }
}

} // namespace

bool PrintCashBillPage(CashBill bill, int serial, const QString& settingsText, const JobOptions& options)
{
    return runCashPrint(bill, serial, settingsText, BackEnd::Page, true, options,
                        [&](PrintJob& job, const Recordset& row, const PrintSettings& s) { layPage(job, bill, serial, row, s); });
}

bool PrintCashBillLine(CashBill bill, int serial, const QString& settingsText, const QString& backEnd,
                       const JobOptions& options)
{
    const BackEnd be = BackEndOf(backEnd);
    if (be == BackEnd::None) return true;
    return runCashPrint(bill, serial, settingsText, be, false, options,
                        [&](PrintJob& job, const Recordset& row, const PrintSettings& s) {
                            int lineWidth = 30;
                            if (job.isPage()) {
                                job.setFont(fontOf(s, "YBT2", "YBT3"));
                                lineWidth = job.width(QString(30, u'-'));
                            }
                            for (int copy = s.whole(QStringLiteral("COPIES")); copy > 0; --copy)
                                layReceipt(job, bill, row, s, lineWidth);
                        });
}

bool PrintCashBill(const QString& billType, int serial, const QString& settingsText, const JobOptions& options)
{
    std::optional<CashBill> bill;
    if (billType == u"卡充减单") bill = CashBill::CardAdd;
    else if (billType == u"卡销售单") bill = CashBill::CardSend;
    else if (billType == u"收款单") bill = CashBill::Gathering;
    else if (billType == u"付款单") bill = CashBill::Payment;
    if (!bill) {
        ui::ShowInfo(QStringLiteral("［") + billType + QStringLiteral("］没有打印格式！"), QStringLiteral("单据打印"));
        return false;
    }
    const QString style = GetParamLine(settingsText, QStringLiteral("DR"), QStringLiteral("58mm"));
    if (style == u"普通") return PrintCashBillPage(*bill, serial, settingsText, options);
    if (style == u"58mm" || style == u"75mm" || style == u"120mm")
        return PrintCashBillLine(*bill, serial, settingsText, PrintSettings(settingsText).value(QStringLiteral("PL")),
                                 options);
    ui::ShowInfo(QStringLiteral("指定打印模式不存在！"), QStringLiteral("单据打印"));
    return false;
}

} // namespace salon::print

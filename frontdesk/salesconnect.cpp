#include "salesconnect.h"

#include "aisconnection.h"
#include "globals.h"
#include "salesposting.h"
#include "deskcheckout.h"
#include "deskcommands.h"
#include "dispatcher.h"
#include "salesbillno.h"
#include "dlgsltjzdesk.h"
#include "settings.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include "uiseam.h"

namespace salon {

namespace {

int DirectionOf(const QString& word)
{
    return word == QStringLiteral("退消") || word == QStringLiteral("退卖") ? -1 : 1;
}

// The checkout's desks as they stand on the board, main desk first.
void SettleDesks(Connection& c, SalesBill& b, const DeskBillLoad& load)
{
    b.deskKind = true;
    b.deskNo = load.mainDesk;
    b.deskStart = load.mainDeskStart;
    if (b.note.isEmpty()) b.note = load.deskText;
    for (int i = 0; i + 1 < load.deskList.size(); i += 2) {
        SalesBillDesk d;
        d.deskNo = load.deskList[i];
        d.startTime = load.deskList[i + 1];
        const Recordset r = c.query(QStringLiteral("SELECT 名称, 性别, 属性, 属性2, 备注 FROM MMDesk WHERE 台号 = ?"), {d.deskNo});
        if (r.rowCount() > 0) {
            d.name = r.text(QStringLiteral("名称"));
            d.sex = r.text(QStringLiteral("性别"));
            d.property = r.text(QStringLiteral("属性"));
            d.property2 = r.text(QStringLiteral("属性2"));
            d.note = r.text(QStringLiteral("备注"));
        }
        b.desks.push_back(d);
    }
}

} // namespace

SalesBill SalesBillFromDraft(Connection& c, const SalesDraft& draft)
{
    const SalesBillCalc& k = draft.calc;
    SalesBill b;
    b.period = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    b.word = draft.word.isEmpty() ? k.word : draft.word;  // the form keeps its word with the totals
    b.number = draft.billNo;
    b.date = draft.date;
    b.storageNo = G().StorageNo;
    b.posNo = draft.posNo;
    b.maker = G().OperatorName;
    b.shiftId = G().ShiftInfo.ShiftId;
    b.direction = DirectionOf(b.word);
    b.billName = QStringLiteral("销货单");
    b.deskKind = false;
    for (const QString& desk : draft.lineDesks)
        if (!desk.isEmpty()) b.deskKind = true;
    if (k.billRate != Decimal::fromInt(100)) b.rebateRate = k.billRate;
    b.rebateOption = k.rules.rebateOption == QStringLiteral("单品折扣") ? 1 : 0;

    b.amountBeforeDiscount = k.beforeDiscount;
    b.amount = k.afterDiscount;
    b.costAmount = k.costTotal;
    b.amountDue = k.due;
    b.points = k.points;
    b.waivedFee = k.waiver;
    b.droppedChange = k.roundOff;
    b.countValue = k.countAmount;

    b.cardPayment = k.paid[PayCard];
    b.cash = k.paid[PayCash];
    b.onAccount = k.paid[PayAccount];
    b.freePayment = k.paid[PayFree];
    b.voucher = k.paid[PayVoucher];
    b.creditCard = k.paid[PayCredit];
    b.change = k.change.value_or(Decimal());
    b.freeApprover = draft.freeApprover;

    b.cardNo = draft.cardNo;
    if (!draft.cardNo.isEmpty()) {
        const Recordset r = c.query(QStringLiteral("SELECT FClientNo, FMoney, FMaxMoney FROM MMCard WHERE FCardNo = ?"),
                                    {draft.cardNo});
        if (r.rowCount() > 0) {
            b.clientNo = r.at(0, QStringLiteral("FClientNo")).toString();
            b.cardMoney = r.decimal(QStringLiteral("FMoney"));
            b.cardMaxMoney = r.decimal(QStringLiteral("FMaxMoney"));
        }
        b.cardSumMark = k.card.points;
        b.cardConsumeAddFlag = k.card.consumeAddFlag == QStringLiteral("TRUE");
        b.cardCountFlag = k.card.countCard;
    }

    for (int i = 0; i < k.lines.size(); ++i) {
        const SalesLine& s = k.lines[i];
        SalesBillLine l;
        l.deskNo = draft.lineDesks.value(i);
        l.incode = s.code;
        l.name = s.name;
        l.priceShown = s.price;
        l.qty = s.qty;
        l.unitCost = s.cost;
        l.rebateRate = s.rate;
        l.price = s.rate ? s.discountedPrice : s.price;
        l.mark = s.points;
        l.posNo = draft.posNo;
        l.storageNo = G().StorageNo;
        l.operatorName = G().OperatorName;
        l.jsName = s.technician;
        l.jsMoney = s.technicianMoney.value_or(Decimal());
        l.fwsName = s.waiter;
        l.fwsMoney = s.waiterMoney.value_or(Decimal());
        l.type = s.free ? QStringLiteral("赠单") : QString();
        l.countLine = s.byCount;
        b.lines.push_back(l);
    }
    if (b.deskKind && !b.lines.isEmpty()) b.deskNo = b.lines.first().deskNo;
    return b;
}

bool PostSalesDraft(Connection& c, const SalesDraft& draft, QString& error, const DeskBillLoad* desks)
{
    try {
        SalesBill bill = SalesBillFromDraft(c, draft);
        if (desks) SettleDesks(c, bill, *desks);
        SalesPosting p(c, SalesPostingSettings::fromAisSettings());
        if (auto refusal = p.check(bill)) {
            error = refusal->message;
            return false;
        }
        error = p.post(bill);
    } catch (const DbError& e) {
        error = e.description();
    }
    return error.isEmpty();
}

SalesLine SalesLineFromDesk(const DeskBillLine& d)
{
    SalesLine l;
    l.code = d.incode;
    l.name = d.name;
    l.price = d.price;
    l.qty = d.qty < Decimal() ? -d.qty : d.qty;
    l.cost = d.avgCost;
    l.stockGoods = d.stockFlag;
    l.byCount = d.countLine;
    l.free = d.kind == QStringLiteral("赠单");
    l.discountEnabled = d.rebateFlag == QStringLiteral("启用");
    l.pointsFormula = d.markFormula;
    l.discountFormula = d.rebateFormula;
    l.bounds = d.rebateBounds;
    l.technician = d.technician;
    l.waiter = d.waiter;
    l.technicianRule = d.technicianRate;
    l.waiterRule = d.waiterRate;
    QString rate = d.rebateRate.trimmed();
    rate.remove(u'%');
    if (!rate.isEmpty()) l.rate = Decimal::parse(rate);
    return l;
}

FrmSales::Seams RealSalesSeams()
{
    // The desks the checkout loaded, for the bill that settles them.
    auto desks = std::make_shared<std::optional<DeskBillLoad>>();
    FrmSales::Seams s;
    s.save = [desks](const SalesDraft& draft, QString& error) {
        return PostSalesDraft(AisConnection(), draft, error, desks->has_value() ? &**desks : nullptr);
    };
    s.loadDesks = [desks](FrmSales& form, const QString& mainDesk, const QString& mark) {
        try {
            *desks = LoadDeskConsumption(AisConnection(), mainDesk, mark.toInt(), DirectionOf(form.draft().calc.word));
        } catch (const DeskLoadFailure& f) {
            ui::ShowCritical(f.text, form.windowTitle());
            return false;
        } catch (const DbError& e) {
            ui::ShowCritical(e.description(), form.windowTitle());
            return false;
        }
        for (const DeskBillLine& line : (*desks)->lines) form.addLine(SalesLineFromDesk(line), line.deskNo);
        return true;
    };
    s.print = SalesReceiptPrinter(QStringLiteral("销货单"));
    return s;
}

void WriteCancelBill(Connection& c, const CancelledDesk& desk)
{
    const QVariant code = c.scalar(QStringLiteral("SELECT FCode FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
    if (code.isNull() || code.toString().trimmed().isEmpty())
        throw DbError(QStringLiteral("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"));
    QString error;
    const std::optional<QString> number = NextSalesBillNo(c, code.toString().trimmed(), G().PosNo, QDate::currentDate(), error);
    if (!number) throw DbError(error);
    c.exec(QStringLiteral("INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, FIamt, FInIamt, "
                          "FCashGathering, FNote, FEmployeeNo, F业务员, F发货人, F收货人, F制单人, FFlag, FPosNo, FCardNo, "
                          "FCardMoney, FSamt, FRebateRate, FCardGathering, FGiveChange, FAddMark, FSumMark, FRebateOption, "
                          "台号, 开台时间, 结束时间, 抹零, 班次ID, FQDGathering, FJZGathering) VALUES (?, '退客', ?, ?, ?, '', 0, "
                          "0, 0, ?, '', '', '', '', ?, '', ?, '', 0, 0, -1, 0, 0, 0, 0, 0, ?, ?, '', 0, ?, 0, 0)"),
           {GetAisSetting(QStringLiteral("FCurrPeriod")).toInt(), *number,
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")), G().StorageNo, desk.reason,
            G().OperatorName, G().PosNo, desk.tag, desk.openTime, G().ShiftInfo.ShiftId});
    c.exec(QStringLiteral("UPDATE MMPos SET FBillNo = ? WHERE FPosNo = ?"), {*number, G().PosNo});
}

void ConnectSalesForm()
{
    SetCancelBillWriter(WriteCancelBill);
    RegisterCommand(QStringLiteral("销售开单"), [](const QString&) {
        SalesFormArgs args;
        FrmSales form(args, RealSalesSeams());
        ui::OpenFormModal(form, args.Mode);
        return args.Mode;
    });
    CheckoutBillHook() = [](CheckoutBillArgs& bill) {
        SalesFormArgs args;
        args.Mode = bill.Mode;
        args.BillName = bill.BillName;
        args.SalesKind = QStringLiteral("台消费");
        args.DeskMark = bill.DeskMark;
        args.MainDesk = bill.MainDesk;
        args.PackageMax = bill.PackageMax;
        FrmSales form(args, RealSalesSeams());
        if (!ui::OpenFormModal(form, args.Mode)) return QStringLiteral("ERROR");
        if (args.Mode != QStringLiteral("OK")) args.Mode = QStringLiteral("CANCEL");
        bill.Mode = args.Mode;
        return args.Mode;
    };
}

} // namespace salon

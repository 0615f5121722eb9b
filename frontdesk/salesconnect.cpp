/*
 * Ties the sales form to the database and to the commands that open it. On the way out a draft
 * becomes a bill, which is checked and then posted; on the way in a stored bill is read back into
 * a draft with its amounts turned to the form's sign. RealSalesSeams hands these paths to a form
 * as callbacks, and those of one form share the desks its checkout loaded, so the desks have to be
 * loaded before the bill is checked or saved. ConnectSalesForm registers the openers for commands,
 * report rows and the desk checkout.
 */
#include "salesconnect.h"

#include "aisconnection.h"
#include "billnavigation.h"
#include "boardcommands.h"
#include "globals.h"
#include "salesposting.h"
#include "deskcheckout.h"
#include "deskcommands.h"
#include "dispatcher.h"
#include "salesbillno.h"
#include "dlgsltjzdesk.h"
#include "frmjb.h"
#include "settings.h"
#include "reportwindow.h"

#include <QDateTime>
#include <memory>
#include <optional>
#include "uiseam.h"

namespace salon {

namespace {

// Gives -1 for the two return words and 1 for everything else, an empty word included. The
// comparison is exact, so a word with spaces around it counts as a sale.
int DirectionOf(const QString& word)
{
    return word == QStringLiteral("退消") || word == QStringLiteral("退卖") ? -1 : 1;
}

// The checkout's desks as they stand on the board, main desk first.
void SettleDesks(Connection& c, SalesBill& b, const DeskBillLoad& load)
{
    // Runs after SalesBillFromDraft and replaces the desk number and start time it took from the
    // draft or the first line.
    b.deskKind = true;
    b.deskNo = load.mainDesk;
    b.deskStart = load.mainDeskStart;
    // The list holds pairs, a desk number followed by its start time. The bound i + 1 drops an
    // unpaired last entry: five entries give two desks.
    for (int i = 0; i + 1 < load.deskList.size(); i += 2) {
        SalesBillDesk d;
        d.deskNo = load.deskList[i];
        d.startTime = load.deskList[i + 1];
        const Recordset r = c.query(QStringLiteral("SELECT 名称, 性别, 属性, 属性2, 备注 FROM MMDesk WHERE 台号 = ?"), {d.deskNo});
        // A desk without an MMDesk row still joins the bill with its number and start time; its
        // descriptive fields just stay as constructed.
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

// Turns the form's draft into the bill that SalesPosting checks and posts. It reads settings, the
// card, the member and item shares but writes nothing, so the check and the save can each build
// their own. Database errors pass through to the caller.
SalesBill SalesBillFromDraft(Connection& c, const SalesDraft& draft)
{
    const SalesBillCalc& k = draft.calc;
    SalesBill b;
    // The period comes from the settings, not from draft.period; the period of a bill being
    // reversed travels separately in reversedPeriod.
    b.period = GetAisSetting(QStringLiteral("FCurrPeriod")).toInt();
    b.word = draft.word.isEmpty() ? k.word : draft.word;  // the form keeps its word with the totals
    b.number = draft.billNo;
    b.date = draft.date;
    b.storageNo = draft.storageNo;
    b.posNo = draft.posNo;
    b.maker = G().OperatorName;
    b.employeeNo = draft.employeeNo;
    b.employeeName = draft.employeeName;
    b.sender = draft.sender;
    b.receiver = draft.receiver;
    b.note = draft.note;
    b.reverse = draft.reverse;
    b.reversedPeriod = draft.reversedPeriod;
    b.reversedWord = draft.reversedWord;
    b.reversedNumber = draft.reversedNumber;
    b.shiftId = G().ShiftInfo.ShiftId;
    // Has to follow the choice of b.word above. The amounts below are copied with the draft's own
    // sign, so the direction is what marks a return.
    b.direction = DirectionOf(b.word);
    if (!draft.billName.isEmpty()) b.billName = draft.billName;
    // The bill's kind says whether it settles desks; a bill without lines has no line to say it.
    b.deskKind = draft.deskKind;
    for (const SalesLine& line : k.lines)
        if (!line.source.deskNo.isEmpty()) b.deskKind = true;
    // The rate its box shows; none where the box is empty (changeable prices on a new bill, a stored
    // bill that had no rate).
    if (!draft.rateEmpty) b.rebateRate = k.billRate;
    // The discount option of the settings, a bill taken over too; none under the rule 不折扣.
    b.rebateOption = GetAisSetting(QStringLiteral("FRebateRule")).toString().trimmed() != u"不折扣"
                             && GetAisSetting(QStringLiteral("FRebateOption")).toString().trimmed() == u"单品折扣"
                         ? 1
                         : 0;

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
    // The calculation leaves the change empty when the cash is below the due; the bill carries 0
    // then.
    b.change = k.change.value_or(Decimal());
    b.freeApprover = draft.freeApprover;

    b.cardNo = draft.cardNo;
    b.clientNo = draft.clientNo;
    if (!draft.cardNo.isEmpty()) {
        // The member is the one the form shows (the card's, when it was found with the card).
        const Recordset r = c.query(
            QStringLiteral("SELECT FMoney, FMaxMoney, FDecFlag, FAddFlag FROM MMCard WHERE FCardNo = ?"), {draft.cardNo});
        // For a card number without a row the balance, limit and flags stay as constructed, while
        // the fields below are still taken from the draft.
        if (r.rowCount() > 0) {
            b.cardMoney = r.decimal(QStringLiteral("FMoney"));
            b.cardMaxMoney = r.decimal(QStringLiteral("FMaxMoney"));
            b.cardDeductFlag = r.boolean(QStringLiteral("FDecFlag"));
            b.cardAddFlag = r.boolean(QStringLiteral("FAddFlag"));
        }
        b.cardMoneyShown = draft.cardMoneyAfter;
        b.cardSumMark = draft.cardPoints;
        // The flag arrives as text and only the exact "TRUE" sets it; an empty flag counts as
        // false.
        b.cardConsumeAddFlag = k.card.consumeAddFlag == QStringLiteral("TRUE");
        b.cardCountFlag = k.card.countCard;
    }
    // The member named by the bill: his referenced mark, and his introducer, whose card earns the
    // introducer's share.
    if (!b.clientNo.trimmed().isEmpty()) {
        const Recordset m = c.query(QStringLiteral("SELECT FFlag, FIntroducerNo FROM MMClient WHERE FNo = ?"),
                                    {b.clientNo.trimmed()});
        if (!m.isEmpty()) {
            b.clientFlag = m.text(QStringLiteral("FFlag")).trimmed();
            b.introducerNo = m.text(QStringLiteral("FIntroducerNo")).trimmed();
        }
    }

    // Credited per item: each line at its item's own share.
    const bool perItemCredit = GetAisSetting(QStringLiteral("FConsumeAddOption")).toString().trimmed() == u"单品计算";
    // Works on a copy of each line, so the draft stays as the form holds it and can be converted
    // again for the save after a check.
    for (SalesLine l : k.lines) {
        // A line loaded from a desk or a stored bill keeps its workstation, warehouse, operator,
        // times, staff numbers, package entries and note; a line entered here takes the bill's.
        if (!l.source.loaded) {
            l.source.posNo = draft.posNo;
            l.source.storageNo = draft.storageNo;
            l.source.operatorName = G().OperatorName;
        }
        // A free line gets the type 赠单 whether loaded or not, and a new line that is not free gets
        // an empty type. A loaded line that is not free is left out, because it keeps the type it
        // came with.
        if (!l.source.loaded || l.free) l.source.type = l.free ? QStringLiteral("赠单") : QString();
        // This replaces the share of loaded lines too, with one query per line. Under other
        // settings the share the line arrived with stays.
        if (perItemCredit)
            l.source.consumeAddRate = Decimal::fromVariant(
                c.scalar(QStringLiteral("SELECT FConsumeAddRate FROM ICGoods_Stock WHERE FIncode = ?"), {l.code.trimmed()}));
        b.lines.push_back(l);
    }
    // The desk number is settled in order of rising priority: the first line's, then the draft's
    // own, and finally the main desk when the caller runs SettleDesks.
    if (b.deskKind && !b.lines.isEmpty()) b.deskNo = b.lines.first().source.deskNo;
    if (!draft.deskNo.isEmpty()) {
        b.deskNo = draft.deskNo;
        b.deskStart = draft.deskStart;
    }
    return b;
}

// Builds, checks and posts in that order, and returns true only when the posting gives back an
// empty text. Database and range errors end as text in `error`. `desks` is null for a bill that
// settles no desks, and `closing` has no effect without it.
bool PostSalesDraft(Connection& c, const SalesDraft& draft, QString& error, const DeskBillLoad* desks,
                    const DeskClosing* closing)
{
    try {
        SalesBill bill = SalesBillFromDraft(c, draft);
        if (desks) SettleDesks(c, bill, *desks);
        SalesPosting p(c, SalesPostingSettings::fromAisSettings());
        if (desks && closing) {
            // The closing is copied into the posting before the draft's count of unbilled lines is
            // set, so the caller's closing stays unchanged. Both must be in place before post
            // runs.
            p.closing = *closing;
            p.closing->unbilledLines = draft.unbilledLines;
        }
        // A refusal leaves here before post is called, so nothing has been posted for a refused
        // bill.
        if (auto refusal = p.check(bill)) {
            error = refusal->message;
            return false;
        }
        // The assignment also clears a text left in `error` from an earlier attempt, on which the
        // return value below would otherwise fail.
        error = p.post(bill);
    } catch (const DbError& e) {
        error = e.description();
    } catch (const DecimalRangeError&) {
        error = DecimalRangeError::message();
    }
    return error.isEmpty();
}

// Finds a bill by its serial when that is not 0, otherwise by word and number, both within the
// period. The key is made from the row found rather than from the arguments; with several matches
// the lowest serial wins.
std::optional<StoredSalesBillKey> ReadStoredSalesBillKey(Connection& c, const QString& period, const QString& word,
                                                         const QString& number, int serial)
{
    QVariantList values;
    // The period's condition stands first in the WHERE text, so its values must enter the list
    // before those appended below; the placeholders are filled by position.
    QString where = billform::PeriodCondition(period, values);
    if (serial) {
        where += QStringLiteral(" AND FSerialNum = ?");
        values << serial;
    } else {
        where += QStringLiteral(" AND FGroup = ? AND FNum = ?");
        values << word.trimmed() << number.trimmed();
    }
    const Recordset h = c.query(QStringLiteral("SELECT FSerialNum, FPeriod, FGroup, FNum FROM ICSales WHERE ") + where
                                    + QStringLiteral(" ORDER BY FSerialNum"),
                                values);
    if (h.rowCount() == 0) return std::nullopt;
    return StoredSalesBillKey{QString::number(h.at(0, QStringLiteral("FPeriod")).toInt()), h.text(QStringLiteral("FGroup")),
                              h.text(QStringLiteral("FNum")), h.at(0, QStringLiteral("FSerialNum")).toInt()};
}

// Reads a stored bill back into a draft. Without a matching row it returns false and leaves `d`
// untouched; otherwise `d` is replaced as a whole. Database errors are not caught here.
bool LoadStoredSalesBill(Connection& c, const QString& period, const QString& group, const QString& num, SalesDraft& d)
{
    QVariantList values;
    const QString periodFilter = billform::PeriodCondition(period, values);
    values << group.trimmed() << num.trimmed();
    const Recordset h = c.query(QStringLiteral("SELECT * FROM ICSales WHERE ") + periodFilter
                                    + QStringLiteral(" AND FGroup = ? AND FNum = ? ORDER BY FSerialNum"),
                                values);
    if (h.rowCount() == 0) return false;
    // The form shows every amount positive; a return bill is stored negative.
    const Decimal sign = Decimal::fromInt(DirectionOf(h.text(QStringLiteral("FGroup"))));
    // Turns a stored amount to the form's sign: -88 on a 退消 bill is shown as 88, and 88 on a sale
    // stays 88. Rates, unit prices and the card balance are read without it.
    auto amount = [&](const char* column) { return sign * h.decimal(QString::fromUtf8(column)); };
    d = SalesDraft{};
    d.period = h.at(0, QStringLiteral("FPeriod")).toInt();
    d.serial = h.at(0, QStringLiteral("FSerialNum")).toInt();
    d.calc.word = d.word = h.text(QStringLiteral("FGroup"));
    d.billNo = h.text(QStringLiteral("FNum"));
    d.date = h.text(QStringLiteral("FDate"));
    d.posNo = h.text(QStringLiteral("FPosNo"));
    d.storageNo = h.text(QStringLiteral("FStorageNo"));
    d.cardNo = h.text(QStringLiteral("FCardNo"));
    d.clientNo = h.text(QStringLiteral("FClientNo"));
    d.employeeNo = h.text(QStringLiteral("FEmployeeNo"));
    d.employeeName = h.text(QStringLiteral("F业务员"));
    d.sender = h.text(QStringLiteral("F发货人"));
    d.receiver = h.text(QStringLiteral("F收货人"));
    d.note = h.text(QStringLiteral("FNote"));
    d.maker = h.text(QStringLiteral("F制单人"));
    d.cardMoneyAfter = h.decimal(QStringLiteral("FCardMoney"));
    d.cardPoints = h.decimal(QStringLiteral("FSumMark"));
    d.deskNo = h.text(QStringLiteral("台号"));
    d.deskStart = h.text(QStringLiteral("开台时间"));
    SalesBillCalc& k = d.calc;
    k.beforeDiscount = amount("FSamt");
    k.afterDiscount = amount("FIamt");
    k.costTotal = amount("FInIamt");
    k.countAmount = amount("FCntJE");
    k.waiver = amount("免浴资");
    k.roundOff = amount("抹零");
    // A round-off other than 0 is marked as typed, because RecalcDue would otherwise replace it
    // with what the present settings drop.
    k.roundOffManual = !k.roundOff.isZero();
    k.points = amount("FAddMark");
    const Decimal rate = h.decimal(QStringLiteral("FRebateRate"));
    // A rate below 0 stands for a bill that had none. The calculation goes on with 100 percent,
    // and noBillRate records that there was no rate.
    k.billRate = rate < Decimal() ? Decimal::fromInt(100) : rate;
    d.noBillRate = rate < Decimal();
    k.paid[PayCard] = amount("FCardGathering");
    k.paid[PayCash] = amount("FCashGathering");
    k.paid[PayAccount] = amount("FJZGathering");
    k.paid[PayFree] = amount("FQDGathering");
    k.paid[PayVoucher] = amount("FJQGathering");
    k.paid[PayCredit] = amount("FXYGathering");
    // With cash ticked, a later RecalcSales sets the cash to what the other ways leave of the due:
    // due 89.5 with 50 on the card gives 39.5.
    k.cashTicked = !k.paid[PayCash].isZero();
    const Decimal change = amount("FGiveChange");
    // The change stays empty only when both it and the cash are 0; a bill paid in cash to the
    // exact amount shows a change of 0.
    if (!change.isZero() || k.cashTicked) k.change = change;
    // The due is worked out from its parts, not read from a column: 100 after discount, less a
    // waiver of 10 and a round-off of 0.5, gives 89.5. All parts already have the form's sign.
    k.due = k.afterDiscount - k.countAmount - k.waiver - k.roundOff;

    // Each line with its item's stock flag.
    const Recordset lines = c.query(QStringLiteral("SELECT d.*, g.FStockFlag FROM SalesDetail d LEFT JOIN Goods_Stock g ON "
                                                   "g.FIncode = d.FIncode WHERE d.FPeriod = ? AND d.FGroup = ? AND d.FNum = ? "
                                                   "ORDER BY d.FSerialNum2"),
                                    {d.period, d.word, d.billNo});
    // The left join keeps a sold line whose item has no row in Goods_Stock, so the bill still
    // shows all of its lines.
    for (int r = 0; r < lines.rowCount(); ++r) {
        auto text = [&](const char* column) { return lines.at(r, QString::fromUtf8(column)).toString(); };
        auto number = [&](const char* column) { return Decimal::fromVariant(lines.at(r, QString::fromUtf8(column))); };
        SalesLine l;
        l.code = text("FIncode");
        l.name = text("FName");
        l.unit = text("FUnit");
        l.price = number("FSnprcOriginal");
        // Only the quantity is turned, not the price, so the amount of a returned line comes out
        // positive as well; turning both would cancel out.
        l.qty = sign * number("FQty");
        l.cost = number("FInprc");
        l.stockGoods = variantBoolean(lines.at(r, QStringLiteral("FStockFlag")));
        l.free = text("类型") == QStringLiteral("赠单");
        l.byCount = text("FBJ") == QStringLiteral("计次");
        const Decimal lineRate = number("FRebateRate");
        // As with the bill's rate, a value below 0 means none. The line's rate then stays empty,
        // and SoldAmount uses the sold price instead of price times rate.
        if (lineRate >= Decimal()) l.rate = lineRate;
        l.discountedPrice = number("FSnprc");
        // Makes RecalcSales keep the discounted price and the commissions read here instead of
        // working them out again from today's rules.
        l.soldRate = true;
        l.amount = l.free ? Decimal() : l.price * l.qty;  // shown to the amount places of the settings
        l.points = sign * number("FMark");
        l.technician = text("FJSName");
        l.waiter = text("FFWSName");
        l.technicianMoney = sign * number("FJSMoney");
        l.waiterMoney = sign * number("FFWSMoney");
        SalesLineSource& from = l.source;
        // Tells SalesBillFromDraft to keep the workstation, warehouse and operator read below
        // rather than put in the bill's own.
        from.loaded = true;
        from.stored = true;
        from.deskNo = text("台号");
        // The line's own cells as stored; it carries no member or lowest price, no discount state and
        // no staff rules.
        from.storedBill = true;
        from.goodsMark = text("FFlag");
        from.listPriceText = number("FSnprcOriginal").toString();
        from.rebateFlagText = QString();
        // The commissions are kept a second time with the sign they are stored with;
        // technicianMoney and waiterMoney above hold them turned for the form.
        from.storedTechnicianMoney = number("FJSMoney");
        from.storedWaiterMoney = number("FFWSMoney");
        // The note as the bill shows it: a free or returned line's type in parentheses first.
        from.type = text("类型");
        from.note = (from.type.isEmpty() ? QString() : u'(' + from.type + u')') + text("FNote");
        from.posNo = text("FPosNo");
        from.storageNo = text("FStorageNo");
        from.operatorName = text("操作员");
        from.startTime = text("开始时间");
        from.endTime = text("结束时间");
        from.technicianNo = text("FJSNo");
        from.waiterNo = text("FFWSNo");
        from.tpNo = text("FTP_No");
        from.movedTo = text("转单");
        k.lines.push_back(l);
    }
    return true;
}

// Makes the callbacks for one form. Each call creates its own desk holder, so two open forms never
// mix their desks. The callbacks share ownership of the holder and keep a copy of `closing`, so
// both last as long as the callbacks do.
FrmSales::Seams RealSalesSeams(const std::optional<DeskClosing>& closing)
{
    // The desks the checkout loaded, for the bill that settles them.
    auto desks = std::make_shared<std::optional<DeskBillLoad>>();
    FrmSales::Seams s;
    // While no desks have been loaded a null pointer goes out, and PostSalesDraft then posts the
    // bill without settling desks or applying the closing.
    s.save = [desks, closing](const SalesDraft& draft, QString& error) {
        return PostSalesDraft(AisConnection(), draft, error, desks->has_value() ? &**desks : nullptr,
                              closing ? &*closing : nullptr);
    };
    // Builds the bill the way the save does, desks included, but posts nothing. An empty result
    // means either that there is no refusal or that the bill could not be built, so it does not
    // promise that the save will succeed.
    s.check = [desks](const SalesDraft& draft) -> std::optional<SalesRefusal> {
        try {
            Connection& c = AisConnection();
            SalesBill bill = SalesBillFromDraft(c, draft);
            if (desks->has_value()) SettleDesks(c, bill, **desks);
            return SalesPosting(c, SalesPostingSettings::fromAisSettings()).check(bill);
        } catch (const DbError&) {
        } catch (const DecimalRangeError&) {
        }
        return std::nullopt;  // the posting reports what failed
    };
    // Loads the desks into the shared holder and their lines into the form. The direction comes
    // from the word in the form's draft, so the form must have its word first. False tells the
    // form that loading failed or the cashier declined.
    s.loadDesks = [desks](FrmSales& form, const QString& mainDesk, const QString& mark) {
        try {
            *desks = LoadDeskConsumption(AisConnection(), ProgramDeskBillOptions(), mainDesk, mark.toInt(), DirectionOf(form.draft().calc.word));
        } catch (const DeskLoadFailure& f) {
            ui::ShowCritical(f.text, form.windowTitle());
            return false;
        }
        // An answer other than Yes stops here, before the form receives a line or the note.
        if ((*desks)->noLines
            && ui::MsgBox(QStringLiteral("无消费明细，是否继续？"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("提示"))
                   != ui::Answer::Yes)
            return false;
        for (const SalesLine& line : (*desks)->lines) form.loadDeskLine(line);
        form.setNote((*desks)->deskText);
        return true;
    };
    // A failing read reaches the form, which names the bill in its message.
    s.load = [](const QString& period, const QString& group, const QString& num, SalesDraft& draft) {
        return LoadStoredSalesBill(AisConnection(), period, group, num, draft);
    };
    s.print = SalesReceiptPrinter();
    return s;
}

// Has to run before the commands, report rows and checkout hook can open a sales form. Each opener
// builds its own form and callbacks, and the form lives until its modal run ends.
void ConnectSalesForm()
{
    SetCancelBillWriter(WriteCancelBill, CheckCancelBillNumber);
    // The back office's commands and the board's 销售/退货 menu (through 销售开单 with the bill name as
    // its parameter) open the counter kinds.
    auto openCounterBill = [](const QString& billName) {
        SalesFormArgs args;
        args.BillName = billName;
        FrmSales form(args, RealSalesSeams());
        ui::OpenFormModal(form, args.Mode);
        // Mode is read after the modal run and handed back as the command's result.
        return args.Mode;
    };
    // Only the exact name 销售退货单, apart from spaces around it, opens a return; an empty or
    // different parameter opens a sale.
    RegisterCommand(QStringLiteral("销售开单"), [openCounterBill](const QString& billName) {
        return openCounterBill(billName.trimmed() == u"销售退货单" ? QStringLiteral("销售退货单") : QStringLiteral("销售单"));
    });
    RegisterCommand(QStringLiteral("销售退货"),
                    [openCounterBill](const QString&) { return openCounterBill(QStringLiteral("销售退货单")); });
    // The report window's 反结帐 opens the checkout bill as an unsaved consumption return.
    SetReverseCheckoutOpener([](const QString& period, const QString& group, const QString& num, QWidget* parent) {
        SalesFormArgs args;
        args.Mode = QStringLiteral("反结帐");
        args.BillName = QStringLiteral("顾客消费退单");
        args.Period = period;
        args.Group = group;
        args.Num = num;
        FrmSales form(args, RealSalesSeams(), parent);
        return ui::OpenFormModal(form, args.Mode);
    });
    // 调阅 of a report row: the sales bill of the row's word in browse mode, or the shift behind it.
    for (const QString& key : {QStringLiteral("SALES"), QStringLiteral("SALESDETAIL")})
        SetReportBillOpener(key, [key](const QString& period, const QString& group, const QString& num, QWidget* parent) {
            // `key` is captured by value because the opener is called after the loop has ended. A
            // row whose word has no known bill kind opens with an empty bill name.
            SalesFormArgs args;
            args.Mode = QStringLiteral("浏览");
            args.BillName = ReportBillKindName(key, group).value_or(QString());
            args.Period = period;
            args.Group = group;
            args.Num = num;
            FrmSales form(args, RealSalesSeams(), parent);
            ui::OpenFormModal(form, args.Mode);
        });
    // For shifts the third argument carries the shift's id instead of a bill number, and the
    // period and group are ignored.
    SetReportBillOpener(QStringLiteral("IC班次"), [](const QString&, const QString&, const QString& shiftId, QWidget*) {
        OpenShiftHandoverForm(QStringLiteral("浏览"), shiftId);
    });
    // Runs the desk checkout and reports how it ended. Only this opener passes a closing to the
    // callbacks, so the posting receives it together with the loaded desks.
    CheckoutBillHook() = [](CheckoutBillArgs& bill) {
        SalesFormArgs args;
        args.Mode = bill.Mode;
        args.BillName = bill.BillName;
        args.DeskMark = bill.DeskMark;
        args.MainDesk = bill.MainDesk;
        args.PackageMax = bill.PackageMax;
        FrmSales form(args, RealSalesSeams(bill.Closing), bill.Parent);
        // When the form does not open, the caller gets "ERROR" and bill.Mode keeps its old value.
        // Otherwise the result is "OK" or "CANCEL": a mode still at its opening value after the
        // form closes becomes "CANCEL".
        if (!ui::OpenFormModal(form, args.Mode)) return QStringLiteral("ERROR");
        if (args.Mode != QStringLiteral("OK")) args.Mode = QStringLiteral("CANCEL");
        bill.Mode = args.Mode;
        return args.Mode;
    };
}

} // namespace salon

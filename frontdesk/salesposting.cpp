/*
 * Checks a sales bill and books it with what follows from it: header, receipts, card and count
 * bills, stock, line rows and, on a reversal, the reopened desks. A caller runs check() first,
 * since post() does not; post() then has RunPosting execute run(), which claims the rows, tests
 * what a return may take back and only then writes. The bill's direction gives the booked amounts
 * their sign. step() keeps the text of the step under way, and a failure is reported with that
 * text above it. The functions at the end write a header with no lines for a cancelled desk.
 */
#include "salesposting.h"

#include "codechecks.h"

#include "billformsave.h"
#include "billnumbers.h"
#include "salesbillno.h"
#include "ansitext.h"
#include "cardacceptance.h"
#include "carddata.h"
#include "cardmoney.h"
#include "cardvalue.h"
#include "postinglocks.h"
#include "deskcommands.h"
#include "textchecks.h"
#include "dialect.h"
#include "globals.h"
#include "ledgerwriters.h"
#include "settings.h"
#include "shift.h"
#include "utilities.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>

namespace salon {

namespace {

// A failure of the posting: the message for the box (step, CR LF, detail).
struct PostingFailure {
    // Not derived from std::exception, so post() catches it apart from database errors and uses
    // the text as it stands.
    QString text;
};

// No discount is stored as -1, because 0 is a valid rate. takeBack() relies on this when it treats
// a stored rate of 0 or more as a discounted line.
QVariant optionalRate(const std::optional<Decimal>& rate)
{
    return (rate ? *rate : Decimal::fromInt(-1)).toVariant();
}

// A rule counts as on only when its trimmed setting equals the word exactly; an empty or
// differently worded setting counts as off.
bool settingIs(const char* column, const char* word)
{
    return GetAisSetting(QString::fromLatin1(column)).toString().trimmed() == QString::fromUtf8(word);
}

Decimal settingDecimal(const char* column) { return GetAisSettingDecimal(QString::fromLatin1(column)); }

// The text that replaces the database's own message when an insert breaks a unique key, so the
// user reads which bill number is taken.
QString duplicateText(const QString& word, const QString& number)
{
    return QStringLiteral("［") + word + QStringLiteral(" - ") + number + QStringLiteral("］号单据已经存在！");
}

// A text bound as itself: an empty text is stored as '' and never as Null.
QString nn(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The line's note trimmed, then without its type in parentheses (the bill's row and the open line a
// reverse checkout restores alike).
QString lineNote(const SalesLine& line)
{
    QString note = line.source.note.trimmed();
    // The note "少冰(加单)" with type "加单" becomes "少冰". With an empty type the text removed is "()".
    // check() measures this same result, so the length it tests is the length that gets stored.
    return nn(note.remove(u'(' + line.source.type + u')'));
}

// Goes by the line's stored type and not by its `free` flag. lines() stores such a line with
// price, amount and rate 0, and takeBack() leaves its amount out of a return.
bool isFree(const SalesLine& line) { return line.source.type.trimmed() == u"赠单"; }

} // namespace

// Reads the rules once into a plain struct, so one posting works with the same settings from the
// check to the last line.
SalesPostingSettings SalesPostingSettings::fromAisSettings()
{
    SalesPostingSettings s;
    s.clientRequired = settingIs("FInputClientRule", "必须输入");
    s.employeeRequired = settingIs("FSalesEmployeeRule", "必须输入");
    s.posRequired = settingIs("FPosFlag", "启用");
    s.storagesModule = G().ModuleStorages;
    s.posModule = G().ModulePos;
    s.consumeAddOn = settingIs("FConsumeAddRule", "启用");
    // Kept as text: consumptionCredit() compares it with the two options it knows and gives no
    // credit for another one.
    s.consumeAddOption = GetAisSetting(QStringLiteral("FConsumeAddOption")).toString().trimmed();
    s.consumeAddRate = settingDecimal("FConsumeAddRate");
    s.introducerAddOn = settingIs("FIntroducerAddRule", "启用");
    s.introducerAddRate = settingDecimal("FIntroducerAddRate");
    s.cardMarkLevel = settingDecimal("FCardMarkLevel");
    s.decimals = StockDecimals::fromAisSettings();
    s.deskWord = G().DeskWord;
    return s;
}

// The prefix opens the parenthesis and this function closes it. Prefix "(", word "销货", way "-找零：",
// a first line "茶" among two lines and the note "x" give "(销货-找零：茶等...)  x". The bill's note comes
// last, so it is the first to be cut by the limit of 60.
QString SalesNote(const QString& prefix, const SalesBill& bill, const QString& way)
{
    QString note = prefix + bill.word + way;
    if (!bill.lines.isEmpty()) note += bill.lines.first().name;
    if (bill.lines.size() > 1) note += QStringLiteral("等...");
    note += QStringLiteral(")  ") + bill.note;
    return LeftBytes(note, 60);
}

// Returns the credit without the direction; cardEffects() applies the sign. For the whole bill,
// 200 at a rate of 0.05 gives 10, rounded to four places.
Decimal SalesPosting::consumptionCredit(const SalesBill& bill) const
{
    if (settings_.consumeAddOption == u"整单计算") return Decimal().plusProductRounded(bill.amount, settings_.consumeAddRate, 4);
    if (settings_.consumeAddOption != u"单品计算") return {};
    // Per line: the amount at the line's price, then the item's own share, each to the amount decimals.
    Decimal credit;
    // Rounding each line can differ from rounding the sum: two lines of 33.33 at a share of 0.1
    // give 3.33 + 3.33 = 6.66 with two decimals, while 66.66 taken at once would give 6.67.
    const int n = settings_.decimals.amount;
    for (const SalesLine& line : bill.lines)
        credit += Decimal().plusProductRounded(SoldAmount(line, n), line.source.consumeAddRate, n);
    return credit;
}

// Returns the first refusal found, with the number of the field it concerns, so the order of the
// tests decides what the user sees when several apply. The payment figures come last, once the
// header, texts and card have passed.
std::optional<SalesRefusal> SalesPosting::check(const SalesBill& b)
{
    const int d = b.direction;
    // A desk bill may have no lines; a counter bill without lines is refused.
    if (!b.deskKind && b.lines.isEmpty()) return SalesRefusal{QStringLiteral("没有销售明细！"), -2};
    if (b.period == 0) return SalesRefusal{QStringLiteral("单据期间未指定！"), -1};
    if (b.word.trimmed().isEmpty()) return SalesRefusal{QStringLiteral("单据字未指定！"), 2};
    if (b.number.trimmed().isEmpty()) return SalesRefusal{QStringLiteral("单据号未指定！"), 3};
    if (b.date.trimmed().isEmpty()) return SalesRefusal{QStringLiteral("单据日期未指定！"), 4};
    if (settings_.clientRequired && b.clientNo.trimmed().isEmpty())
        return SalesRefusal{QStringLiteral("单据客户未指定！"), 5};
    if (settings_.employeeRequired && b.employeeNo.trimmed().isEmpty())
        return SalesRefusal{QStringLiteral("业务员未指定！"), 500};
    if (settings_.storagesModule && b.storageNo.trimmed().isEmpty()) {
        // Only a bill that moves stock needs its warehouse.
        for (const SalesLine& line : b.lines) {
            // A code that is not in the goods table counts 0 and passes here; lines() refuses it
            // later. The loop stops at the first stock item, since one is enough to require the
            // warehouse.
            const QVariant stock = c_.scalar(
                QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FIncode = ? AND FGoodsPropertyNo = 1"),
                {line.code.trimmed()});
            if (stock.toInt() > 0) return SalesRefusal{QStringLiteral("仓库未指定！"), 504};
        }
    }
    if (settings_.posModule && settings_.posRequired && b.posNo.trimmed().isEmpty())
        return SalesRefusal{QStringLiteral("工作端未指定！"), 19};
    // The texts the bill stores, refused alike on both engines before anything is written, with the
    // field that holds each.
    const struct {
        const char* column;
        const char* caption;
        QString text;
        int focus;
    } texts[] = {{"FNote", "备注", b.note, 8}, {"F发货人", "发货人", b.sender, 10}, {"F收货人", "收货人", b.receiver, 11},
                 {"F业务员", "业务员", b.employeeName, 9}};
    // Filled in the order of `texts`, because the index of a refusal is used to look up the focus
    // field there.
    QList<TextToStore> header;
    for (const auto& t : texts) header.append({QString::fromUtf8(t.column), QString::fromUtf8(t.caption), t.text});
    if (const auto refused = RefuseUnstorableText(c_, QStringLiteral("ICSales"), header))
        return SalesRefusal{refused->message, texts[refused->index].focus};
    // The line notes are tested without their type, as they will be stored. The item's name goes
    // into the caption, since every line shares the same focus field.
    QList<TextToStore> notes;
    for (const SalesLine& line : b.lines)
        notes.append({QStringLiteral("FNote"), QStringLiteral("明细备注：") + line.name, lineNote(line)});
    if (const auto refused = RefuseUnstorableText(c_, QStringLiteral("ICSalesDetail"), notes))
        return SalesRefusal{refused->message, 103};
    if (!b.cardNo.trimmed().isEmpty()) {
        // The card's payment as the form rules it: a card that may pay (on a return: take the refund),
        // the sign of the bill, no more than the bill or the card's balance.
        const cards::CardPaymentRuling card = cards::RuleCardPayment(
            {b.cardPayment, d, b.amount, b.cardMoney, b.cardDeductFlag, b.cardAddFlag});
        if (!card.refusal.isEmpty()) return SalesRefusal{card.refusal, 16};
    }
    // 免单 is paid only as signed off by an operator who holds the right.
    if (!b.freePayment.isZero() && b.freeApprover.trimmed().isEmpty())
        return SalesRefusal{QStringLiteral("免单没有签单人，请重新勾选免单！"), 23};
    // The figures are copied, not worked out again: amountDue is compared as the bill carries it.
    // roundOffTyped and roundOffAutomatic stay as PaymentBlock initialises them.
    PaymentBlock block;
    block.afterDiscount = b.amount;
    block.roundedFrom = b.amount - b.countValue - b.waivedFee;
    block.roundOff = b.droppedChange;
    block.due = b.amountDue;
    block.paid[PayCard] = b.cardPayment;
    block.paid[PayCash] = b.cash;
    block.paid[PayAccount] = b.onAccount;
    block.paid[PayFree] = b.freePayment;
    block.paid[PayVoucher] = b.voucher;
    block.paid[PayCredit] = b.creditCard;
    block.change = b.change;
    return RefusePayments(block);
}

// Works on the numbers alone, without a bill or the database. The tests run from the zero bill
// over the round-off and the total received to the change, and the first refusal is returned.
std::optional<SalesRefusal> RefusePayments(const PaymentBlock& p)
{
    // The amount field of each way, in the order of the ways.
    constexpr int wayFields[PayWayCount] = {16, 7, 22, 23, 27, 29};
    // On a bill worth 0 even payments that cancel each other out are refused, so each way is
    // tested by itself and the focus goes to the first one that is not 0.
    if (p.afterDiscount.isZero())
        for (int w = 0; w < PayWayCount; ++w)
            if (!p.paid[w].isZero())
                return SalesRefusal{QStringLiteral("折后额为0的单据不能收款，各结算金额都必须为0。"), wayFields[w], true};
    // An amount to round from below 0, such as 50 less a count value of 60, skips this test unless
    // the round-off was typed.
    if (p.roundOffTyped || p.roundedFrom >= Decimal())
        if (const auto refused = RoundOffRefusal(p.roundOff, p.roundedFrom, p.roundOffAutomatic))
            return SalesRefusal{*refused, 26, true};
    // The change is taken off before the comparison: 100 in cash with 20 change against a due
    // amount of 80 counts as 80 received.
    Decimal paid;
    for (Decimal way : p.paid) paid += way;
    if (const auto refused = ReceivedAgainstDue(paid - p.change, p.due)) return refused;
    // The form gives change out of the cash alone; a bill handed over with more is never paid out of
    // another way.
    const Decimal cashOver = std::max(Decimal(), p.paid[PayCash] - p.due);
    // The comparison with the due amount does not catch this case: due 80, card 50, cash 50 and
    // change 20 balance at 80, yet the cash does not exceed the due amount, so cashOver is 0 and
    // the change is refused.
    if (p.change < Decimal() || p.change > cashOver)
        return SalesRefusal{QStringLiteral("找零金额［") + p.change.toString() + QStringLiteral("］不能大于现金超出应收金额的部分［")
                                + cashOver.toString() + QStringLiteral("］"),
                            7, true};
    return std::nullopt;
}

// Expects the received amount already net of change. Only exact equality passes; too little and
// too much differ in text but lead to the same field.
std::optional<SalesRefusal> ReceivedAgainstDue(Decimal got, Decimal due)
{
    if (got < due)
        return SalesRefusal{QStringLiteral("收款金额［") + got.toString() + QStringLiteral("］不能小于应收金额［")
                                + due.toString() + QStringLiteral("］"),
                            16, true};
    if (got > due)
        return SalesRefusal{QStringLiteral("收款金额［") + got.toString() + QStringLiteral("］不能大于应收金额［")
                                + due.toString() + QStringLiteral("］"),
                            16, true};
    return std::nullopt;
}

// Call it before the statement it describes, because a failure is reported under the text set
// last. Replacing the duplicate text along with it keeps one step's wording for a taken key from
// being used for the next.
void SalesPosting::step(const QString& text, const QString& duplicate)
{
    step_ = text;
    duplicate_ = duplicate;
    if (onStep) onStep(text);
}

// Never returns. Callers rely on that: code after a call, or the next case of a switch, is not
// reached.
void SalesPosting::fail(const QString& detail)
{
    // The step, a line break and the detail (empty when the step refused without an error).
    throw PostingFailure{step_ + QStringLiteral("\r\n") + detail};
}

// Returns RunPosting's failure text. The texts handed over are functions, so they read step_ and
// duplicate_ at the moment of the failure and not as they are now.
QString SalesPosting::post(const SalesBill& bill)
{
    step_.clear();
    duplicate_.clear();
    billform::PostingTexts texts;
    // The failure names the step it stopped at, a line break and the detail.
    texts.failureOf = [&](const std::exception& e) {
        // Only a broken unique key in a step that set a duplicate text gets that text; other
        // errors keep their own description.
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString detail = db && db->isUniqueViolation() && !duplicate_.isEmpty() ? duplicate_ : billform::PostingExceptionText(e);
        return step_ + QStringLiteral("\r\n") + detail;
    };
    texts.commitRefused = [&](const QString& detail) { return step_ + QStringLiteral("\r\n") + detail; };
    // True when no transaction is open yet. Otherwise the posting runs inside the caller's
    // transaction, and the step text for the commit is not set, because the commit is not this
    // posting's.
    const bool own = !c_.inTransaction();
    const billform::PostingOutcome out = billform::RunPosting(c_, own, [&](QString& failure) {
        // Cleared inside the body as well, so that a run of it starts without the texts of one
        // before.
        step_.clear();
        duplicate_.clear();
        try {
            run(bill);
        } catch (const PostingFailure& f) {
            // A refusal becomes a text and a false result here. Database errors are not caught at
            // this point; they pass on to RunPosting, which has failureOf for them.
            failure = f.text;
            return false;
        }
        if (own) step(QStringLiteral("提交事务失败！"));
        return true;
    }, texts);
    return out.failure;
}

// The conditions here repeat those in cardEffects() and lines(). Change them together: a counter
// or card that is written without being claimed here falls out of the common lock order, and two
// postings could then block each other.
PostingLocks SalesPosting::locks(const SalesBill& b) const
{
    // Every counter, card, desk and goods row the bill will change, for the one lock order.
    PostingLocks k;
    const QString card = b.cardNo.trimmed();
    k.billTypes << QStringLiteral("收款单");
    const bool credit = !card.isEmpty() && settings_.consumeAddOn && b.cardConsumeAddFlag;
    const bool introducer = settings_.introducerAddOn && !b.introducerNo.trimmed().isEmpty();
    // The payment, the consumption credit and the introducer's credit are all numbered from this
    // one counter, so any of them is reason enough to claim it. The introducer's credit does not
    // depend on the bill having a card.
    if ((!card.isEmpty() && !b.cardPayment.isZero()) || credit || introducer) k.billTypes << QStringLiteral("卡充减单");
    if (!card.isEmpty() && !b.points.isZero()) k.billTypes << QStringLiteral("卡积分单");
    k.cards << card;
    if (introducer) k.cards << b.introducerNo.trimmed();
    for (const SalesLine& line : b.lines) {
        k.goods << line.code.trimmed();
        if (line.byCount && b.cardCountFlag) {
            // Several count lines share one counter, which is listed once; the cards may differ,
            // because at a desk checkout each count line uses its own desk's tag.
            if (!k.billTypes.contains(QStringLiteral("计次充减单"))) k.billTypes << QStringLiteral("计次充减单");
            k.cards << (b.deskKind ? line.source.deskNo : b.cardNo).trimmed();
        }
    }
    k.workstation = b.posNo.trimmed();
    if (closing) k.deskMark = closing->mark;
    return k;
}

// Used by run() and by PostCancelBill(). The caller must have claimed the period and must handle a
// number that is already taken, since nothing is tested here.
void InsertSalesHeader(Connection& c, const SalesBill& b, const QString& end)
{
    // A direction of -1 stores the amounts negative: a return of 100 paid in cash gets FIamt -100
    // and FCashGathering -100. takeBack() depends on it, as it adds earlier returns to the
    // original bill to find what is left.
    const Decimal d = Decimal::fromInt(b.direction);
    const QString word = b.word.trimmed();
    const QString number = b.number.trimmed();
    // The values are bound by position. FFlag is a literal '' in the middle of the list, so the
    // value after the maker belongs to FPosNo. The card's balance, its points total and the
    // discount rate are stored without the direction, as they are states and not movements.
    c.exec(QStringLiteral(
                "INSERT INTO ICSales (FPeriod, FGroup, FNum, FDate, FStorageNo, FClientNo, FIamt, FInIamt, FCashGathering, "
                "FNote, FEmployeeNo, F业务员, F发货人, F收货人, F制单人, FFlag, FPosNo, FCardNo, FCardMoney, FSamt, "
                "FRebateRate, FCardGathering, FGiveChange, FAddMark, FSumMark, FRebateOption, 台号, 开台时间, 结束时间, "
                "免浴资, 抹零, 班次ID, FQDGathering, FJZGathering, FJQGathering, FXYGathering, FCntJE, FPeriod0, FGroup0, "
                "FNum0) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {b.period,
             word,
             number,
             b.date.trimmed(),
             nn(b.storageNo.trimmed()),
             nn(b.clientNo.trimmed()),
             (d * b.amount).toVariant(),
             (d * b.costAmount).toVariant(),
             (d * b.cash).toVariant(),
             nn(b.note),
             nn(b.employeeNo.trimmed()),
             nn(b.employeeName),
             nn(b.sender),
             nn(b.receiver),
             nn(b.maker),
             nn(b.posNo.trimmed()),
             nn(b.cardNo.trimmed()),
             b.cardMoneyShown.value_or(b.cardMoney).toVariant(),
             (d * b.amountBeforeDiscount).toVariant(),
             optionalRate(b.rebateRate),
             (d * b.cardPayment).toVariant(),
             (d * b.change).toVariant(),
             (d * b.points).toVariant(),
             b.cardSumMark.toVariant(),
             b.rebateOption,
             nn(b.deskKind ? b.deskNo : QString()),
             nn(b.deskKind ? b.deskStart : QString()),
             nn(end),
             (d * b.waivedFee).toVariant(),
             (d * b.droppedChange).toVariant(),
             nn(b.shiftId),
             (d * b.freePayment).toVariant(),
             (d * b.onAccount).toVariant(),
             (d * b.voucher).toVariant(),
             (d * b.creditCard).toVariant(),
             (d * b.countValue).toVariant(),
             // The bill a return takes back.
             b.reversedNumber.trimmed().isEmpty() ? 0 : b.reversedPeriod,
             nn(b.reversedWord.trimmed()),
             nn(b.reversedNumber.trimmed())});
}

// The order matters: claims first, then the limits of a return, then the header, its receipts and
// card bills, the lines, and the desks last. An exception from any step leaves the rest undone,
// and the transaction around it decides over what was written.
void SalesPosting::run(const SalesBill& b)
{
    const QString word = b.word.trimmed();
    const QString number = b.number.trimmed();

    step(QStringLiteral("锁定过帐记录失败！"));
    // The period is claimed before the other rows. Its refusal is a complete message, so it is
    // thrown as it is and not placed under the step text.
    if (const QString closed = ClaimPeriod(c_, b.period); !closed.isEmpty()) throw PostingFailure{closed};
    ClaimPostingLocks(c_, locks(b));

    // Must come before the header is inserted. The header names the bill taken back, so takeBack()
    // would otherwise find this return among the earlier ones and count it twice.
    if (!b.reversedNumber.trimmed().isEmpty()) takeBack(b);

    if (!b.reverse) {
        // Every code the bill stores names a row (a reversal books again what was stored).
        QList<CodeToCheck> codes{{CodeKind::Client, b.clientNo.trimmed(), QStringLiteral("没有此会员！")},
                                 {CodeKind::Employee, b.employeeNo.trimmed()},
                                 {CodeKind::Warehouse, b.storageNo.trimmed()}};
        for (const SalesLine& line : b.lines)
            codes << CodeToCheck{CodeKind::Warehouse, line.source.storageNo.trimmed()}
                  << CodeToCheck{CodeKind::Employee, line.source.technicianNo.trimmed()} << CodeToCheck{CodeKind::Employee, line.source.waiterNo.trimmed()};
        if (const QString unknown = RefuseUnknownCodes(c_, codes); !unknown.isEmpty()) {
            // The refusal becomes the step text itself, because it is the whole message; fail()
            // then adds an empty detail.
            step_ = unknown;
            fail();
        }
    }

    // If another posting stored the same number first, this insert breaks the unique key, and the
    // user gets the text that the bill already exists.
    step(QStringLiteral("存入") + b.billName + QStringLiteral("表失败！"), duplicateText(word, number));
    // A preset end time is used as given; otherwise the local time of the posting is taken.
    const QString end = endTime.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                          : endTime;
    InsertSalesHeader(c_, b, end);

    step(QStringLiteral("更新POS设置表失败！"));
    // Keeps the workstation's last bill number. NextCancelBillNo() reads it to count on, so sales
    // and cancellations share one sequence per workstation.
    c_.exec(QStringLiteral("UPDATE MMPos SET FBillNo = ? WHERE FPosNo = ?"), {number, b.posNo.trimmed()});

    receipts(b);
    cardEffects(b);
    lines(b);

    if (b.deskKind && !b.reverse) {
        // The desks as they stood, so that a reverse checkout can put them back.
        step(QStringLiteral("存入结帐台号失败！"));
        int order = 0;
        for (const SalesBillDesk& desk : b.desks) {
            // Skipped before the order is counted on, so the stored order has no gaps: tags "A1",
            // "" and "A3" are stored as 1 and 2.
            if (desk.deskNo.trimmed().isEmpty()) continue;
            c_.exec(QStringLiteral("INSERT INTO ICSalesDesk (FPeriod, FGroup, FNum, FOrder, 台号, 名称, 性别, 属性, 属性2, "
                                   "备注, 开台时间) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {b.period, word, number, ++order, desk.deskNo.trimmed(), desk.name, desk.sex, desk.property,
                     desk.property2, desk.note, desk.startTime});
        }
    }
    // Runs after lines(), which has already put the open lines back; here the desks they belong to
    // are opened again.
    if (b.reverse) restoreDesks(b);
    // The desks are closed in the same transaction, so a desk cannot stay open with its bill
    // stored, nor be closed without one. The callback turns each closing step into the text a
    // failure would show.
    if (closing) CloseSettledDesks(c_, *closing, [this](ClosingStep s) { step(ClosingStepText(s, settings_.deskWord)); });
}

// Books the due amount as a positive receipt, each payment as a negative one and the change as
// positive. Due 80 with cash 100 and change 20 gives 80 - 100 + 20 = 0. An amount on account gets
// no row: due 80 with 50 in cash leaves 30 open for the client.
void SalesPosting::receipts(const SalesBill& b)
{
    const Decimal d = Decimal::fromInt(b.direction);
    const QString card = b.cardNo.trimmed();
    struct Row {
        QString word;
        Decimal amount;
        QString card;
        QString employee;
        QString way;
    };
    // The row for the due amount is written even when it is 0; the others only when they carry an
    // amount.
    QVector<Row> rows{{QStringLiteral("应收"), d * b.amountDue, card, {}, QStringLiteral("：")}};
    if (!b.cash.isZero()) rows.append({QStringLiteral("现金"), -(d * b.cash), card, {}, QStringLiteral("-现金收款：")});
    // The change is a second cash row with the opposite sign and without the card number, so the
    // first cash row shows the money handed over.
    if (!b.change.isZero()) rows.append({QStringLiteral("现金"), d * b.change, {}, {}, QStringLiteral("-找零：")});
    if (!b.cardPayment.isZero())
        rows.append({QStringLiteral("储值卡"), -(d * b.cardPayment), card, {}, QStringLiteral("-卡收款：")});
    if (!b.freePayment.isZero())
        rows.append({QStringLiteral("免单"), -(d * b.freePayment), card, b.freeApprover,
                     QStringLiteral("-(") + b.freeApprover + QStringLiteral(")签单收款：")});
    if (!b.voucher.isZero())
        rows.append({QStringLiteral("现金券"), -(d * b.voucher), card, {}, QStringLiteral("-现金券收款：")});
    if (!b.creditCard.isZero())
        rows.append({QStringLiteral("信用卡"), -(d * b.creditCard), card, {}, QStringLiteral("-信用卡收款：")});

    for (const Row& row : rows) {
        step(QStringLiteral("保存［收款单］表失败！"));
        const QString note = SalesNote(QStringLiteral("("), b, row.way);
        // Every row takes its own number, counted under its word in the receipt counter that
        // locks() claimed.
        numbered(QStringLiteral("收款单"), row.word, [&](int serial, int num) {
            // The receipts name the sales bill by its word and number; its serial stays 0.
            WriteGathering(c_, {serial, b.period, row.word, QString::number(num),
                                LedgerSource{0, b.period, b.word.trimmed(), b.number.trimmed()}, b.date.trimmed(),
                                nn(b.clientNo.trimmed()), nn(row.card), row.amount, note, b.maker, b.shiftId, row.employee});
        });
    }

    step(QStringLiteral("更新客户信息表失败！"));
    // Decided by the flag the bill carries, not by a fresh read, so a client already marked costs
    // no statement.
    if (b.clientFlag.trimmed() == u"N")
        c_.exec(QStringLiteral("UPDATE MMClient SET FFlag = 'Y' WHERE FNo = ?"), {b.clientNo.trimmed()});
    step(QStringLiteral("更新仓库信息表失败！"));
    // The condition on FFlag leaves a warehouse that is already marked untouched, so later bills
    // do not rewrite, and thereby lock, the row they share.
    c_.exec(QStringLiteral("UPDATE MMStorage SET FFlag = 'Y' WHERE FStorageNo = ? AND COALESCE(FFlag, '') <> 'Y'"),
            {b.storageNo.trimmed()});
}

// Takes the next serial and number of a bill type and hands them to `insert`, which writes the
// row. Call step() first: an error of the insert is reported under the current step, while a
// refusal by the counters stands alone.
void SalesPosting::numbered(const QString& billType, const QString& word, const std::function<void(int, int)>& insert)
{
    bool countersRefused = false;
    const QString error = InsertBillHeaderNumbered(c_, billType, word, insert, nullptr, nullptr, &countersRefused);
    if (error.isEmpty()) return;
    // The counters' own refusal is the whole message, with no detail below it.
    if (countersRefused) throw PostingFailure{error + QStringLiteral("\r\n")};
    fail(error);
}

// Writes the card's bill only and changes no balance; billCard() and creditCard() do that later.
// The caller picks the word to match the sign of the amount, 充 for money put on and 减 for money
// taken off.
void SalesPosting::cardBill(const SalesBill& b, const QString& card, const QString& word, Decimal amount,
                            const QString& prefix, Decimal money, Decimal maxMoney)
{
    step(QStringLiteral("保存［卡充减单］表失败！"));
    const QString note = SalesNote(prefix, b, QStringLiteral("："));
    numbered(QStringLiteral("卡充减单"), word, [&](int serial, int num) {
        WriteCardAdd(c_, {.serial = serial,
                          .period = b.period,
                          .word = word,
                          .number = QString::number(num),
                          .date = b.date.trimmed(),
                          .cardNo = card,
                          .limit = maxMoney,
                          .before = money,
                          .change = amount,
                          .note = note,
                          .maker = b.maker});
    });
}

// Writes all card bills first and moves the balances afterwards. For a sale of 200 paid by card
// with a credit of 10, the bills are 减 with -200 and 充 with +10; a return swaps the words and the
// signs.
void SalesPosting::cardEffects(const SalesBill& b)
{
    const QString card = b.cardNo.trimmed();
    const Decimal d = Decimal::fromInt(b.direction);
    const bool sale = b.direction > 0;

    // The card bills first: the payment, the consumption credit, the introducer's credit, the points.
    if (!card.isEmpty() && !b.cardPayment.isZero())
        cardBill(b, card, sale ? QStringLiteral("减") : QStringLiteral("充"), -(d * b.cardPayment), QStringLiteral("("),
                 b.cardMoney, b.cardMaxMoney);
    const bool credit = !card.isEmpty() && settings_.consumeAddOn && b.cardConsumeAddFlag;
    // Signed by the direction, so the bill below and creditCard() further down use the same
    // figure; a return makes it negative.
    const Decimal consumption = d * consumptionCredit(b);
    if (credit)
        cardBill(b, card, sale ? QStringLiteral("充") : QStringLiteral("减"), consumption, QStringLiteral("[消费储值]("),
                 b.cardMoney, b.cardMaxMoney);
    // The introducer's credit bill shows that card's own balance and limit (0 for a number that is
    // no card: its bill is written all the same, and no balance changes).
    const QString introducer = b.introducerNo.trimmed();
    // Worked out from the bill's amount and not from what was paid: 300 at a rate of 0.02 gives 6
    // on a sale and -6 on a return.
    const Decimal introducerCredit = d * (b.amount * settings_.introducerAddRate);
    const bool introduced = settings_.introducerAddOn && !introducer.isEmpty();
    if (introduced) {
        step(QStringLiteral("存入介绍人会员卡表失败！"));
        // Only the balance and limit printed on the bill come from this read. The balance itself
        // is moved by creditCard(), so an unknown number can be read as 0 here.
        const Recordset ic = c_.query(QStringLiteral("SELECT FMoney, FMaxMoney FROM MMCard WHERE FCardNo = ?")
                                          + dialect::forUpdate(c_.engine()),
                                      {introducer});
        cardBill(b, introducer, sale ? QStringLiteral("充") : QStringLiteral("减"), introducerCredit,
                 QStringLiteral("[介绍储值]("), ic.isEmpty() ? Decimal() : ic.decimal(QStringLiteral("FMoney")),
                 ic.isEmpty() ? Decimal() : ic.decimal(QStringLiteral("FMaxMoney")));
    }
    if (!card.isEmpty() && !b.points.isZero()) {
        step(QStringLiteral("保存［卡积分单］表失败！"));
        // The word and the sign of the points go together: 15 points taken back are written as 减
        // with -15.
        const QString word = sale ? QStringLiteral("增") : QStringLiteral("减");
        const QString note = SalesNote(QStringLiteral("("), b, QStringLiteral("："));
        numbered(QStringLiteral("卡积分单"), word, [&](int serial, int num) {
            WriteCardMark(c_, {.serial = serial,
                               .period = b.period,
                               .word = word,
                               .number = QString::number(num),
                               .date = b.date.trimmed(),
                               .cardNo = card,
                               .consume = b.amount,
                               .level = settings_.cardMarkLevel,
                               .points = d * b.points,
                               .note = note,
                               .maker = b.maker});
        });
    }

    // The payment moves before the credit. On a sale, a card holding 195 therefore cannot pay 200
    // with the help of the credit that the same sale earns; on a return, the refund is on the card
    // before the credit is taken back.
    if (!card.isEmpty()) billCard(b, card, d, b.direction);
    if (credit) {
        step(QStringLiteral("存入会员卡表失败！"));
        creditCard(card, consumption, QStringLiteral("消费储值"), true);
    }
    if (introduced) {
        step(QStringLiteral("存入介绍人会员卡表失败！"));
        // Passes false for mustExist, so an introducer's number that is no card does not stop the
        // sale; the credit to the bill's own card does require its card.
        creditCard(introducer, introducerCredit, QStringLiteral("介绍储值"), false);
    }
}

// Returns quietly when the money moved, or when the card is missing and mustExist is false. Other
// outcomes end the posting.
void SalesPosting::creditCard(const QString& card, Decimal amount, const QString& what, bool mustExist)
{
    // A sale's credit to a card; a return takes it back, never further than the card holds.
    const cards::CardMoneyMove move{.cardNo = card, .change = amount, .paidIn = amount, .sold = false};
    const cards::CardMoneyOutcome out = cards::MoveCardMoney(c_, move);
    if (out.moved() || (out.refusal == cards::CardMoneyRefusal::NoCard && !mustExist)) return;
    // Comes up when a return takes back a credit already spent: with 5.00 left and an amount of
    // -10, the message shows 5.00 as the balance and 10.00, with the sign turned, as the amount to
    // take back.
    if (out.refusal == cards::CardMoneyRefusal::Short)
        fail(QStringLiteral("会员卡［") + card + QStringLiteral("］储值金额为：") + out.before.toString(2)
             + QStringLiteral("，扣回") + what + (-amount).toString(2) + QStringLiteral("后将小于零，不能退单！"));
    fail();
}

// Called by lines() for a count line when the bill's card has its count flag. Writes the count
// bill, then moves the item's balance and the card's total, which have to change by the same
// number.
void SalesPosting::countUse(const SalesBill& b, const SalesLine& line)
{
    // The card of a count line: the desk's tag at a desk checkout, the bill's card at the counter.
    const QString card = (b.deskKind ? line.source.deskNo : b.cardNo).trimmed();
    const QString code = line.code.trimmed();
    // A sale of 3 gives -3 and a return of 3 gives +3. A desk's returned line has a negative
    // quantity, so within a sale it puts counts back.
    const Decimal change = -(Decimal::fromInt(b.direction) * line.qty);
    // A quantity of 0 or an empty card number writes no count bill. The two updates below run all
    // the same and fail when they match no row.
    if (!line.qty.isZero() && !card.isEmpty()) {
        step(QStringLiteral("保存［计次充减单］表失败！"));
        const QString word = b.direction < 0 ? QStringLiteral("充") : QStringLiteral("减");
        // Cut by characters, unlike SalesNote(), which passes its limit to LeftBytes.
        const QString note = (QStringLiteral("(") + b.word.trimmed() + QStringLiteral("：")
                              + (b.lines.isEmpty() ? QString() : b.lines.first().name) + QStringLiteral(")  ") + b.note)
                                 .left(30);
        numbered(QStringLiteral("计次充减单"), word, [&](int serial, int num) {
            // A sale's use of counts settles nothing on the count bill: its amounts stay 0.
            WriteCardCntAdd(c_, {.serial = serial,
                                 .period = b.period,
                                 .word = word,
                                 .number = QString::number(num),
                                 .date = b.date.trimmed(),
                                 .cardNo = card,
                                 .incode = code,
                                 .unitPrice = line.price,
                                 .count = change,
                                 .note = note,
                                 .maker = b.maker});
        });
    }
    // The card must hold a count balance of the item, and the card must exist: without the row the
    // step fails with no detail. Counts taken off are checked in the statement that takes them, so
    // two workstations never take the card below none; a row that is short says so.
    const bool taking = change < Decimal();
    // Called when an update did not change exactly one row. It looks for the row again without the
    // balance condition: if the row is there and counts were being taken, the balance was short;
    // otherwise the row is missing and the step text stands alone.
    const auto shortOf = [&](const QString& table, const QString& where, const QVariantList& keys, const QString& shortage) {
        const bool held = variantInteger(c_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where, keys)) > 0;
        fail(taking && held ? shortage : QString());
    };
    // Added only when counts are taken off. With 2 left and a change of -3 the sum is -1, so no
    // row matches and nothing is written; with 3 left it is 0 and passes. %1 stands for the
    // balance column of each update.
    const QString floor = taking ? QStringLiteral(" AND COALESCE(%1, 0) + CAST(? AS NUMERIC(19,4)) >= 0") : QString();
    QVariantList binds{change.toVariant(), card, code};
    // The change is bound a second time for the balance condition, after the keys, because that
    // condition stands at the end of the statement.
    if (taking) binds << change.toVariant();
    step(QStringLiteral("更新计次品项明细表失败！"));
    if (c_.exec(QStringLiteral("UPDATE ICCardCnt SET FQty = COALESCE(FQty, 0) + ? WHERE FCardNo = ? AND FIncode = ?")
                    + floor.arg(QStringLiteral("FQty")),
                binds)
        != 1)
        shortOf(QStringLiteral("ICCardCnt"), QStringLiteral("FCardNo = ? AND FIncode = ?"), {card, code}, cards::CountShortageText(card, code));
    // Drops the item code, as the card's total is found by the card number alone. The binds left
    // are the change, the card and, when taking, the change again.
    binds.removeAt(2);
    step(QStringLiteral("更新计次卡总次数失败！"));
    if (c_.exec(QStringLiteral("UPDATE MMCard SET FCntRemain = COALESCE(FCntRemain, 0) + ? WHERE FCardNo = ?")
                    + floor.arg(QStringLiteral("FCntRemain")),
                binds)
        != 1)
        shortOf(QStringLiteral("MMCard"), QStringLiteral("FCardNo = ?"), {card}, cards::CountShortageText(card));
}

// `visit` is the bill's direction, so a return of 100 takes one visit and 100 of spending off both
// pairs of totals again.
void SalesPosting::billCard(const SalesBill& b, const QString& card, Decimal d, int visit)
{
    // The bill's card: visits, spending and points; then its payment through the card engine, which
    // takes money off only a card in use that may pay, and never below 0, so two workstations paying
    // with one card can never overdraw it; a return pays back to a card that takes stored value.
    step(QStringLiteral("更新会员卡表（MMCard）失败！"));
    QString sql = QStringLiteral("UPDATE MMCard SET FCount = COALESCE(FCount, 0) + ?, FConsume = COALESCE(FConsume, 0) + ?, "
                                 "FTotalCount = COALESCE(FTotalCount, 0) + ?, "
                                 "FTotalConsume = COALESCE(FTotalConsume, 0) + ?");
    QVariantList binds{visit, (d * b.amount).toVariant(), visit, (d * b.amount).toVariant()};
    // Points a return takes off are taken whole: the card's points may go below 0.
    if (!b.points.isZero()) {
        // The column and its value are added together and before the WHERE clause, so the
        // placeholders stay in the order of the binds.
        sql += QStringLiteral(", FSumMark = COALESCE(FSumMark, 0) + ?");
        binds << (d * b.points).toVariant();
    }
    sql += QStringLiteral(" WHERE FCardNo = ?");
    binds << card;
    const QString missing = QStringLiteral("会员卡［") + card + QStringLiteral("］不存在！");
    // Tested before the payment is looked at, so a bill that names a missing card fails even when
    // nothing is paid from it.
    if (c_.exec(sql, binds) != 1) fail(missing);
    if (b.cardPayment.isZero()) return;

    const Decimal change = -(d * b.cardPayment);
    // Decides which rule applies: a payment needs a card in use with the deduction flag, while a
    // refund needs the stored value flag and does not ask for a card in use.
    const bool pays = change < Decimal();
    const cards::CardMoneyOutcome out = cards::MoveCardMoney(
        c_, {.cardNo = card,
             .change = change,
             .inUse = pays,
             .flag = pays ? cards::CardFlag::Deduction : cards::CardFlag::StoredValue});
    // fail() throws, so no case runs into the next. Changed leaves the switch and gets the closing
    // message.
    switch (out.refusal) {
    case cards::CardMoneyRefusal::None: return;
    case cards::CardMoneyRefusal::NoCard: fail(missing);
    case cards::CardMoneyRefusal::NotSold: fail(cards::CardLookupText(cards::CardLookup::NotSold));
    case cards::CardMoneyRefusal::State: fail(cards::SalesCardStateRefusal(out.state));
    case cards::CardMoneyRefusal::Flag: fail(cards::CardPaymentBarredText(pays));
    case cards::CardMoneyRefusal::Short: fail(QStringLiteral("超出会员卡金额！"));
    case cards::CardMoneyRefusal::Changed: break;
    }
    fail(QStringLiteral("会员卡［") + card + QStringLiteral("］已经改变！"));
}

// Handles one line completely before the next: stock, the line's row, the open line of a reversal,
// then the count card. An error in a later line ends the posting, and the rows already written
// depend on the transaction.
void SalesPosting::lines(const SalesBill& b)
{
    const Decimal d = Decimal::fromInt(b.direction);
    const int n = settings_.decimals.amount;
    StockPosting stock(c_, settings_.decimals);
    const QString word = b.word.trimmed();
    const QString number = b.number.trimmed();
    int position = 0;
    for (const SalesLine& line : b.lines) {
        // The position becomes FSerialNum and starts at 1, in the order of the bill's lines.
        ++position;
        const QString code = line.code.trimmed();
        step(QStringLiteral("更新库存商品表失败！"));
        const Recordset goods =
            c_.query(QStringLiteral("SELECT FGoodsPropertyNo FROM ICGoods_Stock WHERE FIncode = ?"), {code});
        if (goods.isEmpty()) {
            // Replaces the step text, since the missing code is the whole message.
            step_ = QStringLiteral("编码不存在！");
            fail();
        }
        const bool stockItem = goods.integer(QStringLiteral("FGoodsPropertyNo")) == 1;
        const Decimal qty = d * line.qty;
        if (stockItem) {
            // A desk line moves its own warehouse; a counter bill moves the one its header names.
            const QString warehouse = (b.deskKind ? line.source.storageNo : b.storageNo).trimmed();
            // Stock moves against the sale: selling 2 gives -2, and a return of 2, where qty is
            // already -2, gives +2.
            const Decimal out = -qty;
            // The goods' value moves by the line's cost times its quantity, rounded once with the
            // value; the line's cost is the average when nothing is left.
            const QString e = stock.post({.incode = code,
                                          .storageNo = warehouse,
                                          .qty = out,
                                          .goodsMark = line.source.goodsMark.trimmed(),
                                          .costPrice = line.cost,
                                          .goodsStep = step_});
            if (!e.isEmpty()) {
                // The stock step's text, and below it the database's (if any).
                const qsizetype at = e.indexOf(QStringLiteral("\r\n"));
                // Without a line break `at` is -1, and left(-1) returns the whole text, so a
                // refusal without a database message is kept complete and gets an empty detail.
                step_ = e.left(at);
                fail(at < 0 ? QString() : e.mid(at + 2));
            }
        } else if (line.source.goodsMark.trimmed() != u"Y") {
            // Goods without stock are not posted to a warehouse, so their mark is set here, unless
            // the line was loaded with the mark already set.
            c_.exec(QStringLiteral("UPDATE ICGoods_Stock SET FFlag = 'Y' WHERE FIncode = ?"), {code});
        }

        step(QStringLiteral("更新销售明细表失败！"), duplicateText(word, number));
        // A free line stores 0 as price, amount and rate, but FSnprcOriginal keeps what the item
        // would have cost.
        const bool free = isFree(line);
        const QString bj = line.byCount && b.cardCountFlag ? QStringLiteral("计次") : QStringLiteral("");
        // Returning 2 pieces priced 50 and sold at 40 stores FQty -2, FSnprc 40, FSnprcOriginal 50
        // and FIamt -80. Prices and cost stay unsigned; quantity, amount, points and staff money
        // carry the direction.
        c_.exec(QStringLiteral("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FIamt, "
                               "FRebateRate, FInprc, FNote, FFlag, FSnprcOriginal, FMark, 台号, FPosNo, FStorageNo, 操作员, "
                               "开始时间, 结束时间, FJSName, FJSMoney, FTP_No, 转单, FFWSName, FFWSMoney, FBJ, 类型, FJSNo, "
                               "FFWSNo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?, ?)"),
                {position,
                 b.period,
                 word,
                 number,
                 code,
                 qty.toVariant(),
                 (free ? Decimal() : line.soldPrice()).toVariant(),
                 (free ? Decimal() : d * SoldAmount(line, n)).toVariant(),
                 free ? Decimal().toVariant() : optionalRate(line.rate),
                 line.cost.toVariant(),
                 lineNote(line),
                 line.price.toVariant(),
                 (d * line.points).toVariant(),
                 nn(b.deskKind ? line.source.deskNo.trimmed() : QString()),
                 nn(line.source.posNo.trimmed()),
                 nn(line.source.storageNo.trimmed()),
                 nn(line.source.operatorName.trimmed()),
                 nn(line.source.startTime.trimmed()),
                 nn(line.source.endTime.trimmed()),
                 nn(line.technician.trimmed()),
                 (d * line.technicianMoney.value_or(Decimal())).toVariant(),
                 nn(line.source.tpNo.trimmed()),
                 nn(line.source.movedTo.trimmed()),
                 nn(line.waiter.trimmed()),
                 (d * line.waiterMoney.value_or(Decimal())).toVariant(),
                 bj,
                 nn(line.source.type.trimmed()),
                 nn(line.source.technicianNo.trimmed()),
                 nn(line.source.waiterNo.trimmed())});

        if (b.reverse) {
            step(QStringLiteral("［反结帐/消费退单］恢复台消费记录失败！"));
            // Turns the sign back: a reversal of 2 has a qty of -2 and reopens a line of 2.
            const Decimal back = -qty;
            // The open line returns at its price before the discount and with the rate -1, so the
            // discount is not carried over as part of the price. It gets a new GUID, since it is a
            // new row and not the one that was settled.
            c_.exec(QStringLiteral("INSERT INTO ICSalesingDetail (FIncode, FQty, FSnprc, FIamt, FRebateRate, FNote, FFlag, "
                                   "FSnprcOriginal, 台号, FPosNo, FStorageNo, 操作员, 开始时间, 结束时间, FJSName, 状态, FTP_No, "
                                   "转单, FFWSName, 标记, 提前退牌ID, FGUID, FBJ, 类型, FJSNo, FFWSNo) VALUES (?, ?, ?, ?, -1, "
                                   "?, '', ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, -1, 0, ?, ?, ?, ?, ?)"),
                    {code, back.toVariant(), (free ? Decimal() : line.price).toVariant(),
                     (free ? Decimal() : Decimal().plusProductRounded(line.price, back, n)).toVariant(), lineNote(line),
                     line.price.toVariant(), nn(line.source.deskNo.trimmed()), nn(line.source.posNo.trimmed()), nn(line.source.storageNo.trimmed()),
                     nn(line.source.operatorName.trimmed()), nn(line.source.startTime.trimmed()), nn(line.source.endTime.trimmed()), nn(line.technician.trimmed()),
                     nn(line.source.tpNo.trimmed()), nn(line.source.movedTo.trimmed()), nn(line.waiter.trimmed()), NewGuidText(), bj,
                     nn(line.source.type.trimmed()), nn(line.source.technicianNo.trimmed()), nn(line.source.waiterNo.trimmed())});
        }
        if (line.byCount && b.cardCountFlag) countUse(b, line);
    }
}

// Opens each desk of the reversed bill again. The desks come from two sources, the bill's lines
// and the desks stored at the checkout, so a desk that had no lines returns as well.
void SalesPosting::restoreDesks(const SalesBill& b)
{
    // The desks of the bill's lines in the order of their first lines; each as the checkout found
    // it (name, sex, properties, note), from the desks stored with the reversed bill.
    QStringList desks;
    for (const SalesLine& line : b.lines) {
        const QString desk = line.source.deskNo.trimmed();
        if (!desk.isEmpty() && !desks.contains(desk, Qt::CaseInsensitive)) desks << desk;
    }
    const Recordset stored = c_.query(QStringLiteral("SELECT 台号, 名称, 性别, 属性, 属性2, 备注, 开台时间 FROM ICSalesDesk "
                                                     "WHERE FPeriod = ? AND FGroup = ? AND FNum = ? ORDER BY FOrder"),
                                      {b.reversedPeriod, b.reversedWord, b.reversedNumber});
    // Keyed in lower case, to match desk numbers as the case-insensitive search of the list does.
    QHash<QString, int> storedRow;
    for (int r = 0; r < stored.rowCount(); ++r) {
        const QString desk = stored.at(r, QStringLiteral("台号")).toString().trimmed();
        storedRow.insert(desk.toLower(), r);
        if (!desks.contains(desk, Qt::CaseInsensitive)) desks << desk;
    }
    QString group = QStringLiteral("");
    // Several desks share one id as their merge mark, so they come back as the group that was
    // settled together; a single desk gets an empty mark.
    if (desks.size() >= 2) group = NewShiftId();  // the same 15 random digits as a shift id
    for (const QString& desk : desks) {
        // If a desk number is in use again, an insert that breaks the unique key reports it with
        // this text, and the reversal fails as a whole.
        step(QStringLiteral("［反结帐/消费退单］恢复台消费记录失败！"), QStringLiteral("顾客号已经存在！"));
        const int r = storedRow.value(desk.toLower(), -1);
        // The fallback is used only for a desk without a stored row; a stored value is taken as it
        // is, even when empty.
        const auto col = [&](const char* name, const char* fallback) {
            return r < 0 ? QString::fromUtf8(fallback) : stored.at(r, QString::fromUtf8(name)).toString();
        };
        QString start = col("开台时间", "");
        // The header holds a start time for the bill's own desk only. Another desk without a
        // stored time gets Null, because its time is not known.
        if (start.isEmpty() && desk.compare(b.deskNo.trimmed(), Qt::CaseInsensitive) == 0) start = b.deskStart;
        c_.exec(QStringLiteral("INSERT INTO MMDesk (台号, 名称, 性别, 属性, 备注, 状态, 开台时间, 结束时间, 并单标识, 开台计时, "
                               "押金, 锁定, FPosNo, 操作员, 班次ID, 提前退牌ID, 属性2, 标记) VALUES (?, ?, ?, ?, ?, '占用', ?, '', "
                               "?, 0, 0, '', ?, ?, ?, 0, ?, -1)"),
                {desk, col("名称", ""), col("性别", "女"), col("属性", ""), col("备注", ""),
                 start.isEmpty() ? QVariant() : QVariant(start), group, b.posNo.trimmed(), b.maker, b.shiftId,
                 col("属性2", "散客")});
    }
}

// Claims the original bill, then refuses a return that takes back more goods or money than is left
// of it. It must run within the posting's transaction, or the claim would not last until the
// return is written.
void SalesPosting::takeBack(const SalesBill& b)
{
    // The bill taken back is claimed after every other row of the lock order, by one conditional
    // UPDATE that finds it not reversed: a reverse checkout marks it in that statement, a return
    // only holds it. Two returns of one bill thus run one after the other, and the second reads
    // what the first took back.
    const QString word = b.word.trimmed();
    const QString number = b.number.trimmed();
    const QVariantList key{b.reversedPeriod, b.reversedWord.trimmed(), b.reversedNumber.trimmed()};
    // COALESCE makes Null and '' both count as not reversed. Since the condition is part of the
    // UPDATE, the test and the claim cannot be separated by another workstation.
    const QString unreversed = QStringLiteral(" WHERE FPeriod = ? AND FGroup = ? AND FNum = ? AND COALESCE(反结帐单号, '') = ''");
    int claimed = 0;
    if (b.reverse) {
        step(QStringLiteral("［反结帐/消费退单］标记原单据失败！"));
        claimed = c_.exec(QStringLiteral("UPDATE ICSales SET 反结帐单号 = ?") + unreversed, QVariantList{word + u'-' + number} + key);
    } else {
        step(QStringLiteral("［退货］锁定原单据失败！"));
        // Sets the column to itself: nothing changes, but the write holds the row until the
        // transaction ends.
        claimed = c_.exec(QStringLiteral("UPDATE ICSales SET 反结帐单号 = 反结帐单号") + unreversed, key);
    }
    if (claimed != 1) {
        // No row can mean two things, so the bill is looked up again without the condition to tell
        // a reversed bill from one that does not exist.
        const bool exists =
            c_.scalar(QStringLiteral("SELECT COUNT(*) FROM ICSales WHERE FPeriod = ? AND FGroup = ? AND FNum = ?"), key).toInt() > 0;
        fail(exists ? QStringLiteral("该单据已经反结帐！") : QStringLiteral("原单据不存在！"));
    }
    // The limits apply when goods and money go back. A reversal with a negative direction passes
    // through them as well, so after a partial return the full quantity can no longer be taken
    // back.
    if (b.direction >= 0) return;

    // Per item: what the bill sold and charged, less what its earlier returns took back and paid
    // back, against this return.
    step(QStringLiteral("［退货］读取原单据明细失败！"));
    struct Left {
        Decimal qty, amount;
    };
    const int n = settings_.decimals.amount;
    QHash<QString, Left> left;
    // Used for the original lines and for those of earlier returns. Returns are stored negative,
    // so adding both gives the remainder: 5 sold and -2 returned leave 3.
    const auto addLines = [&](const Recordset& rows) {
        for (int r = 0; r < rows.rowCount(); ++r) {
            const auto at = [&](const char* column) { return rows.at(r, QString::fromUtf8(column)); };
            Left& l = left[at("FIncode").toString().trimmed().toLower()];
            const Decimal qty = Decimal::fromVariant(at("FQty"));
            l.qty += qty;
            // A discounted line is worth its price, rate and quantity as a return works them out (a
            // bill stored before may hold it at its four-place price times its quantity, a cent
            // apart from what its header charged); any other line its stored amount.
            const QVariant rate = at("FRebateRate");
            // A free line is left out by its type, because its stored rate of 0 would otherwise
            // pass as a discount. The rate -1 means no discount, so such a line counts with its
            // stored amount.
            if (at("类型").toString().trimmed() != u"赠单" && !rate.isNull() && Decimal::fromVariant(rate) >= Decimal()
                && !at("FSnprc").isNull() && !at("FSnprcOriginal").isNull()) {
                SalesLine sold;
                sold.price = Decimal::fromVariant(at("FSnprcOriginal"));
                // Keeps the stored sign, so a line of an earlier return lowers the amount left.
                sold.qty = qty;
                sold.rate = Decimal::fromVariant(rate);
                sold.discountedPrice = Decimal::fromVariant(at("FSnprc"));
                l.amount += SoldAmount(sold, n);
            } else {
                l.amount += Decimal::fromVariant(at("FIamt"));
            }
        }
    };
    addLines(c_.query(QStringLiteral("SELECT FIncode, FQty, FIamt, FSnprc, FSnprcOriginal, FRebateRate, 类型 FROM ICSalesDetail "
                                     "WHERE FPeriod = ? AND FGroup = ? AND FNum = ?"),
                      key));
    const QString earlier = QStringLiteral(" FROM ICSales h WHERE h.FPeriod0 = ? AND h.FGroup0 = ? AND h.FNum0 = ?");
    addLines(c_.query(QStringLiteral("SELECT d.FIncode, d.FQty, d.FIamt, d.FSnprc, d.FSnprcOriginal, d.FRebateRate, d.类型 "
                                     "FROM ICSalesDetail d JOIN ICSales h ON h.FPeriod = d.FPeriod AND h.FGroup = d.FGroup "
                                     "AND h.FNum = d.FNum WHERE h.FPeriod0 = ? AND h.FGroup0 = ? AND h.FNum0 = ?"),
                      key));
    // Summed per item before comparing: with 3 left, two lines of 2 would each pass alone but
    // together make 4 and are refused. `order` keeps the items as they first appear, so the first
    // one over its limit in the bill is reported.
    QHash<QString, Left> taken;
    QStringList order;
    for (const SalesLine& line : b.lines) {
        const QString code = line.code.trimmed().toLower();
        if (!taken.contains(code)) order << code;
        Left& t = taken[code];
        t.qty += line.qty;
        // A free line counts towards the quantity taken back but brings no money back.
        if (!isFree(line)) t.amount += SoldAmount(line, n);
    }
    // Finds the first line with this code, to show the code as the bill spells it and the item's
    // name. The message replaces the step text, and fail() ends the posting.
    const auto refuse = [&](const QString& code, const QString& what, Decimal most) {
        for (const SalesLine& line : b.lines)
            if (line.code.trimmed().toLower() == code) {
                step_ = QStringLiteral("商品［") + line.code.trimmed() + u'-' + line.name + QStringLiteral("］退货") + what
                        + QStringLiteral("超出原单据可退") + what + QStringLiteral("（") + most.toString() + QStringLiteral("）。");
                break;
            }
        fail();
    };
    for (const QString& code : order) {
        // An item the original bill does not have gives 0, so returning any of it is refused.
        // Limiting at 0 also keeps a negative remainder out of the message.
        const Left most{std::max(left.value(code).qty, Decimal()), std::max(left.value(code).amount, Decimal())};
        if (taken.value(code).qty > most.qty) refuse(code, QStringLiteral("数量"), most.qty);
        if (taken.value(code).amount > most.amount) refuse(code, QStringLiteral("金额"), most.amount);
    }

    // Per payment way: what the bill took through it, less what its earlier returns paid back
    // through it, against what this return pays back through it. The cash counts less its change.
    step(QStringLiteral("［退货］读取原单据结算金额失败！"));
    // The entries must stay in the order of `back` below, because both are read with the same
    // index, as are the columns of the two sums.
    static const struct {
        const char* name;
        const char* column;
    } ways[] = {{"现金", "FCashGathering - FGiveChange"},
                {"储值卡", "FCardGathering"},
                {"记帐", "FJZGathering"},
                {"免单", "FQDGathering"},
                {"现金券", "FJQGathering"},
                {"信用卡", "FXYGathering"}};
    QStringList sums;
    for (const auto& w : ways) sums << QStringLiteral("COALESCE(SUM(") + QString::fromUtf8(w.column) + QStringLiteral("), 0)");
    const QString columns = sums.join(QStringLiteral(", "));
    const Recordset took = c_.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ICSales h WHERE h.FPeriod = ? "
                                                                                          "AND h.FGroup = ? AND h.FNum = ?"),
                                    key);
    // Sums without grouping give one row even when nothing matches, and COALESCE turns the missing
    // sums into 0, so row 0 can be read when there is no earlier return.
    const Recordset paidBack = c_.query(QStringLiteral("SELECT ") + columns + earlier, key);
    const Decimal back[] = {b.cash - b.change, b.cardPayment, b.onAccount, b.freePayment, b.voucher, b.creditCard};
    for (int w = 0; w < int(std::size(ways)); ++w) {
        // The earlier returns are negative, so they are added: 100 in cash less 20 change is 80,
        // an earlier refund of 30 leaves 50, and paying back 60 in cash is refused.
        const Decimal most = std::max(Decimal(), Decimal::fromVariant(took.at(0, w)) + Decimal::fromVariant(paidBack.at(0, w)));
        if (back[w] <= most) continue;
        step_ = QStringLiteral("结算方式［") + QString::fromUtf8(ways[w].name) + QStringLiteral("］退款金额超出原单据可退金额（")
                + most.toString() + QStringLiteral("）。");
        fail();
    }
}

namespace {

// The number of a cancellation's zero bill at a workstation: the code of the word 退客, the
// workstation and its last number counted on. Why none can be given is said first, then the step.
QString NextCancelBillNo(Connection& c, const QString& posNo, const QDate& today)
{
    // Always throws, so the lines after a call can rely on the row having been found.
    const auto noNumber = [](const QString& why) {
        throw CancelStepFailure{QStringLiteral("获取“顾客取消登记”单据号失败！"), {}, why};
    };
    QString last, code;
    try {
        const Recordset rs = c.query(QStringLiteral("SELECT FBillNo FROM MMPos WHERE FPosNo = ?"), {posNo});
        if (rs.isEmpty()) noNumber(QStringLiteral("没有找到指定收款机，本机POS编号设置错误！"));
        // The last number of any bill at this workstation, as run() and PostCancelBill() both
        // store theirs there.
        last = rs.text(QStringLiteral("FBillNo"));
        const Recordset word = c.query(QStringLiteral("SELECT FCode FROM MMBillGroup WHERE FBillType = '销货单' AND FGroup = '退客'"));
        if (word.isEmpty()) noNumber(QStringLiteral("“退客”单据字丢失！请联系系统管理员，并建立一个“退客”单据字！"));
        code = word.text(QStringLiteral("FCode"));
    } catch (const DbError& e) {
        noNumber(QStringLiteral("读取POS设置表失败！\r\n") + e.description());
    }
    // With a code "TK" and a workstation "01" the number begins "TK-01-", followed by the sequence
    // that NextSalesSequence works out from the last number and the day.
    return code + QLatin1Char('-') + posNo + QLatin1Char('-') + NextSalesSequence(last, today);
}

} // namespace

// Opens no transaction of its own, so the caller must hold one for the claims to last until the
// desk is removed. A refused period is thrown as a DbError, a missing number or a failed
// workstation update as a CancelStepFailure.
void PostCancelBill(Connection& c, const CancelBill& bill)
{
    // The period row, then the workstation's row (its last bill number) before the desk the
    // cancellation removes, in the one lock order of the postings.
    if (const QString closed = ClaimPeriod(c, bill.period); !closed.isEmpty()) throw DbError(closed);
    PostingLocks locks;
    locks.workstation = bill.posNo.trimmed();
    locks.desks << bill.deskNo.trimmed();
    ClaimPostingLocks(c, locks);
    // Read after the workstation's row is claimed; before it, two cancellations at one workstation
    // could read the same last number.
    const QString number = NextCancelBillNo(c, bill.posNo, bill.at.date());
    // Only what the cancellation knows is filled in; amounts and lines keep the defaults of
    // SalesBill, so no receipt, card or stock posting is needed.
    SalesBill b;
    b.period = bill.period;
    b.word = QStringLiteral("退客");
    b.number = number;
    b.date = bill.at.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    b.storageNo = bill.storageNo;
    b.note = bill.reason;
    b.maker = bill.operatorName;
    b.posNo = bill.posNo;
    b.shiftId = bill.shiftId;
    // Without this, InsertSalesHeader() would store the desk number and its start time as empty.
    b.deskKind = true;
    b.deskNo = bill.deskNo;
    b.deskStart = bill.openTime;
    InsertSalesHeader(c, b, QString());
    // Only the update of the workstation gets its own step text here; an error of the header
    // insert passes through unchanged.
    try {
        c.exec(QStringLiteral("UPDATE MMPos SET FBillNo = ? WHERE FPosNo = ?"), {number, bill.posNo});
    } catch (const DbError& e) {
        throw CancelStepFailure{QStringLiteral("更新POS设置表失败！"), e.description(), {}};
    }
}

// A trial run for its refusals: the number is thrown away, and nothing is written or reserved, so
// the later posting works out its own.
void CheckCancelBillNumber(Connection& c, const WorkContext& at) { NextCancelBillNo(c, at.posNo, QDate::currentDate()); }

void WriteCancelBill(Connection& c, const WorkContext& at, const CancelledDesk& desk)
{
    CancelBill bill;
    bill.period = int(at.period);
    // Taken once, so the date on the bill and the day used for its number agree even around
    // midnight.
    bill.at = QDateTime::currentDateTime();
    bill.storageNo = at.storageNo;
    bill.reason = desk.reason;
    bill.operatorName = at.operatorName;
    bill.posNo = at.posNo;
    bill.shiftId = at.shiftId;
    bill.deskNo = desk.tag;
    bill.openTime = desk.openTime;
    PostCancelBill(c, bill);
}

} // namespace salon

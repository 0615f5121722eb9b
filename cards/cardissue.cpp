#include "cardissue.h"

#include "carddata.h"
#include "cardmoney.h"
#include "ledgerwriters.h"

namespace salon::cards {
namespace {

QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

QStringList CardNoFilterItems(const QString& setting)
{
    const QString s = setting.trimmed();
    if (s.isEmpty()) return {};
    QStringList items;
    for (const QString& part : s.split(u',')) items << part.trimmed();
    return items;
}

QString FormatCardNumber(qint64 value, int cardLength)
{
    const QString digits = QString::number(value);
    return digits.size() >= cardLength ? digits : QString(cardLength - digits.size(), u'0') + digits;
}

bool CardNumberFiltered(const QString& cardNo, const QStringList& items)
{
    for (const QString& item : items)
        if (cardNo.contains(item, Qt::CaseSensitive)) return true;
    return false;
}

qint64 CardNumberValue(const QString& text)
{
    const QString t = text.trimmed();
    int n = 0;
    while (n < t.size() && n < 18 && t[n].isDigit() && t[n].unicode() < 128) ++n;
    return n == 0 ? 0 : t.left(n).toLongLong();
}

QString CardBatchTooLargeText()
{
    return QStringLiteral("一张单据最多初始化") + QString::number(MaxCardBatch) + QStringLiteral("张会员卡！");
}

QStringList CardRangeNumbers(const QString& begin, const QString& end, int cardLength, const QStringList& filterItems,
                             bool* tooLarge)
{
    if (tooLarge) *tooLarge = false;
    if (begin.trimmed().isEmpty() || end.trimmed().isEmpty()) return {};
    const qint64 a = CardNumberValue(begin);
    const qint64 b = CardNumberValue(end);
    if (b < a) return {};
    if (b - a >= MaxCardBatch) {
        if (tooLarge) *tooLarge = true;
        return {};
    }
    QStringList numbers;
    for (qint64 v = a; v <= b; ++v) {
        const QString no = FormatCardNumber(v, cardLength);
        if (!CardNumberFiltered(no, filterItems)) numbers << no;
    }
    return numbers;
}

CardInitOutcome PostCardInit(Connection& c, const CardInitBill& bill, const std::function<void(int, int)>& progress)
{
    CardInitOutcome out;
    bool tooLarge = false;
    const QStringList numbers = CardRangeNumbers(bill.beginNo, bill.endNo, bill.cardLength, bill.filterItems, &tooLarge);
    if (tooLarge) {
        out.message = CardBatchTooLargeText();
        return out;
    }
    const QString emptyPassword = HashCardPassword(QString());
    const BillSaveResult r = RunBillSave(c, bill.period, {QStringLiteral("卡初始单")}, [&](BillSave& save, BillSaveResult& result) {
        const bool billOk = save.numbered(
            QStringLiteral("卡初始单"), bill.word, QStringLiteral("存入卡初始单表失败！"),
            [&](int serial, const QString& number) {
                c.exec(QStringLiteral("INSERT INTO ICCardInit (FSerialNum, FPeriod, FGroup, FNum, FDate, FBeginCardNo, "
                                      "FEndCardNo, FCardTypeNo, FSnprc, FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, "
                                      "FRebateFlag, FDecFlag, FCountFlag, FConsumeAddFlag, FBeginDate, FEndDate, FCount, "
                                      "FNote, F制单人, FFlag) VALUES (?, ?, ?, ?, ?, ?, ?, '', NULL, NULL, 0, FALSE, FALSE, "
                                      "FALSE, FALSE, FALSE, FALSE, ?, NULL, ?, '', ?, '')"),
                       {serial, bill.period, bill.word, number, bill.date, bill.beginNo.trimmed(), bill.endNo.trimmed(),
                        textOrNull(bill.validFrom),
                        bill.count.trimmed().isEmpty() ? QVariant() : QVariant(int(CardNumberValue(bill.count))),
                        bill.maker});
            },
            &result.serial, &result.number);
        if (!billOk) return false;
        // The bill carries no card type; a type given later is marked where the card is sold.
        const QString cardsFailed = QStringLiteral("存入会员卡表失败！");
        int done = 0;
        for (const QString& no : numbers) {
            int inserted = 0;
            // Only a card number that exists already is passed over: any other refusal fails the save.
            if (!save.step(cardsFailed, {}, [&] {
                    inserted = c.exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FPassWord, FMaxMoney, FMoney, "
                                                     "FSumMark, FBeginDate, FEndDate, FCardTypeNo, FSnprc, FInitMoney, "
                                                     "FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
                                                     "FConsumeAddFlag, FNote, FFlag, FCardState) VALUES (?, '', ?, NULL, 0, 0, "
                                                     "?, NULL, '', NULL, NULL, 0, FALSE, FALSE, FALSE, FALSE, FALSE, FALSE, "
                                                     "'', '', ?) ON CONFLICT DO NOTHING"),
                                      {no, emptyPassword, textOrNull(bill.validFrom), CardState::ForSale});
                }))
                return false;
            if (inserted == 1) ++out.created;
            else ++out.skipped;
            ++done;
            if (progress && (done % 200 == 0 || done == numbers.size())) progress(done, int(numbers.size()));
        }
        return true;
    });
    static_cast<BillSaveResult&>(out) = r;
    if (!r.ok) out.created = out.skipped = 0;
    return out;
}

CardSaleOutcome PostCardSale(Connection& c, const CardSaleBill& bill)
{
    CardSaleOutcome out;
    // The numbers of the sale, before anything is written.
    QStringList numbers;
    if (!bill.cardNo.trimmed().isEmpty() && !bill.endCardNo.trimmed().isEmpty()) {
        const qint64 a = CardNumberValue(bill.cardNo), b = CardNumberValue(bill.endCardNo);
        for (qint64 v = a; v <= b && v - a < MaxCardBatch; ++v) {
            const QString x = FormatCardNumber(v, bill.cardLength);
            if (!(bill.no4 && x.contains(u'4'))) numbers << x;
        }
    }
    const bool range = bill.endCardNo.trimmed() != bill.cardNo.trimmed();

    const QStringList counters{QStringLiteral("卡销售单"), QStringLiteral("卡充减单"), QStringLiteral("收款单")};
    const BillSaveResult r = RunBillSave(c, bill.period, counters, [&](BillSave& save, BillSaveResult& result) {
        if (!save.numbered(
                QStringLiteral("卡销售单"), bill.word, QStringLiteral("存入卡销售单表失败！"),
                [&](int serial, const QString& number) {
                    c.exec(QStringLiteral("INSERT INTO ICCardSend (FSerialNum, FPeriod, FGroup, FNum, FAddDate, FCardNo, "
                                          "FEndCardNo, FClientNo, FMoney, FSnprc, FGathering, FUserName, FIntroducerNo, "
                                          "FCount, FFlag, FSumAddMoney, FBeginDate, FEndDate, FCardTypeNo) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?)"),
                           {serial, bill.period, bill.word, number, bill.date, bill.cardNo, bill.endCardNo, bill.memberNo,
                            bill.stored.toVariant(), bill.price.toVariant(), bill.cash.toVariant(), bill.maker,
                            bill.introducerNo, bill.count, bill.cumulative.toVariant(), bill.beginDate, bill.endDate,
                            bill.cardTypeNo});
                },
                &result.serial, &result.number))
            return false;

        if (!save.step(QStringLiteral("存入会员资料表失败！"), {}, [&] {
                const QVariant birthday = textOrNull(bill.birthday);
                if (bill.newMember)
                    c.exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FIntroducerNo, FSex, FTel, FMt, FMember, FFlag, "
                                          "FBirthday) VALUES (?, ?, ?, ?, ?, ?, ?, 'Y', ?)"),
                           {bill.memberNo, bill.memberName, bill.introducerNo, bill.sex, bill.tel, bill.mobile,
                            bill.description, birthday});
                else
                    c.exec(QStringLiteral("UPDATE MMClient SET FName = ?, FSex = ?, FTel = ?, FMt = ?, FMember = ?, FFlag = 'Y', "
                                          "FBirthday = ? WHERE FNo = ?"),
                           {bill.memberName, bill.sex, bill.tel, bill.mobile, bill.description, birthday, bill.memberNo});
            }))
            return false;

        const QString serial0 = QString::number(result.serial);
        const QString number0 = QString::number(result.number);
        for (const QString& x : numbers) {
            Decimal price = bill.price, stored = bill.stored, cash = bill.cash;
            if (range) {
                // In a range every card brings its own price and value, paid in full.
                Recordset row;
                if (LookUpCard(c, x, &row) != CardLookup::NotSold) continue;
                price = cash = row.decimal(QStringLiteral("FSnprc"));
                stored = row.decimal(QStringLiteral("FInitMoney"));
            }
            int activated = 0;
            if (!save.step(QStringLiteral("存入会员卡表失败！"), {}, [&] {
                    // The claim: only a card that still has no member is sold.
                    activated = c.exec(
                        QStringLiteral("UPDATE MMCard SET FClientNo = ?, FCardState = ?, FBeginDate = ?, FEndDate = ?, "
                                       "FCardTypeNo = ?, FNote = ?, FAddFlag = ?, FSumMarkFlag = ?, FRebateFlag = ?, "
                                       "FDecFlag = ?, FCountFlag = ?, FConsumeAddFlag = ? WHERE ")
                            + CardStateRule::saleCondition(),
                        {bill.memberNo, CardState::InUse, bill.beginDate, bill.endDate, bill.cardTypeNo, bill.note,
                         bill.addFlag, bill.sumMarkFlag, bill.rebateFlag, bill.decFlag, bill.countFlag,
                         bill.consumeAddFlag, x});
                }))
                return false;
            if (activated != 1) {
                if (range) continue;
                return save.fail(QStringLiteral("存入会员卡表失败！\r\n") + QStringLiteral("会员卡［") + x
                                 + QStringLiteral("］已经销售或者不存在！"));
            }
            out.sold << x;
            // The card just claimed takes its stored value and what was paid in for it.
            CardMoneyOutcome credited;
            if ((!stored.isZero() || !bill.cumulative.isZero())
                && !MoveCardMoney(save, {.cardNo = x, .change = stored, .paidIn = stored + bill.cumulative, .sold = false},
                                  QStringLiteral("存入会员卡表失败！"), credited))
                return false;

            if (!stored.isZero()
                && !save.numbered(QStringLiteral("卡充减单"), QStringLiteral("充"), QStringLiteral("保存［卡充减单］表失败！"),
                                  [&](int serial, const QString& number) {
                                      WriteCardAdd(c, {.serial = serial,
                                                       .period = bill.period,
                                                       .word = QStringLiteral("充"),
                                                       .number = number,
                                                       .date = bill.date,
                                                       .cardNo = x,
                                                       .change = stored,
                                                       .note = QStringLiteral("卡销售 - 充值"),
                                                       .maker = bill.maker});
                                  }))
                return false;

            auto receipt = [&](const QString& word, Decimal amount, const QString& note) {
                return save.numbered(QStringLiteral("收款单"), word, QStringLiteral("保存［收款单］表失败！"),
                                     [&](int serial, const QString& number) {
                                         WriteGathering(c, {serial, bill.period, word, number,
                                                            LedgerSource{serial0.toInt(), bill.period, bill.word, number0},
                                                            bill.date, bill.memberNo, x, amount, note, bill.maker,
                                                            bill.shiftId});
                                     });
            };
            const QString head = QStringLiteral("销售会员卡［") + bill.cardNo;
            if (!receipt(QStringLiteral("应收"), price, head + QStringLiteral("］，实收金额：") + price.toString())) return false;
            if (!cash.isZero() && !receipt(QStringLiteral("现金"), -cash, head + QStringLiteral("］，现金结算：") + cash.toString()))
                return false;
        }
        return true;
    });
    static_cast<BillSaveResult&>(out) = r;
    if (!r.ok) out.sold.clear();
    return out;
}

} // namespace salon::cards

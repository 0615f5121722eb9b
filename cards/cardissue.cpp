#include "cardissue.h"
#include "memberrow.h"

#include "carddata.h"
#include "cardmoney.h"
#include "ledgerwriters.h"

#include <array>
#include <vector>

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

namespace {

// The filter items as a matching automaton over the ten digits: a state is the longest end of the
// digits read so far that begins an item; a state is dead once an item has occurred. Items holding
// anything but digits never occur in a card number and are left out.
class DigitAutomaton {
public:
    explicit DigitAutomaton(const QStringList& items)
    {
        next_.push_back({});
        next_[0].fill(-1);
        dead_.push_back(false);
        for (const QString& item : items) {
            bool digits = true;
            for (QChar ch : item) digits = digits && ch >= u'0' && ch <= u'9';
            if (!digits) continue;
            int s = 0;
            for (QChar ch : item) {
                const int d = ch.unicode() - u'0';
                if (next_[s][d] < 0) {
                    next_[s][d] = int(next_.size());
                    next_.push_back({});
                    next_.back().fill(-1);
                    dead_.push_back(false);
                }
                s = next_[s][d];
            }
            dead_[s] = true;  // an empty item kills the start itself
        }
        // Breadth first: each state falls back to the longest proper end that is a state too.
        std::vector<int> fallback(next_.size(), 0), queue;
        for (int d = 0; d < 10; ++d) {
            if (next_[0][d] < 0) next_[0][d] = 0;
            else queue.push_back(next_[0][d]);
        }
        for (size_t i = 0; i < queue.size(); ++i) {
            const int s = queue[i];
            dead_[s] = dead_[s] || dead_[fallback[s]];
            for (int d = 0; d < 10; ++d) {
                const int t = next_[s][d];
                if (t < 0) {
                    next_[s][d] = next_[fallback[s]][d];
                } else {
                    fallback[t] = next_[fallback[s]][d];
                    queue.push_back(t);
                }
            }
        }
    }
    int step(int s, int digit) const { return next_[s][digit]; }
    bool dead(int s) const { return dead_[s]; }
    int size() const { return int(next_.size()); }

private:
    std::vector<std::array<int, 10>> next_;
    std::vector<bool> dead_;
};

// Counts the digit strings that the filter keeps, of one length at a time.
class KeptDigitStrings {
public:
    KeptDigitStrings(const DigitAutomaton& a, int longest) : a_(a)
    {
        // free_[n][s]: the strings of n digits read from state s without an item occurring.
        free_.assign(size_t(longest) + 1, std::vector<quint64>(size_t(a.size()), 0));
        for (int s = 0; s < a.size(); ++s) free_[0][size_t(s)] = a.dead(s) ? 0 : 1;
        for (int n = 1; n <= longest; ++n)
            for (int s = 0; s < a.size(); ++s) {
                if (a.dead(s)) continue;
                quint64 sum = 0;
                for (int d = 0; d < 10; ++d) sum = saturated(sum, free_[size_t(n - 1)][size_t(a.step(s, d))]);
                free_[size_t(n)][size_t(s)] = sum;
            }
    }
    // Kept strings as long as `upper` and not above it; the first digit from `lowestFirst` on.
    quint64 upTo(const QString& upper, int lowestFirst) const
    {
        quint64 count = 0;
        int s = 0;
        for (int i = 0; i < upper.size(); ++i) {
            const int top = upper[i].unicode() - u'0';
            for (int d = i == 0 ? lowestFirst : 0; d < top; ++d)
                count = saturated(count, free_[size_t(upper.size() - 1 - i)][size_t(a_.step(s, d))]);
            if (i == 0 && top < lowestFirst) return count;
            s = a_.step(s, top);
            if (a_.dead(s)) return count;
        }
        return saturated(count, 1);
    }

private:
    static quint64 saturated(quint64 a, quint64 b) { return a > ~quint64(0) - b ? ~quint64(0) : a + b; }
    const DigitAutomaton& a_;
    std::vector<std::vector<quint64>> free_;
};

// The kept numbers from 0 to x.
qint64 keptUpTo(qint64 x, int cardLength, const DigitAutomaton& a)
{
    if (x < 0) return 0;
    const int width = std::max(cardLength, 1);
    const QString digits = QString::number(x);
    const KeptDigitStrings kept(a, std::max(width, int(digits.size())));
    // The numbers below 10^width are written with exactly `width` digits, zeros in front.
    quint64 count = kept.upTo(digits.size() <= width ? FormatCardNumber(x, width) : QString(width, u'9'), 0);
    // Longer numbers are written as they are, the first digit not 0.
    for (int n = width + 1; n <= digits.size(); ++n)
        count += kept.upTo(n < digits.size() ? QString(n, u'9') : digits, 1);
    return qint64(count);
}

} // namespace

qint64 CardRangeCount(const QString& begin, const QString& end, int cardLength, const QStringList& filterItems)
{
    if (begin.trimmed().isEmpty() || end.trimmed().isEmpty()) return 0;
    const qint64 a = CardNumberValue(begin), b = CardNumberValue(end);
    if (b < a) return 0;
    const DigitAutomaton automaton(filterItems);
    return keptUpTo(b, cardLength, automaton) - keptUpTo(a - 1, cardLength, automaton);
}

QStringList SaleFilterItems(bool no4)
{
    return no4 ? QStringList{QStringLiteral("4")} : QStringList{};
}

bool ForEachCardNumber(const QString& begin, const QString& end, int cardLength, const QStringList& filterItems,
                       const std::function<bool(const QString&)>& take)
{
    if (begin.trimmed().isEmpty() || end.trimmed().isEmpty()) return true;
    const qint64 a = CardNumberValue(begin), b = CardNumberValue(end);
    for (qint64 v = a; v <= b; ++v) {
        const QString no = FormatCardNumber(v, cardLength);
        if (!CardNumberFiltered(no, filterItems) && !take(no)) return false;
        if (v == b) break;  // the largest value has no next one
    }
    return true;
}

CardInitOutcome PostCardInit(Connection& c, const CardInitBill& bill, const std::function<void(qint64, qint64)>& progress)
{
    CardInitOutcome out;
    const qint64 total = progress ? CardRangeCount(bill.beginNo, bill.endNo, bill.cardLength, bill.filterItems) : 0;
    const QString emptyPassword = HashCardPassword(QString());
    const billform::BillSaveResult r = billform::RunBillSave(c, bill.period, {QStringLiteral("卡初始单")}, [&](billform::BillSave& save, billform::BillSaveResult& result) {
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
                        bill.count.trimmed().isEmpty() ? QVariant() : QVariant(CardNumberValue(bill.count)),
                        bill.maker});
            },
            &result.serial, &result.number);
        if (!billOk) return false;
        // The bill carries no card type, so no card type is marked as referenced by it.
        const QString cardsFailed = QStringLiteral("存入会员卡表失败！");
        const QString insert = QStringLiteral(
            "INSERT INTO MMCard (FCardNo, FClientNo, FPassWord, FMaxMoney, FMoney, FSumMark, FBeginDate, FEndDate, "
            "FCardTypeNo, FSnprc, FInitMoney, FCntRemain, FAddFlag, FSumMarkFlag, FRebateFlag, FDecFlag, FCountFlag, "
            "FConsumeAddFlag, FNote, FFlag, FCardState) VALUES (?, '', ?, NULL, 0, 0, ?, NULL, '', NULL, NULL, 0, FALSE, "
            "FALSE, FALSE, FALSE, FALSE, FALSE, '', '', ?) ON CONFLICT DO NOTHING");
        const QVariant validFrom = textOrNull(bill.validFrom);
        qint64 done = 0;
        // The numbers are made one at a time as they are inserted: a range of any size holds no list.
        return ForEachCardNumber(bill.beginNo, bill.endNo, bill.cardLength, bill.filterItems, [&](const QString& no) {
            int inserted = 0;
            // Only a card number that exists already is passed over: any other refusal fails the save.
            if (!save.step(cardsFailed, {}, [&] { inserted = c.exec(insert, {no, emptyPassword, validFrom, CardState::ForSale}); }))
                return false;
            if (inserted == 1) ++out.created;
            else ++out.skipped;
            ++done;
            if (progress && (done % 200 == 0 || done == total)) progress(done, total);
            return true;
        });
    });
    static_cast<billform::BillSaveResult&>(out) = r;
    if (!r.ok) out.created = out.skipped = 0;
    return out;
}

CardSaleOutcome PostCardSale(Connection& c, const CardSaleBill& bill)
{
    CardSaleOutcome out;
    const bool range = bill.endCardNo.trimmed() != bill.cardNo.trimmed();

    const QStringList counters{QStringLiteral("卡销售单"), QStringLiteral("卡充减单"), QStringLiteral("收款单")};
    const billform::BillSaveResult r = billform::RunBillSave(c, bill.period, counters, [&](billform::BillSave& save, billform::BillSaveResult& result) {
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
                WriteMemberRow(c,
                               {bill.memberNo, bill.memberName, bill.introducerNo, bill.sex, bill.tel, bill.mobile,
                                bill.description, bill.birthday, std::nullopt},
                               bill.newMember);
            }))
            return false;

        const QString serial0 = QString::number(result.serial);
        const QString number0 = QString::number(result.number);
        // The numbers of the sale are made one at a time as the cards are sold: a range of any size
        // holds no list.
        return ForEachCardNumber(bill.cardNo, bill.endCardNo, bill.cardLength, SaleFilterItems(bill.no4), [&](const QString& x) {
            Decimal price = bill.price, stored = bill.stored, cash = bill.cash;
            if (range) {
                // In a range every card brings its own price and value, paid in full.
                Recordset row;
                if (LookUpCard(c, x, &row) != CardLookup::NotSold) return true;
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
                if (range) return true;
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
            return cash.isZero() || receipt(QStringLiteral("现金"), -cash, head + QStringLiteral("］，现金结算：") + cash.toString());
        });
    });
    static_cast<billform::BillSaveResult&>(out) = r;
    if (!r.ok) out.sold.clear();
    return out;
}

} // namespace salon::cards

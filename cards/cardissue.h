#pragma once
// Card issuing rules: the card initialisation bill, which creates a batch of cards for sale, and
// the card sale, which activates a card for a member and books its stored value, price and cash.
// Both save in one transaction through BillSave and are called by their bill forms and by tests.
#include "billformsave.h"
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace salon::cards {

// The card-number filter of setting FCard4Flag as the initialisation reads it: the trimmed setting
// cut at every ",", each part trimmed and kept (empty parts too); no items for an empty setting.
QStringList CardNoFilterItems(const QString& setting);
// The number written with at least cardLength digits, zeros in front.
QString FormatCardNumber(qint64 value, int cardLength);
// True when any item occurs in the number (an empty item occurs in every number).
bool CardNumberFiltered(const QString& cardNo, const QStringList& items);
// The leading whole number of a card-number text (0 when none).
qint64 CardNumberValue(const QString& text);
// How many numbers of a range the filter keeps: the count a walk over the range gives, worked out
// digit by digit so that a range of any size counts at once. An end below the begin, or an empty
// begin or end, gives 0.
qint64 CardRangeCount(const QString& begin, const QString& end, int cardLength, const QStringList& filterItems);
// The card sale's filter: the digit 4 when setting FCard4Flag reads "不许有4", else none.
QStringList SaleFilterItems(bool no4);
// Hands each number of a range that the filter keeps to `take`, in ascending order, one at a time
// (the range is never held whole); stops early when `take` answers false, and then answers false.
bool ForEachCardNumber(const QString& begin, const QString& end, int cardLength, const QStringList& filterItems,
                       const std::function<bool(const QString& cardNo)>& take);

struct CardInitBill {
    int period = 0;
    QString word = QStringLiteral("初始");
    QString date;       // bill date yyyy-mm-dd
    QString beginNo;    // as entered
    QString endNo;
    QString count;      // the count box ("" stores NULL)
    QString validFrom;  // the day the bill was started
    QString maker;
    int cardLength = 0;
    QStringList filterItems;
};

struct CardInitOutcome : billform::BillSaveResult {
    qint64 created = 0;  // cards inserted
    qint64 skipped = 0;  // numbers of the range that were cards already
};

// Saves the initialisation bill and creates its cards (state 待售, empty member and password, no
// type). Numbers the filter forbids are skipped; numbers that are cards already are skipped; a bill
// whose range gives no card is saved all the same. The range has no bound: its numbers are made and
// inserted one by one inside the one transaction. progress(done, total) is called now and then while
// the cards are created (total: the numbers the filter keeps).
CardInitOutcome PostCardInit(Connection& c, const CardInitBill& bill,
                             const std::function<void(qint64 done, qint64 total)>& progress = {});

struct CardSaleBill {
    int period = 0;
    QString word = QStringLiteral("销");
    QString date;
    QString cardNo;     // the card number box (padded by the form)
    QString endCardNo;  // the end card number (equal to cardNo for one card)
    QString cardTypeNo;
    QString beginDate, endDate;
    QString note;
    QString introducerNo;
    QString memberNo, memberName, birthday, sex, tel, mobile, description;
    bool newMember = true;
    Decimal price;       // P
    Decimal stored;      // S
    Decimal cumulative;  // C
    Decimal cash;        // K
    int count = 0;       // N
    QString maker;
    QString shiftId;
    // 储值, 积分, 折扣, 减值, 计次, 消费储值
    bool addFlag = false, sumMarkFlag = false, rebateFlag = false, decFlag = false, countFlag = false,
         consumeAddFlag = false;
    int cardLength = 0;
    bool no4 = false;  // setting FCard4Flag reads "不许有4"
};

struct CardSaleOutcome : billform::BillSaveResult {
    QStringList sold;  // the cards activated
};

// Posts a card sale: the bill row, the member (inserted or updated), each card activated by one
// conditional update that succeeds only while the card has no member, its top-up and receipt rows.
// Numbers of a range that are missing or sold, and numbers the 4-rule forbids (a single card too),
// are skipped: with none left the bill and the member rows are committed alone. A single card that
// another workstation sold meanwhile fails the save and nothing is kept.
CardSaleOutcome PostCardSale(Connection& c, const CardSaleBill& bill);

} // namespace salon::cards

#pragma once
// The card value bills and their postings: stored-value top-up and deduction (卡充减单, table
// ICCardAdd), count-card top-up and deduction (计次充减单, ICCardCntAdd with the balance per card and
// item in ICCardCnt) and points adjustment (卡积分单, ICCardMark). Each posting runs in one
// transaction through BillSave: the bill row, the card's balances in MMCard and, for the money bills,
// the receipt rows of CAGathering.
//
// A card's stored value moves through MoveCardMoney (cardmoney.h), never below what the card may
// hold; its counts and points by adding the signed value in the UPDATE itself. The card's checks are
// made when it is read into the bill, not again at the save: a card stopped since still takes the
// bill, and one removed since leaves the bill stored without a balance change.
#include "billformsave.h"
#include "db.h"
#include "decimal.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace salon::cards {

// The settlement ways of a count-card bill, in the order of its list.
const QStringList& SettlementWays();

// Which bill reads a card: each checks its own flag of the card's type.
enum class CardValueKind { StoredValue, Count, Points };

// Checks a card for a card value bill; "" when it may be used, else the message to show. `card`
// receives the row of the view Card when given. The stored-value and count bills take sold cards
// whatever their state; the points bill refuses any state but 使用. The stored-value flag FAddFlag governs
// top-up and deduction alike (FDecFlag is a discount-type flag that no card value bill consults).
QString CheckCardForValueBill(Connection& c, const QString& cardNo, CardValueKind kind, Recordset* card = nullptr,
                              bool typeChecked = true);

// The refusals of a sale that takes more counts (of the item, when given) or points off a card than
// it holds.
QString CountShortageText(const QString& cardNo, const QString& incode = {});
QString PointsShortageText(const QString& cardNo);

// What stays on the member's account when `received` of `due` was paid: due − |received| as "0.00"
// when above 0, else "".
QString OnAccountText(Decimal received, Decimal due);

// ---- Stored value ------------------------------------------------------------------------------

struct StoredValueBill {
    int period = 0;
    QString word;        // "充" or "减"
    QString date;        // yyyy-mm-dd
    QString cardNo;
    Decimal credited;    // put on (or taken off) the card, unsigned
    QString creditedText;  // the credited amount as its box shows it, for the receipt notes
    Decimal paid;        // paid by (or paid back to) the customer, unsigned
    Decimal cash;        // the cash part of paid, unsigned
    QString note;
    QString maker;
    QString shiftId;
};

// Takes `amount` (above 0) off a stored-value card within its balance, inside the caller's save
// (MoveCardMoney: a card in use, sold, that takes stored value, never below 0). `before` receives
// the balance the debit started from and `limit` the card's FMaxMoney, both as the move found them.
// A refusal records `failure`, CR LF and "会员卡储值金额为：<balance>, 不能透支！" (or the card's
// own refusal).
bool DebitStoredValue(billform::BillSave& save, const QString& cardNo, Decimal amount, const QString& failure, Decimal& before,
                      QVariant& limit);

// Posts a stored-value bill; the serial and number of the ICCardAdd row come back.
billform::BillSaveResult PostStoredValueBill(Connection& c, const StoredValueBill& bill);

// The top-up rebate. Rule "自动计算": the percent comes from the formula (its error refuses the
// bill), never below lowSet, "" formula giving 100; credited = paid × (200 − percent) / 100 rounded
// to `decimals`. Other rules: the percent shown is paid / credited (rounded to `decimals`) × 100,
// and nothing when credited is 0.
struct Rebate {
    QString error;                  // a percent above 200 (a negative credit); "" otherwise
    std::optional<Decimal> percent; // none: the percent box is empty
    Decimal credited;
};
using FormulaVariables = std::function<void(QString& name, QString& value)>;
Rebate ComputeRebate(const QString& rule, const QString& formula, Decimal lowSet, Decimal paid, Decimal credited,
                     int decimals, const FormulaVariables& variables);

// ---- Count card ---------------------------------------------------------------------------------

struct CountBill {
    int period = 0;
    QString word;        // "充" or "减"
    QString date;
    QString cardNo;
    QString memberNo;
    QString incode;
    Decimal unitPrice;   // the item's price of one count
    Decimal count;       // unsigned
    Decimal due;         // unsigned
    Decimal received;    // unsigned, by `way`
    QString way;         // one of SettlementWays()
    QString note;
    QString maker;
    QString shiftId;
    int decimalsQty = 2;
    int decimalsAmount = 2;
    int decimalsPrice = 2;
};

billform::BillSaveResult PostCountBill(Connection& c, const CountBill& bill);

// ---- Points -------------------------------------------------------------------------------------

struct PointsBill {
    int period = 0;
    QString word;        // "增" or "减"
    QString date;
    QString cardNo;
    Decimal consume;     // the consumption the points were reckoned from ("增" only), unsigned
    Decimal points;      // unsigned
    QString note;
    QString maker;
};

billform::BillSaveResult PostPointsBill(Connection& c, const PointsBill& bill);

// The largest whole number of points not above `points` (12.9 gives 12, -2.5 gives -3).
Decimal WholePoints(Decimal points);

// The points of a consumption by the points formula: a formula naming [应收金额] gives the points
// themselves, any other gives points per unit of money; `wholePoints` rounds down. An evaluation
// error is not looked at: the number at the start of the result counts.
Decimal ComputePoints(const QString& formula, Decimal consume, bool wholePoints, const FormulaVariables& variables);

} // namespace salon::cards

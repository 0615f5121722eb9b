#pragma once
// What the front-desk board reads: the desks of a tab, one desk's row, the tags of a group, the
// head counts of the shift and the open lines of a tag with their prices and total. Plain reads on a
// caller's connection, shared by the board window and the benchmark.
#include "db.h"
#include "decimal.h"
#include "timedbilling.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace salon {

// The filter words of the board's fixed tabs; any other word is a desk property.
inline const QString kTabAll = QStringLiteral("%全部%");
inline const QString kTabWomen = QStringLiteral("%女宾%");
inline const QString kTabMen = QStringLiteral("%男宾%");

struct BoardDesk {
    QString tag, name, state, property, openTime, lock, note, sex;
    Decimal deposit;
};

// The desks of a tab in 台号 order, whatever their state.
QVector<BoardDesk> ReadBoardDesks(Connection& c, const QString& filterWord);

// One desk's row as the information panel shows it.
struct DeskInfo {
    QString tag, kind, name, state, lock, openTime, note, sex, group;
};
std::optional<DeskInfo> ReadDeskInfo(Connection& c, const QString& tag);

// The tags of a group in property order, then 台号, with their states.
struct TeamMember {
    QString tag, state;
};
QVector<TeamMember> ReadTeam(Connection& c, const QString& groupMark);

// Guests on the board, arrivals and settlements of the shift.
struct HeadCounts {
    qint64 onBoard = 0, arrivals = 0, settlements = 0;
};
HeadCounts ReadHeadCounts(Connection& c, const QString& shiftId);

// ---- The consumption list of a tag ----

// The columns of the line grid, in order.
enum DetailColumn {
    ColTag = 0, ColIncode, ColName, ColUnit, ColQty, ColPrice, ColAmount, ColRebate, ColKind, ColTechnician, ColWaiter,
    ColStart, ColEnd, ColState, ColMovedTo, ColOperator, ColStorage, ColCountCard, ColNote, ColHouse, ColTechnicianNo,
    ColWaiterNo, ColGuid, ColTimed, ColClockMinutes, ColFiller, DetailColumnCount
};

struct DetailColumnDef {
    QString title;
    QString source;  // column of SalesingDetail; empty for the filler
    QString format;  // its width as text; a leading "^" centres, ">" aligns right; empty: hidden
};
// The column table; the first column is as wide as the card numbers (setting FCardLen).
QVector<DetailColumnDef> DetailColumns(const QString& deskWord, int cardLength);

// The number formats of the board: "0." and `decimals` zeros (at most four), then up to two more
// places.
QString FormatBoardNumber(Decimal value, int decimals);

struct DetailFormats {
    int price = 2, qty = 2, amount = 2;
    TimedBillingRules timed;  // how a running timed service's last unit is charged
};

// The open lines of a tag (its own lines not moved away and the lines moved onto it) as grid
// cells, with running timed services priced up to `now` and the total of the open lines.
struct TagLines {
    QVector<QStringList> rows;
    Decimal total;
    // Not empty when the pricing stopped at a line (a running timed line whose start is no date
    // and time): why. The rows before it are priced; it and the rows after it are as read.
    QString pricingFailure;
};
// `step`, when given, names the stage under way ("打开消费明细表失败！" while the lines are read,
// "读取消费明细表失败！" while they are priced) and is emptied at the end; a pricing failure leaves it
// on the pricing's stage. A failure to read throws.
TagLines ReadTagLines(Connection& c, const QString& tag, const DetailFormats& formats, const QDateTime& now,
                      QString* step = nullptr);

// The pricing of read lines: exposed for the tests of the timing and the totals.
struct RawLine {
    QString state, kind, unit, start, end;
    Decimal price, qty, amount, clockMinutes;
    bool timed = false;
};
struct PricedLine {
    Decimal qty, amount;
    bool running = false;  // a timed service still under way
    bool counted = false;  // part of the total
};
PricedLine PriceLine(const RawLine& line, const QDateTime& now, const TimedBillingRules& rules);  // may throw as above
// Why a line's start cannot be timed: its text is no date and time.
QString NotADateTimeText(const QString& start);

} // namespace salon

/*
 * Reads what the desk board shows and prices the open lines of a tag. The desk, group and head
 * count readers are single passes from query to plain structs. ReadTagLines does more: it selects
 * the columns in the order DetailColumns gives, keeps each row both as grid text and as a RawLine,
 * then runs PriceLine over the raw lines and writes formatted numbers back into the same rows
 * while adding up the total. The connection belongs to the caller, and nothing is written to the
 * database.
 */
#include "deskboard.h"

#include "headcount.h"

#include "deskhold.h"
#include "isodate.h"
#include "timedbilling.h"

#include <algorithm>
#include <stdexcept>

namespace salon {

namespace {

// Gives the WHERE text and appends to binds only when that text holds a placeholder, so the two
// must be passed to the query together. The fixed tab words become constant conditions; any other
// word is bound as a desk property.
QString filterCondition(const QString& filterWord, QVariantList& binds)
{
    const QString word = filterWord.trimmed();
    if (word == kTabAll) return QStringLiteral("1 = 1");
    if (word == kTabWomen) return QStringLiteral("性别 = '女'");
    if (word == kTabMen) return QStringLiteral("性别 = '男'");
    binds << word;
    return QStringLiteral("属性 = ?");
}

// Builds the select list from the column table, so that a result column's index equals its
// DetailColumn value. The filler becomes a literal '' to keep the last index readable. The empty
// arguments do no harm, as they affect only titles and widths, and the list is built once.
QString detailSelectList()
{
    static const QString list = [] {
        QStringList parts;
        for (const DetailColumnDef& col : DetailColumns(QString(), 0))
            parts << (col.source.isEmpty() ? QStringLiteral("''") : col.source);
        return parts.join(QStringLiteral(", "));
    }();
    return list;
}

// NULL becomes empty text, and a boolean is spelt "True" or "False", where QVariant's own text
// would be in lower case.
QString cellText(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

} // namespace

QVector<BoardDesk> ReadBoardDesks(Connection& c, const QString& filterWord)
{
    QVariantList binds;
    const QString where = filterCondition(filterWord, binds);
    const Recordset r = c.query(QStringLiteral("SELECT 台号, 名称, 状态, 属性, 开台时间, 押金, 锁定, 备注, 性别 FROM Desk WHERE ") + where +
                                    QStringLiteral(" ORDER BY 台号"),
                                binds);
    QVector<BoardDesk> desks;
    desks.reserve(r.rowCount());
    // The column positions are looked up once, ahead of the loop, instead of by name for every
    // row.
    const int cTag = r.columnIndex(QStringLiteral("台号")), cName = r.columnIndex(QStringLiteral("名称")),
              cState = r.columnIndex(QStringLiteral("状态")), cProperty = r.columnIndex(QStringLiteral("属性")),
              cOpen = r.columnIndex(QStringLiteral("开台时间")), cDeposit = r.columnIndex(QStringLiteral("押金")),
              cLock = r.columnIndex(QStringLiteral("锁定")), cNote = r.columnIndex(QStringLiteral("备注")),
              cSex = r.columnIndex(QStringLiteral("性别"));
    for (int i = 0; i < r.rowCount(); ++i) {
        BoardDesk d;
        d.tag = r.at(i, cTag).toString();
        d.name = r.at(i, cName).toString();
        d.state = r.at(i, cState).toString();
        d.property = r.at(i, cProperty).toString();
        d.openTime = r.at(i, cOpen).toString();
        d.deposit = Decimal::fromVariant(r.at(i, cDeposit));
        d.lock = r.at(i, cLock).toString();
        d.note = r.at(i, cNote).toString();
        d.sex = r.at(i, cSex).toString();
        desks.append(d);
    }
    return desks;
}

std::optional<DeskInfo> ReadDeskInfo(Connection& c, const QString& tag)
{
    const Recordset r = c.query(QStringLiteral("SELECT 台号, 属性2, 名称, 状态, 锁定, 开台时间, 备注, 性别, 并单标识 FROM MMDesk WHERE 台号 = ?"),
                                {tag});
    if (r.isEmpty()) return std::nullopt;
    DeskInfo d;
    d.tag = r.text(QStringLiteral("台号"));
    d.kind = r.text(QStringLiteral("属性2"));
    d.name = r.text(QStringLiteral("名称"));
    d.state = r.text(QStringLiteral("状态"));
    d.lock = r.text(QStringLiteral("锁定"));
    d.openTime = r.text(QStringLiteral("开台时间"));
    d.note = r.text(QStringLiteral("备注"));
    d.sex = r.text(QStringLiteral("性别"));
    d.group = r.text(QStringLiteral("并单标识"));
    return d;
}

QVector<TeamMember> ReadTeam(Connection& c, const QString& groupMark)
{
    QVector<TeamMember> team;
    const QString group = groupMark.trimmed();
    // An empty mark means no group. Without this return the query would gather the desks whose
    // mark is empty and present them as one team.
    if (group.isEmpty()) return team;
    const Recordset r = c.query(QStringLiteral("SELECT 台号, 状态 FROM Desk WHERE 并单标识 = ? ORDER BY FSN, 台号"), {group});
    for (int i = 0; i < r.rowCount(); ++i)
        team.append({r.at(i, 0).toString(), r.at(i, 1).toString()});
    return team;
}

// The board count takes in all rows of MMDesk whatever the shift; only arrivals and settlements
// depend on shiftId.
HeadCounts ReadHeadCounts(Connection& c, const QString& shiftId)
{
    HeadCounts h;
    h.onBoard = c.scalar(QStringLiteral("SELECT COUNT(台号) FROM MMDesk")).toLongLong();
    const ShiftHeads shift = CountShiftHeads(c, shiftId);
    h.arrivals = shift.arrivals;
    h.settlements = shift.settlements;
    return h;
}

// The rows must stand in the order of the DetailColumn enum, because ReadTagLines addresses cells
// by those values: a new column goes into both at the same place.
QVector<DetailColumnDef> DetailColumns(const QString& deskWord, int cardLength)
{
    // A card length of 10 adds 4 blanks to the first column's width text; 6 or less adds none.
    const QString pad(std::max(0, cardLength - 6), u' ');
    return {
        {deskWord + QStringLiteral("号"), QStringLiteral("台号"), deskWord + QStringLiteral("号") + pad},
        {QStringLiteral("编码"), QStringLiteral("FIncode"), QStringLiteral("编码  ")},
        {QStringLiteral("品项名称"), QStringLiteral("FName"), QStringLiteral("品项名称    ")},
        {QStringLiteral("单位"), QStringLiteral("FUnit"), QStringLiteral("^单位")},
        {QStringLiteral("数量"), QStringLiteral("FQty"), QStringLiteral(">数量   ")},
        {QStringLiteral("单价"), QStringLiteral("FSnprc"), QStringLiteral(">单价    ")},
        {QStringLiteral("金额"), QStringLiteral("FIamt"), QStringLiteral(">金额      ")},
        {QStringLiteral("折扣"), QStringLiteral("FRebateRate"), QStringLiteral(">折扣")},
        {QStringLiteral("类型"), QStringLiteral("类型"), QStringLiteral("类型")},
        {QStringLiteral("技师"), QStringLiteral("FJSName"), QStringLiteral("^技师  ")},
        {QStringLiteral("服务生"), QStringLiteral("FFWSName"), QStringLiteral("服务生")},
        {QStringLiteral("消费时间"), QStringLiteral("开始时间"), QStringLiteral("消费时间        ")},
        {QStringLiteral("结束时间"), QStringLiteral("结束时间"), {}},
        {QStringLiteral("状态"), QStringLiteral("状态"), QStringLiteral("状态")},
        {QStringLiteral("转单"), QStringLiteral("转单"), {}},
        {QStringLiteral("操作员"), QStringLiteral("操作员"), QStringLiteral("操作员")},
        {QStringLiteral("加单部门"), QStringLiteral("FStorageName"), {}},
        {QStringLiteral("标记"), QStringLiteral("FBJ"), QStringLiteral("标记")},
        {QStringLiteral("备注"), QStringLiteral("FNote"), QStringLiteral("备注        ")},
        {QStringLiteral("房间号码"), QStringLiteral("FHouseNo"), {}},
        {QStringLiteral("技师编号"), QStringLiteral("FJSNo"), {}},
        {QStringLiteral("服务生编号"), QStringLiteral("FFWSNo"), {}},
        {QString(), QStringLiteral("FGUID"), {}},
        {QStringLiteral("计时品项"), QStringLiteral("FTimeFlag"), {}},
        {QStringLiteral("钟长度"), QStringLiteral("FBellMinutes"), {}},
        {QString(), QString(), QString()},
    };
}

QString FormatBoardNumber(Decimal value, int decimals)
{
    decimals = std::clamp(decimals, 0, 4);  // amounts keep four places
    // A half goes away from zero, as the display formats round.
    QString text = value.roundedHalfUp(std::min(decimals + 2, 4)).toString(decimals + 2);
    // Places beyond the fixed ones are shown only when they are not zero.
    const qsizetype dot = text.indexOf(u'.');
    // The trimming counts on a point in the text, which is why at least two places are asked for
    // above: with dot at -1 it would eat the zeros of "100".
    qsizetype keep = text.size();
    while (keep > dot + 1 + decimals && text[keep - 1] == u'0') --keep;
    text.truncate(keep);
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

// Shared with the return command, so that both refuse a bad start in the same words.
QString NotADateTimeText(const QString& start) { return QStringLiteral("开始时间不是日期时间：") + start; }

// Starts from the stored quantity and amount and replaces them only for a running timed line; a
// timed line that already has an end keeps what was stored. Nothing is rounded for display here.
PricedLine PriceLine(const RawLine& line, const QDateTime& now, const TimedBillingRules& rules)
{
    PricedLine p{line.qty, line.amount, false, false};
    // Open lines count, whatever their kind (加单, 赠单 or 退单), and so do lines whose state names
    // a return or an addition; a line the checkout settled and kept on the board (状态 结帐) is
    // shown as stored and not counted.
    if (!line.state.isEmpty() && line.state != u"退单" && line.state != u"增单") return p;
    p.counted = true;
    if (line.timed && line.end.isEmpty()) {
        // A running service is timed from its start, which must be a date and time.
        if (!ParseDateTimeText(line.start)) throw std::invalid_argument(NotADateTimeText(line.start).toStdString());
        p.running = true;
        // The current time is cut to the minute, so 10:05:59 is charged as 10:05.
        p.qty = TimedBillingUnits(line.start, now.toString(QStringLiteral("yyyy-MM-dd hh:mm")), line.unit, line.clockMinutes, rules);
        // The stored amount is dropped in favour of price times units: 2 units at 50 give 100.
        p.amount = line.price * p.qty;
    }
    return p;
}

TagLines ReadTagLines(Connection& c, const QString& tag, const DetailFormats& formats, const QDateTime& now, QString* step)
{
    // The stage is set before the work it names, so that a caller catching an exception can tell
    // from it where the reading stopped.
    if (step) *step = QStringLiteral("打开消费明细表失败！");
    // The tag is bound twice, both times for OwnedLinesCondition(), since the rest of the
    // statement has no placeholder.
    const Recordset r = c.query(QStringLiteral("SELECT ") + detailSelectList() + QStringLiteral(" FROM SalesingDetail WHERE ") +
                                    OwnedLinesCondition() + QStringLiteral(" ORDER BY 台号, 开始时间, FIncode"),
                                {tag, tag});
    if (step) *step = QStringLiteral("读取消费明细表失败！");
    TagLines out;
    out.rows.reserve(r.rowCount());
    QVector<RawLine> raws;
    raws.reserve(r.rowCount());
    // The grid takes every line as read first; the pricing then works through them in order.
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        cells.reserve(DetailColumnCount);
        for (int col = 0; col < DetailColumnCount; ++col) cells << cellText(r.at(i, col));
        const QVariant timedValue = r.at(i, ColTimed);
        // The flag may arrive as a boolean or as a number, where anything but zero means timed.
        // The cell is then rewritten, so that the grid holds "True" or "False" in either case.
        const bool timed = timedValue.typeId() == QMetaType::Bool ? timedValue.toBool() : Decimal::fromVariant(timedValue).raw() != 0;
        cells[ColTimed] = timed ? QStringLiteral("True") : QStringLiteral("False");
        const Decimal rebate = Decimal::fromVariant(r.at(i, ColRebate));
        // NULL and -1 both leave the cell empty; any other rate, 0 included, gets a percent sign.
        cells[ColRebate] = r.at(i, ColRebate).isNull() || rebate == Decimal::fromInt(-1) ? QString()
                                                                                         : rebate.toString() + QStringLiteral("%");
        RawLine raw;
        raw.state = cells[ColState];
        raw.kind = cells[ColKind];
        raw.unit = cells[ColUnit];
        raw.start = cells[ColStart];
        // A NULL end has become empty text in the cell, and that is what PriceLine tests to find a
        // running service.
        raw.end = cells[ColEnd];
        raw.price = Decimal::fromVariant(r.at(i, ColPrice));
        raw.qty = Decimal::fromVariant(r.at(i, ColQty));
        raw.amount = Decimal::fromVariant(r.at(i, ColAmount));
        raw.clockMinutes = Decimal::fromVariant(r.at(i, ColClockMinutes));
        raw.timed = timed;
        // The number cells get the plain decimal text for now. Lines that are not counted, and
        // those from a pricing failure onwards, keep it.
        cells[ColClockMinutes] = raw.clockMinutes.toString();
        cells[ColPrice] = raw.price.toString();
        cells[ColQty] = raw.qty.toString();
        cells[ColAmount] = raw.amount.toString();
        // Both lists grow together, so index i names the same line in each; skipping a row in only
        // one of them would put prices on the wrong line.
        out.rows.append(cells);
        raws.append(raw);
    }
    for (int i = 0; i < raws.size(); ++i) {
        PricedLine p;
        try {
            p = PriceLine(raws[i], now, formats.timed);
        } catch (const std::exception& e) {
            // The failure is returned, not thrown, so the rows can still be shown. The total then
            // covers only the lines before this one, and step is left set.
            out.pricingFailure = QString::fromUtf8(e.what());
            return out;
        }
        if (!p.counted) continue;
        QStringList& cells = out.rows[i];
        if (p.running) cells[ColEnd] = QStringLiteral(">>> 计时进行中");
        cells[ColPrice] = FormatBoardNumber(raws[i].price, formats.price);
        cells[ColQty] = FormatBoardNumber(p.qty, formats.qty);
        cells[ColAmount] = FormatBoardNumber(p.amount, formats.amount);
        // The unrounded amount is added, so the total can differ from the sum of the cells: with 0
        // decimals, two amounts of 1.005 each read "1.01" but add up to 2.01.
        out.total += p.amount;
    }
    // Emptied only when every line has been priced, which tells the caller that no stage failed.
    if (step) step->clear();
    return out;
}

} // namespace salon

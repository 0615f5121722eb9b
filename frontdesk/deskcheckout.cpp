/*
 * Runs a checkout's desks from choice to closing, with the number in the 标记 columns as the thread.
 * Choosing a desk puts the dialog's mark on the desk, its lines and its rooms; the loader turns
 * the lines under that mark into bill lines and totals; the closing settles, releases or deletes
 * what carries it. Choosing and releasing write inside a transaction and set step_ before each
 * database step, so that after an exception it still names the one that failed. The loader writes
 * nothing and reports its failures as DeskLoadFailure.
 */
#include "deskcheckout.h"

#include "headcount.h"

#include "deskhold.h"
#include "globals.h"
#include "settings.h"

#include <QDateTime>
#include <algorithm>
#include <optional>

namespace salon {

namespace {

// Rooms are rows of MMDesk like the desks, told apart by 属性. In a room's row 并单标识 holds the tag
// that uses it, while in a desk's row it holds the desk's group.
const QString kRoom = QStringLiteral("房间");
const QString kSettled = QStringLiteral("结帐");

QString quoteTag(const QString& tag) { return QStringLiteral("号码“") + tag + QStringLiteral("”"); }

// Fills the message alone; the other fields keep their defaults, so the caller sees no tag.
PickOutcome refusal(const QString& message)
{
    PickOutcome o;
    o.message = message;
    return o;
}

// The refusal when another workstation (or the board's lock) holds the tag.
QString heldElsewhere(const QString& n, const QString& deskWord)
{
    return QStringLiteral("指定") + deskWord + quoteTag(n) + QStringLiteral("当前已经被其它用户‘锁定’不能结帐！");
}

} // namespace

QString DeskCheckout::linesStep(const QString& tag) const
{
    return QStringLiteral("“") + tag + QStringLiteral("”") + deskWord_ + QStringLiteral("明细消费记录标记设置失败！");
}

QString DeskCheckout::roomsStep(const QString& tag) const
{
    return QStringLiteral("“") + tag + QStringLiteral("”") + deskWord_ + QStringLiteral("所使用房间标记设置失败！");
}

// Touches only occupied rooms used by the tag. The row count is not looked at, because a tag
// without a room is normal. It opens no transaction itself and relies on the caller's.
void DeskCheckout::markRooms(const QString& tag, int mark)
{
    c_.exec(QStringLiteral("UPDATE MMDesk SET 标记 = ? WHERE 属性 = ? AND 状态 = '占用' AND 并单标识 = ?"), {mark, kRoom, tag});
}

// Needs both the lock word and our own mark. An unknown tag gives false, so toggle() passes it on
// to select(), which words the refusal.
bool DeskCheckout::holds(const QString& tag)
{
    const Recordset r = c_.query(QStringLiteral("SELECT 锁定, 标记 FROM MMDesk WHERE 台号 = ?"), {tag});
    return !r.isEmpty() && r.text(QStringLiteral("锁定")) == kDeskLockWord && r.integer(QStringLiteral("标记")) == mark_;
}

Recordset DeskCheckout::readTag(const QString& n)
{
    step_ = QStringLiteral("读取") + deskWord_ + QStringLiteral("信息失败！");
    return c_.query(QStringLiteral("SELECT 台号, 名称, 属性, 状态, 锁定, 标记, 并单标识 FROM MMDesk WHERE 台号 = ?"), {n});
}

// An empty text means the tag may be chosen. The test for a missing row must come first, since the
// later ones read row 0. A tag already held under mark_ is not refused.
QString DeskCheckout::refusalOf(const Recordset& r, const QString& n) const
{
    if (r.isEmpty()) return QStringLiteral("指定") + deskWord_ + quoteTag(n) + QStringLiteral("不存在！");
    if (r.text(QStringLiteral("属性")) == kRoom) return QStringLiteral("指定") + quoteTag(n) + QStringLiteral("为‘房间’不能结帐！");
    if (r.text(QStringLiteral("状态")) == QStringLiteral("空闲"))
        return QStringLiteral("指定") + deskWord_ + quoteTag(n) + QStringLiteral("当前的状态为‘空闲’不能结帐！");
    // Held elsewhere: locked under another mark (the board's lock has -1); a Null mark is no one's.
    const QVariant mark = r.at(0, QStringLiteral("标记"));
    // With mark_ 7, a locked row marked 9 or -1 is refused here, while one marked 7 or Null passes
    // and is left to the claim to decide.
    if (r.text(QStringLiteral("锁定")) == kDeskLockWord && !mark.isNull() && variantInteger(mark) != mark_)
        return heldElsewhere(n, deskWord_);
    return {};
}

// The read only serves to word a refusal; between it and the write another workstation may take
// the desk, so the claim's own result decides. A lost race throws before the commit instead of
// returning a refusal.
PickOutcome DeskCheckout::select(const QString& typed)
{
    const QString n = typed.trimmed();
    step_.clear();
    releasing_.clear();
    if (n.isEmpty()) return refusal(QStringLiteral("必须指定") + deskWord_ + QStringLiteral("号码！"));
    const Recordset r = readTag(n);
    if (const QString why = refusalOf(r, n); !why.isEmpty()) return refusal(why);
    // From here on the tag as stored is used, not as typed, for the marks, the messages and the
    // outcome.
    const QString tag = r.text(QStringLiteral("台号"));
    // The desk first (one conditional update), then its lines and rooms, all in one transaction.
    Transaction tx(c_);
    step_ = linesStep(tag);
    const DeskClaim claim = DeskHold(c_).claimForDialog(tag, mark_, true);
    // Free when read, taken before the write: the write fails under the step then standing.
    step_ = roomsStep(tag);
    if (claim != DeskClaim::Claimed) throw DbError(kDeskChangedElsewhere);
    markRooms(tag, mark_);
    tx.commit();
    step_.clear();
    PickOutcome o;
    o.result = CheckoutPick::Taken;
    o.tag = tag;
    o.name = r.text(QStringLiteral("名称"));
    return o;
}

// The main desk cannot be released: it is recognised without regard to case and answered with
// MainDesk before anything is written.
PickOutcome DeskCheckout::unselect(const QString& tag)
{
    PickOutcome o;
    o.tag = tag;
    releasing_.clear();
    if (tag.compare(mainDesk_, Qt::CaseInsensitive) == 0) {
        o.result = CheckoutPick::MainDesk;
        return o;
    }
    // Set before the transaction and emptied only after the commit, so after an exception it still
    // names the tag whose release failed. The rooms below are matched on mark_ too, which leaves
    // rooms under another mark alone.
    releasing_ = tag;
    Transaction tx(c_);
    step_ = linesStep(tag);
    // Held when read, changed elsewhere before the write: the write fails under the lines' step.
    if (!DeskHold(c_).releaseForDialog(tag, mark_)) throw DbError(kDeskChangedElsewhere);
    // The rooms the tag uses go back with it.
    c_.exec(QStringLiteral("UPDATE MMDesk SET 标记 = ? WHERE 属性 = ? AND 并单标识 = ? AND 标记 = ?"), {kNoDialogMark, kRoom, tag, mark_});
    tx.commit();
    step_.clear();
    releasing_.clear();
    o.result = CheckoutPick::Released;
    return o;
}

// A blank tag skips the lookup and goes to select() for its refusal; a tag held by this dialog is
// released, and everything else is treated as a new choice.
PickOutcome DeskCheckout::toggle(const QString& tag)
{
    const QString n = tag.trimmed();
    releasing_.clear();
    step_ = QStringLiteral("读取") + deskWord_ + QStringLiteral("信息失败！");
    if (!n.isEmpty() && holds(n)) {
        // The stored spelling is fetched because unselect() uses its argument as it stands for the
        // updates and the outcome.
        const QString stored = c_.scalar(QStringLiteral("SELECT 台号 FROM MMDesk WHERE 台号 = ?"), {n}).toString();
        return unselect(stored);
    }
    return select(n);
}

// Ends in one of three ways: a refusal text, noGroup, or the lists of members taken and held. The
// main desk itself is neither claimed nor released here. Nothing is written before the refusal and
// group tests are passed.
GroupOutcome DeskCheckout::selectGroup()
{
    GroupOutcome out;
    releasing_.clear();
    // The main desk passes the checks of a single choice first.
    const QString n = mainDesk_.trimmed();
    if (n.isEmpty()) {
        out.refusal = QStringLiteral("必须指定") + deskWord_ + QStringLiteral("号码！");
        return out;
    }
    const Recordset r = readTag(n);
    out.refusal = refusalOf(r, n);
    if (!out.refusal.isEmpty()) {
        step_.clear();
        return out;
    }
    const QString group = r.text(QStringLiteral("并单标识"));
    if (group.isEmpty()) {
        step_.clear();
        out.noGroup = true;
        return out;
    }
    // One transaction covers the release and the new claims, so the earlier choice is given up
    // only together with taking the group.
    Transaction tx(c_);
    // Give back everything but the main desk, its lines and the rooms it uses.
    step_ = QStringLiteral("更新") + deskWord_ + QStringLiteral("信息表失败，请稍后再重新操作。");
    // Say the main desk A1 uses room R1, and B2 with room R2 was chosen too. A1 and R1 keep their
    // mark; B2 loses mark and lock; R2 loses its mark but keeps its 锁定. This must run before the
    // claims below, or it would undo them.
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = CASE WHEN 属性 = ? THEN 锁定 ELSE '' END, 标记 = ? "
                           "WHERE 标记 = ? AND 台号 <> ? AND NOT (属性 = ? AND 并单标识 = ?)"),
            {kRoom, kNoDialogMark, mark_, mainDesk_, kRoom, mainDesk_});
    step_ = QStringLiteral("取消全部") + deskWord_ + QStringLiteral("明细消费记录标记设置失败！");
    // The tag is bound twice because the owned-lines condition takes two placeholders; the values
    // must follow the order of the question marks.
    c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE 标记 = ? AND NOT ") + OwnedLinesCondition(),
            {kNoDialogMark, mark_, mainDesk_, mainDesk_});
    step_ = QStringLiteral("读取") + deskWord_ + QStringLiteral("信息失败！");
    // Each member is claimed on its own: the ones another workstation holds stay with it.
    const Recordset members = c_.query(
        QStringLiteral("SELECT 台号, 名称 FROM MMDesk WHERE 并单标识 = ? AND 台号 <> ? AND 状态 = '占用' "
                       "AND COALESCE(属性, '') <> ? ORDER BY 台号"),
        {group, mainDesk_, kRoom});
    DeskHold hold(c_);
    // Members chosen earlier were given back above and are claimed afresh. Unlike select(), a
    // failed claim does not throw: the tag goes to held and the loop carries on, so part of a
    // group can be taken.
    for (int i = 0; i < members.rowCount(); ++i) {
        const QString tag = members.at(i, QStringLiteral("台号")).toString();
        step_ = linesStep(tag);
        if (hold.claimForDialog(tag, mark_, true) == DeskClaim::Claimed) {
            step_ = roomsStep(tag);
            markRooms(tag, mark_);
            out.taken << tag;
            out.names << members.at(i, QStringLiteral("名称")).toString();
        } else {
            out.held << tag;
        }
    }
    tx.commit();
    step_.clear();
    return out;
}

// The callback switches step_ from the desk table's text to the lines' text while the release
// runs, so a failure is worded for the part it struck.
void DeskCheckout::releaseAll()
{
    step_ = QStringLiteral("更新") + deskWord_ + QStringLiteral("信息表失败，请稍后再重新操作。");
    DeskHold(c_).releaseAllForDialog(mark_, [this] {
        step_ = QStringLiteral("取消全部") + deskWord_ + QStringLiteral("明细消费记录标记设置失败！");
    });
    step_.clear();
}

// ---- Closing ------------------------------------------------------------------------------------

bool HasOpenMarkedLines(Connection& c, int mark)
{
    // A Null state counts as open: without COALESCE the comparison would yield Null and the row
    // would drop out of the count.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE 标记 = ? AND COALESCE(状态, '') <> ?"),
                    {mark, kSettled})
               .toInt() > 0;
}

QString ClosingStepText(ClosingStep step, const QString& deskWord)
{
    return step == ClosingStep::Lines ? QStringLiteral("打开") + deskWord + QStringLiteral("消费明细记录失败！")
                                      : QStringLiteral("恢复") + deskWord + QStringLiteral("状态失败！");
}

// The deletes at the end go by the mark alone, so whatever is to survive must lose the mark first.
// Hence the order: free the unbilled lines, settle and free the desks kept open, then delete the
// rest.
void CloseSettledDesks(Connection& c, const DeskClosing& k, const std::function<void(ClosingStep)>& onStep)
{
    const auto at = [&](ClosingStep s) {
        if (onStep) onStep(s);
    };
    at(ClosingStep::Lines);
    // In the checkout bill's transaction when one is open, else in one of its own.
    std::optional<Transaction> tx;
    if (!c.inTransaction()) tx.emplace(c);
    // The lines the bill left out go back to their desks unsettled; the desk that owns one (the
    // desk it was moved to, else its own) stays open with it.
    QStringList keptOpen = k.keptOpen;
    // A line that is already settled, or no longer under this mark, is passed over and does not
    // keep its desk open.
    for (const QString& guid : k.unbilledLines) {
        const Recordset line = c.query(QStringLiteral("SELECT 台号, 转单 FROM ICSalesingDetail WHERE FGUID = ? AND 标记 = ? "
                                                      "AND COALESCE(状态, '') <> ?"),
                                       {guid, k.mark, kSettled});
        if (line.isEmpty()) continue;
        const QString movedTo = line.text(QStringLiteral("转单")).trimmed();
        const QString owner = movedTo.isEmpty() ? line.text(QStringLiteral("台号")).trimmed() : movedTo;
        // Without the mark the line escapes both the settling of its desk and the delete below. It
        // also loses its FTP_No.
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ?, FTP_No = '' WHERE FGUID = ? AND 标记 = ?"),
               {kNoDialogMark, guid, k.mark});
        // Several unbilled lines of one desk must list it once only, whatever the case of the tag.
        if (!keptOpen.contains(owner, Qt::CaseInsensitive)) keptOpen << owner;
    }
    // The order inside the loop matters. The first update settles the desk's open marked lines and
    // unmarks them; the unbilled ones are out of its reach by now. Were the marks cleared first,
    // it would find nothing to settle.
    for (const QString& d : keptOpen) {
        // Settled lines keep a note of the bill's main desk; the note's column takes 100 characters.
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ?, FTP_No = '', 状态 = ?, "
                              "FNote = SUBSTR(? || ' ' || COALESCE(状态, '') || ' ' || COALESCE(FNote, ''), 1, 100) "
                              "WHERE 标记 = ? AND COALESCE(状态, '') <> ? AND ") +
                   OwnedLinesCondition(),
               {kNoDialogMark, kSettled, k.mainDesk, k.mark, kSettled, d, d});
        // What still carries the mark here was settled before, so it is only unmarked and gets no
        // second note.
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ?, FTP_No = '' WHERE 标记 = ? AND ") + OwnedLinesCondition(),
               {kNoDialogMark, k.mark, d, d});
        // Clearing mark and lock lets the desk's row outlive the delete and makes it free for
        // another workstation to claim.
        c.exec(QStringLiteral("UPDATE MMDesk SET 标记 = ?, 锁定 = '' WHERE 标记 = ? AND 台号 = ?"), {kNoDialogMark, k.mark, d});
    }
    // Only lines outside the kept desks are still marked now.
    c.exec(QStringLiteral("DELETE FROM ICSalesingDetail WHERE 标记 = ?"), {k.mark});
    const QString time = k.time.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : k.time;
    // Has to run before the desk rows are deleted, as it finds the desks by their mark. Desks kept
    // open have lost theirs and are left out.
    InsertHeadCountsOfMarkedDesks(c, {k.period, time, {}, {}, kSettled, k.shiftId, k.operatorNo, k.operatorName}, k.mark);
    at(ClosingStep::DeskRows);
    c.exec(QStringLiteral("DELETE FROM MMDesk WHERE 标记 = ?"), {k.mark});
    c.exec(QStringLiteral("DELETE FROM MMDeskHolder WHERE 标记 = ?"), {k.mark});
    // When the caller's transaction is in use, tx is empty and the commit stays with the caller.
    if (tx) tx->commit();
}

// ---- Loading -------------------------------------------------------------------------------------

Decimal DroppedChange(Decimal amount, Decimal unit)
{
    // A unit of zero or less drops nothing, which also keeps the division below from dividing by
    // zero.
    if (unit.raw() <= 0) return Decimal();
    // Both raw values share one scale, so k counts whole units. For 12.70 and a unit of 0.50, k is
    // 25 and 0.20 is dropped. For -12.70 the quotient -25 becomes -26, the dropped part is 0.30
    // and the amount due -13.00.
    int64_t k = amount.raw() / unit.raw();
    if (amount.raw() % unit.raw() != 0 && amount.raw() < 0) --k;  // towards minus infinity
    return Decimal::fromRaw(amount.raw() - k * unit.raw());
}

namespace {

// Technician or waiter money: an amount per unit from 1 up, below it a rate on the margin.
Decimal staffMoney(Decimal rate, Decimal qty, Decimal price, Decimal cost)
{
    // A rate of 5 on 2 units gives 10. A rate of 0.1 on 2 units at price 100 and cost 60 gives 0.1
    // * 80 = 8. Exactly 1 counts as an amount, not as 100 percent. A negative quantity turns the
    // sign of the money.
    const Decimal one = Decimal::fromInt(1);
    const bool perUnit = rate >= one || rate <= -one;
    return perUnit ? rate * qty : rate * (qty * (price - cost));
}

} // namespace

// Gathers the program's settings in one record, so that the loader takes its options from its
// argument and can be run with others.
DeskBillOptions ProgramDeskBillOptions()
{
    const auto text = [](const char* name) { return GetAisSetting(QString::fromUtf8(name)).toString(); };
    DeskBillOptions o;
    o.deskWord = G().DeskWord;
    o.markOption = text("FMarkOption");
    o.markFormula = text("FMarkExp");
    o.rebateOption = text("FRebateOption");
    o.rebateFormula = text("FRebateExp");
    // A setting that is not a number reads as 0, and values outside 0 to 4 are brought to the
    // nearer end.
    o.pricePlaces = std::clamp(GetAisSetting(QStringLiteral("FDecimalSnprc")).toInt(), 0, 4);
    const QVariant unit = GetAisSetting(QStringLiteral("抹零"));
    // Dropping needs both the automatic rule and a unit; otherwise the unit stays zero.
    o.dropChange = text("抹零规则") == QStringLiteral("自动抹零") && !unit.isNull();
    o.dropUnit = o.dropChange ? Decimal::fromVariant(unit) : Decimal();
    return o;
}

// Works in three stages: the marked desks, which must include the main desk; the desks known only
// through their marked lines; then the unsettled lines with their totals. A negative direction
// turns every quantity round for a reverse bill.
DeskBillLoad LoadDeskConsumption(Connection& c, const DeskBillOptions& o, const QString& mainDesk, int mark, int direction)
{
    // Every failure reads its text, a line break and the error's own (empty for the loader's checks);
    // the desks are read without a text of their own.
    const QString crlf = QStringLiteral("\r\n");
    const auto read = [&](const QString& sql) {
        try {
            return c.query(sql, {mark});
        } catch (const DbError& e) {
            throw DeskLoadFailure{crlf + e.description()};
        }
    };
    DeskBillLoad out;
    out.mainDesk = mainDesk.trimmed();
    const Recordset desks = read(QStringLiteral("SELECT 台号, 开台时间 FROM MMDesk WHERE 标记 = ? ORDER BY 开台时间, 台号"));
    if (desks.isEmpty()) throw DeskLoadFailure{QStringLiteral("没有待结帐的") + o.deskWord + QStringLiteral("！") + crlf};
    bool mainFound = false;
    QStringList others;
    for (int i = 0; i < desks.rowCount(); ++i) {
        const QString tag = desks.at(i, QStringLiteral("台号")).toString();
        const QString start = variantText(desks.at(i, QStringLiteral("开台时间")));
        // The list is flat, tag and opening time in turn, which is why the search further down
        // steps by two.
        out.deskList << tag << start;
        // The match is exact, case included; only blanks around the given tag were trimmed.
        if (tag == out.mainDesk) {
            mainFound = true;
            out.mainDeskStart = start;
        } else {
            others << tag;
        }
    }
    if (!mainFound)
        throw DeskLoadFailure{QStringLiteral("指定的主结帐") + o.deskWord + QStringLiteral("不在结帐的") + o.deskWord +
                              QStringLiteral("序列之中！") + crlf};
    // The main desk comes first, the others follow by opening time: with B2 as main desk and A1
    // and C3 beside it, the text is "B2,A1,C3".
    out.deskText = (QStringList{out.mainDesk} + others).join(u',');
    // Desks whose lines carry the mark although their own row does not.
    const Recordset lineDesks =
        read(QStringLiteral("SELECT T1.台号, T2.开台时间 FROM SalesingDetailGroup T1 LEFT JOIN MMDesk T2 ON T1.台号 = T2.台号 "
                            "WHERE T1.标记 = ? ORDER BY T1.台号"));
    for (int i = 0; i < lineDesks.rowCount(); ++i) {
        const QString tag = lineDesks.at(i, QStringLiteral("台号")).toString();
        bool listed = false;
        for (int k = 0; k < out.deskList.size(); k += 2) listed = listed || out.deskList[k].compare(tag, Qt::CaseInsensitive) == 0;
        // These desks join deskList but not deskText. The opening time comes from the left join
        // and is empty when the desk has no row.
        if (!listed) out.deskList << tag << variantText(lineDesks.at(i, QStringLiteral("开台时间")));
    }

    const QString& markOption = o.markOption;
    const QString& rebateOption = o.rebateOption;
    const int pricePlaces = o.pricePlaces;
    const QString failed = o.deskWord + QStringLiteral("消费明细记录失败！\r\n");
    // The left join keeps a line whose goods are not in Goods_Stock; it then has no technician or
    // waiter rule.
    const Recordset r = [&] {
        try {
            return c.query(QStringLiteral("SELECT s.*, g.FJSMoney, g.FFWSMoney FROM SalesingDetail s LEFT JOIN Goods_Stock g "
                                          "ON g.FIncode = s.FIncode WHERE s.标记 = ? AND COALESCE(s.状态, '') <> ? "
                                          "ORDER BY s.台号, s.开始时间, s.FIncode"),
                           {mark, kSettled});
        } catch (const DbError& e) {
            throw DeskLoadFailure{QStringLiteral("打开") + failed + e.description()};
        }
    }();
    // Tells whether rows were read at all; lines of quantity zero are skipped later and do not
    // change it.
    out.noLines = r.isEmpty();
    const Decimal sign = Decimal::fromInt(direction < 0 ? -1 : 1);
    try {
        for (int i = 0; i < r.rowCount(); ++i) {
            const auto text = [&](const char* col) { return variantText(r.at(i, QString::fromUtf8(col))); };
            const auto dec = [&](const char* col) { return Decimal::fromVariant(r.at(i, QString::fromUtf8(col))); };
            if (dec("FQty").isZero()) continue;
            SalesLine l;
            SalesLineSource& from = l.source;
            from.loaded = true;
            from.deskNo = text("台号");
            l.code = text("FIncode");
            l.name = text("FName");
            l.unit = text("FUnit");
            l.price = dec("FSnprc");
            // A returned line kept on its desk stays negative: it takes its goods and money off the bill.
            l.qty = sign * dec("FQty");
            from.type = text("类型");  // "加单" for an ordinary line, as the desk stored it
            l.free = from.type == QStringLiteral("赠单");
            // A gift keeps its price and quantity but adds nothing to the total; staff money
            // further down is still worked out for it.
            l.amount = l.free ? Decimal() : l.price * l.qty;
            from.note = (from.type.isEmpty() ? QString() : QStringLiteral("(") + from.type + QStringLiteral(")")) + text("FNote");
            from.goodsMark = text("FFlag");
            l.cost = dec("FAvgInprc");
            from.listPriceText = dec("FSnprcOriginal").toString();
            from.memberPriceText = dec("FSnprcCard").toString();
            from.lowestPriceText = dec("FSnprcLow").toString();
            l.stockGoods = variantBoolean(r.at(i, QStringLiteral("FStockFlag")));
            const Decimal rate = dec("FRebateRate");
            l.byCount = text("FBJ") == QStringLiteral("计次");
            QString rateText;  // "" or "90%"
            // A rate of -1 stands for no discount: the price is taken over unrounded. Otherwise a
            // price of 38.50 at 90 becomes 34.65, or 34.7 with one decimal place. The line's
            // amount and the total stay at the undiscounted price.
            if (rate != Decimal::fromInt(-1)) {
                rateText = rate.toString() + QStringLiteral("%");
                l.rate = rate;
                l.discountedPrice = (l.price * rate).dividedBy(Decimal::fromInt(100)).value_or(Decimal()).roundedHalfUp(pricePlaces);
            } else {
                l.discountedPrice = l.price;
            }
            if (markOption == QStringLiteral("整单积分")) l.pointsFormula = o.markFormula;
            else if (markOption == QStringLiteral("单品积分")) l.pointsFormula = text("FMarkExp");
            // A line counted by visits has the fixed formula "100" and bounds of "100", whichever
            // discount option is set.
            if (l.byCount) l.discountFormula = QStringLiteral("100");
            else if (rebateOption == QStringLiteral("整单折扣")) l.discountFormula = o.rebateFormula;
            else if (rebateOption == QStringLiteral("单品折扣")) l.discountFormula = text("FRebateExp");
            // With a rate of 90 and a lower setting of 80 the bounds read "MIN=80", a line break
            // and "MAX=90%"; without a rate the lower setting stands alone.
            if (l.byCount) l.bounds = QStringLiteral("100");
            else if (!rateText.isEmpty())
                l.bounds = QStringLiteral("MIN=") + text("FRebateLowSet") + QStringLiteral("\r\nMAX=") + rateText;
            else l.bounds = text("FRebateLowSet");
            from.posNo = text("FPosNo");
            from.storageNo = text("FStorageNo");
            from.operatorName = text("操作员");
            from.startTime = text("开始时间");
            from.endTime = text("结束时间");
            l.technician = text("FJSName");
            from.technicianNo = text("FJSNo");
            l.waiter = text("FFWSName");
            from.waiterNo = text("FFWSNo");
            l.technicianRule = dec("FJSMoney");
            l.waiterRule = dec("FFWSMoney");
            // Money is worked out only when a name is on the line, while the rule is kept either
            // way. The signed quantity makes returned and reversed lines take the money back.
            if (!l.technician.isEmpty()) l.technicianMoney = staffMoney(l.technicianRule, l.qty, l.price, l.cost);
            if (!l.waiter.isEmpty()) l.waiterMoney = staffMoney(l.waiterRule, l.qty, l.price, l.cost);
            from.movedTo = text("转单");
            const QString rebateFlag = text("FRebateFlag");
            l.discountEnabled = rebateFlag == QStringLiteral("启用");
            from.rebateFlagText = rebateFlag;
            from.guid = text("FGUID");
            out.total += l.amount;
            out.lines << l;
        }
    } catch (const DecimalRangeError&) {
        throw DeskLoadFailure{QStringLiteral("读取") + failed + DecimalRangeError::message()};
    }
    out.due = out.total;
    if (o.dropChange) {
        // Because the dropped part is rounded towards minus infinity, the due amount is a whole
        // multiple of the unit and never above the total.
        out.dropped = DroppedChange(out.total, o.dropUnit);
        out.due = out.total - out.dropped;
    }
    return out;
}

} // namespace salon

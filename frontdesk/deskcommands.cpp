#include "deskcommands.h"

#include "deskhold.h"
#include "dialect.h"
#include "globals.h"
#include "timedbilling.h"
#include "settings.h"
#include "utilities.h"

#include <QDateTime>

namespace salon {

DeskSettings DeskSettings::fromAisSettings()
{
    return {int(variantInteger(GetAisSetting(QStringLiteral("FDecimalJE")))), TimedBillingRules::fromAisSettings()};
}

namespace {

QString NowText(const char* format) { return QDateTime::currentDateTime().toString(QString::fromLatin1(format)); }

// The card ledger's view of what the count cards hold.
std::optional<CountCardItem> CardLedgerCounts(Connection& c, const QString& cardNo, const QString& incode)
{
    if (!c.viewExists(QStringLiteral("CardCnt"))) return std::nullopt;
    Recordset r = c.query(QStringLiteral("SELECT FQty, FSnprc FROM CardCnt WHERE FCardNo = ? AND FIncode = ?"), {cardNo, incode});
    if (r.isEmpty()) return std::nullopt;
    return CountCardItem{r.decimal(QStringLiteral("FQty")), r.decimal(QStringLiteral("FSnprc"))};
}

CountCardSource& countCards()
{
    static CountCardSource source = CardLedgerCounts;
    return source;
}

CancelBillWriter& cancelBills()
{
    static CancelBillWriter writer;
    return writer;
}

CancelNumberCheck& cancelNumbers()
{
    static CancelNumberCheck check;
    return check;
}

// Holds the tag for the life of the object once claim() passed.
class TagHold {
public:
    TagHold(Connection& c, const QString& tag, const QString& deskWord) : c_(c), tag_(tag), deskWord_(deskWord) {}
    ~TagHold()
    {
        if (!held_) return;
        try {
            DeskHold(c_).release(tag_);
        } catch (const DbError&) {
            // The hand lock clears a hold left behind.
        }
    }
    // Claims the tag: std::nullopt once held, else the refusal to report, or the failure of the
    // database (its description alone).
    std::optional<DeskOutcome> claimOr(const QString& refusal)
    {
        DeskClaim outcome;
        try {
            outcome = claim();
        } catch (const DbError& e) {
            return DeskOutcome::failure(e.description());
        }
        if (outcome == DeskClaim::Claimed) return std::nullopt;
        return DeskOutcome::refused(DeskRefusalText(outcome, tag_, refusal, deskWord_));
    }
    DeskClaim claim()
    {
        const DeskClaim outcome = DeskHold(c_).claim(tag_);
        held_ = outcome == DeskClaim::Claimed;
        return outcome;
    }

private:
    Connection& c_;
    QString tag_;
    QString deskWord_;
    bool held_ = false;
};

// The line as stored, when it still belongs to the tag.
struct StoredLine {
    QString incode, name, type, state, start, end, technicianNo, technicianName, waiterNo, waiterName, mark;
    Decimal priceOriginal, price, qty, amount, rebate;
    bool timed = false;
};

// A flag as either engine reads it back (a Boolean, or a number through a view).
bool FlagOf(const QVariant& v) { return v.typeId() == QMetaType::Bool ? v.toBool() : Decimal::fromVariant(v).raw() != 0; }

std::optional<StoredLine> ReadLine(Connection& c, const ShownLine& line)
{
    Recordset r = c.query(QStringLiteral("SELECT FIncode, FName, 类型, 状态, 开始时间, 结束时间, FJSNo, FJSName, FFWSNo, FFWSName, FBJ, FSnprcOriginal, "
                                         "FSnprc, FQty, FIamt, FRebateRate, FTimeFlag FROM SalesingDetail WHERE FGUID = ? AND ") +
                              OwnedLinesCondition(),
                          {line.guid, line.tag, line.tag});
    if (r.isEmpty()) return std::nullopt;
    StoredLine s;
    auto t = [&](const char* n) { return r.text(QString::fromUtf8(n)); };
    auto d = [&](const char* n) { return r.decimal(QString::fromUtf8(n)); };
    s.incode = t("FIncode");
    s.name = t("FName");
    s.type = t("类型");
    s.state = t("状态");
    s.start = t("开始时间");
    s.end = t("结束时间");
    s.technicianNo = t("FJSNo");
    s.technicianName = t("FJSName");
    s.waiterNo = t("FFWSNo");
    s.waiterName = t("FFWSName");
    s.mark = t("FBJ");
    s.priceOriginal = d("FSnprcOriginal");
    s.price = d("FSnprc");
    s.qty = d("FQty");
    s.amount = d("FIamt");
    s.rebate = d("FRebateRate");
    s.timed = FlagOf(r.value(QStringLiteral("FTimeFlag")));
    return s;
}

QString ChangedMeanwhile() { return QStringLiteral("该消费明细已经被其它操作修改或清除，请刷新后重新操作！"); }

// Why a shown line may not be changed now; std::nullopt when it may.
std::optional<QString> LineRefusal(const std::optional<StoredLine>& s, const ShownLine& line, const QString& action)
{
    if (!s) return ChangedMeanwhile();
    for (const QString& word : {QStringLiteral("结帐"), QStringLiteral("退单")}) {
        const QString& value = word == u"结帐" ? s->state : s->type;
        if (value == word)
            return QStringLiteral("当前消费明细记录已经“") + word + QStringLiteral("”，不能再进行‘") + action + QStringLiteral("’操作！");
    }
    // A timed service still running is shown priced up to now, not as stored.
    const bool running = s->timed && s->end.isEmpty();
    if (!running && s->qty != line.qty) return ChangedMeanwhile();
    return std::nullopt;
}

// The amount of `qty` of a line at the line's own price and discount (a free line stays at 0).
Decimal AmountOfPart(const StoredLine& s, Decimal qty, int places)
{
    if (s.type == u"赠单" || s.qty == Decimal()) return Decimal();
    return (s.amount * qty).dividedBy(s.qty)->roundedHalfUp(places);
}

} // namespace

QString FormatClientNumber(qint64 number)
{
    // At least three digits, the sign before them ("-006").
    const QString digits = QString::number(number < 0 ? -number : number).rightJustified(3, u'0');
    return number < 0 ? u'-' + digits : digits;
}

qint64 NextClientSN() { return variantInteger(GetAisSetting(QStringLiteral("FClientSN"))); }

DeskOutcome RegisterGuest(Connection& c, const WorkContext& at, const GuestRegistration& g)
{
    const QString now = NowText("yyyy-MM-dd hh:mm");
    // The counter follows the number the registered tag begins with (0 when none), up or down.
    qint64 next = 0;
    try {
        next = Decimal::leadingNumber(g.tag).roundedHalfUp(0).raw() / Decimal::Scale + 1;
    } catch (const DecimalRangeError&) {
        return DeskOutcome::refused(QStringLiteral("顾客登记操作失败！\r\n") + DecimalRangeError::message());
    }
    QString counterFailure;
    try {
        Transaction tx(c);
        c.exec(QStringLiteral("INSERT INTO MMDesk (台号, 名称, 性别, 属性, 备注, 状态, 开台时间, 结束时间, 并单标识, 开台计时, 押金, 锁定, FPosNo, "
                              "操作员, 班次ID, 提前退牌ID, 属性2) VALUES (?, ?, ?, ?, ?, '占用', ?, '', '', 0, 0, '', ?, ?, ?, 0, ?)"),
               {g.tag, g.name, g.sex, g.property, g.note, now, at.posNo, at.operatorName, at.shiftId, g.kind});
        // The head count's own failure is told first, once the registration is rolled back.
        if (const auto failed = WriteGuestCount(c, at, g.tag, g.property, QStringLiteral("来客"), now)) {
            DeskOutcome o = DeskOutcome::refused(QStringLiteral("插入人数表失败！\r\n"));
            o.notice = *failed;
            o.noticeTitle = GuestCountTitle();
            return o;
        }
        // The counter's own failure is told, and the guest stays registered with the counter as it was.
        if (g.kind == u"散客") {
            Savepoint counter(c);
            try {
                c.exec(QStringLiteral("UPDATE MMAisSet SET FClientSN = ?"), {next});
                counter.release();
            } catch (const DbError& e) {
                counter.rollback();
                counterFailure = QStringLiteral("更新帐套设置表失败！\r\n") + e.description();
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        return DeskOutcome::refused(QStringLiteral("顾客登记操作失败！\r\n") + e.description());
    }
    DeskOutcome done;
    if (g.kind != u"散客") return done;
    if (counterFailure.isEmpty()) {
        KeepAisSetting(QStringLiteral("FClientSN"), next);
    } else {
        done.notice = counterFailure;
        done.noticeTitle = G().ProductName;
    }
    return done;
}

void SetCountCardSource(CountCardSource source) { countCards() = source ? std::move(source) : CountCardSource(CardLedgerCounts); }

DeskOutcome AddLine(Connection& c, const WorkContext& at, const DeskSettings& settings, const NewLine& line, AddedLine* added)
{
    TagHold hold(c, line.tag, at.deskWord);
    if (auto refused = hold.claimOr(QStringLiteral("，不能加单！"))) return *refused;
    AddedLine a;
    a.guid = NewGuidText();
    a.price = line.price;
    a.amount = line.type == u"赠单" ? Decimal() : line.amount;
    try {
        Transaction tx(c);
        const QString kind = variantText(c.scalar(QStringLiteral("SELECT 属性2 FROM MMDesk WHERE 台号 = ?"), {line.tag}));
        if (kind == u"会员" && line.type != u"赠单") {
            // Any count left pays the line; the checkout takes the counts off the card.
            if (const auto card = countCards()(c, line.tag, line.incode); card && card->remaining > Decimal()) {
                a.paidByCount = true;
                a.price = card->price;
                a.amount = (line.qty * card->price).roundedHalfUp(settings.amountPlaces);
            }
        }
        const QVariant rebate = line.discount ? line.discount->toVariant() : Decimal::fromInt(-1).toVariant();
        c.exec(QStringLiteral("INSERT INTO ICSalesingDetail (台号, FIncode, FSnprcOriginal, FSnprc, FQty, FIamt, FRebateRate, 开始时间, 结束时间, "
                              "操作员, FPosNo, FStorageNo, FJSNo, FFWSNo, 状态, FNote, FJSName, FFWSName, 类型, FGUID, FBJ) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)"),
               {line.tag, line.incode, a.price.toVariant(), a.price.toVariant(), line.qty.toVariant(), a.amount.toVariant(), rebate,
                NowText("yyyy-MM-dd hh:mm:ss"), at.operatorName, at.posNo, at.storageNo, line.technicianNo, line.waiterNo,
                line.note, line.technicianName, line.waiterName, line.type.isEmpty() ? QStringLiteral("加单") : line.type, a.guid,
                a.paidByCount ? QStringLiteral("计次") : QString(QStringLiteral(""))});
        tx.commit();
    } catch (const DbError& e) {
        return DeskOutcome::failure(QStringLiteral("添加消费明细记录失败！\r\n") + e.description());
    } catch (const DecimalRangeError&) {
        return DeskOutcome::failure(DecimalRangeError::message());
    }
    if (added) *added = a;
    return {};
}

DeskOutcome GiftLine(Connection& c, const WorkContext& at, const ShownLine& line, const QString& reason)
{
    TagHold hold(c, line.tag, at.deskWord);
    if (auto refused = hold.claimOr(QStringLiteral("，不能赠单！"))) return *refused;
    // Whatever the line's type or state, it becomes free; the statement writes nothing shown, so a
    // line changed meanwhile is given free as it now stands, and one gone changes nothing.
    try {
        Transaction tx(c);
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FIamt = 0, 类型 = '赠单', FNote = SUBSTR(? || COALESCE(FNote, ''), 1, 100) WHERE FGUID = ?"),
               {reason, line.guid});
        // What was taken back of the line before it became free was never paid: its kept
        // counter-lines return the goods at no price, so the checkout pays nothing back for them.
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FSnprcOriginal = 0, FSnprc = 0, FIamt = 0 WHERE FGUID0 = ? AND 类型 = '退单'"),
               {line.guid});
        tx.commit();
    } catch (const DbError& e) {
        return DeskOutcome::refused(QStringLiteral("赠单操作时记录更新失败，请重新操作！\r\n") + e.description());
    }
    return {};
}

DeskOutcome ReturnLine(Connection& c, const WorkContext& at, const DeskSettings& settings, const ShownLine& line, Decimal qty, const QString& reason,
                       bool keepReturnedLines)
{
    TagHold hold(c, line.tag, at.deskWord);
    if (auto refused = hold.claimOr(QStringLiteral("，不能进行‘退单’操作！"))) return *refused;
    if (qty < Decimal() || qty > line.qty) return DeskOutcome::refused(QStringLiteral("退单数量无效！"));
    QString step = QStringLiteral("退单消费明细记录失败！");
    try {
        Transaction tx(c);
        const auto stored = ReadLine(c, line);
        if (const auto refusal = LineRefusal(stored, line, QStringLiteral("退单"))) return DeskOutcome::refused(*refusal);
        const StoredLine& s = *stored;
        if (qty > Decimal()) {
            step = QStringLiteral("打开［未结帐消费明细表］进行退单合法性检测失败!");
            // The lines added on the tag itself, whatever their type: a line moved onto it from
            // another tag is not counted, one moved away from it is.
            const Decimal sum = Decimal::fromVariant(
                c.scalar(QStringLiteral("SELECT SUM(FQty) FROM ICSalesingDetail WHERE 台号 = ? AND FIncode = ?"), {line.tag, s.incode}));
            if (qty > sum)
                return DeskOutcome::refused(QStringLiteral("商品［%1-%2］退单数量超出当前加单总数量（%3）。").arg(s.incode, s.name, sum.toString()));
        }
        step = QStringLiteral("退单消费记录记录失败，请重新操作！");
        int changed = 0;
        if (s.timed) {
            changed = c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FQty = 0, FIamt = 0, 结束时间 = 开始时间, 类型 = '退单', FNote = ? "
                                            "WHERE FGUID = ? AND FQty = ?"),
                             {reason, line.guid, s.qty.toVariant()});
        } else if (keepReturnedLines) {
            // The counter-line takes the line's own price, discount and share of its amount; the line
            // itself stays as it is, but only while it still holds what the cashier saw. A free line's
            // goods come back at no price: the checkout prices the counter-line by its price, and what
            // was never paid is not paid back.
            changed = c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FQty = FQty WHERE FGUID = ? AND FQty = ?"),
                             {line.guid, line.qty.toVariant()});
            const bool free = s.type == u"赠单";
            if (changed == 1)
                c.exec(QStringLiteral("INSERT INTO ICSalesingDetail (台号, FIncode, FSnprcOriginal, FSnprc, FQty, FIamt, FRebateRate, 开始时间, "
                                      "结束时间, 操作员, FPosNo, FStorageNo, FJSName, FFWSName, FJSNo, FFWSNo, 类型, FNote, FGUID, FBJ, FGUID0) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, '退单', ?, ?, ?, ?)"),
                       {line.tag, s.incode, (free ? Decimal() : s.priceOriginal).toVariant(), (free ? Decimal() : s.price).toVariant(),
                        (-qty).toVariant(),
                        (-AmountOfPart(s, qty, settings.amountPlaces)).toVariant(), s.rebate.toVariant(), NowText("yyyy-MM-dd hh:mm:ss"), at.operatorName,
                        at.posNo, at.storageNo, s.technicianName, s.waiterName, s.technicianNo, s.waiterNo, reason, NewGuidText(),
                        s.mark, line.guid});
        } else {
            const Decimal left = s.qty - qty;
            if (left == Decimal())
                changed = c.exec(QStringLiteral("DELETE FROM ICSalesingDetail WHERE FGUID = ? AND FQty = ?"), {line.guid, line.qty.toVariant()});
            else
                changed = c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FQty = ?, FIamt = ?, FNote = ? WHERE FGUID = ? AND FQty = ?"),
                                 {left.toVariant(), AmountOfPart(s, left, settings.amountPlaces).toVariant(), reason, line.guid, line.qty.toVariant()});
        }
        if (changed != 1) return DeskOutcome::refused(ChangedMeanwhile());
        tx.commit();
    } catch (const DbError& e) {
        return DeskOutcome::refused(step + QStringLiteral("\r\n") + e.description());
    } catch (const DecimalRangeError&) {
        return DeskOutcome::refused(DecimalRangeError::message());
    }
    return {};
}

DeskOutcome StaffTagRefusal(Connection& c, const WorkContext& at, const QString& tag)
{
    try {
        const Recordset r = c.query(QStringLiteral("SELECT 状态, 属性, 并单标识, 锁定 FROM MMDesk WHERE 台号 = ?"), {tag.trimmed()});
        if (r.isEmpty()) return DeskOutcome::refused(DeskRefusalText(DeskClaim::Missing, tag.trimmed(), {}, at.deskWord));
        if (r.text(QStringLiteral("状态")) == u"空闲")
            return DeskOutcome::refused(QStringLiteral("指定") + at.deskWord + QStringLiteral("号码“") + tag.trimmed() +
                                        QStringLiteral("”还没有开台！"));
        if (r.text(QStringLiteral("属性")) == u"房间")
            return DeskOutcome::refused(QStringLiteral("请找到“") + r.text(QStringLiteral("并单标识")) + QStringLiteral("”") + at.deskWord +
                                        QStringLiteral("执行‘指定技师’操作！"));
        if (r.text(QStringLiteral("锁定")) == kDeskLockWord)
            return DeskOutcome::refused(DeskRefusalText(DeskClaim::Held, tag.trimmed(), QStringLiteral("，不能操作！"), at.deskWord));
    } catch (const DbError& e) {
        return DeskOutcome::refused(e.description());  // a failure outside the update: its description alone
    }
    return {};
}

DeskOutcome AssignStaff(Connection& c, const WorkContext& at, const ShownLine& line, const QString& technicianNo, const QString& technicianName,
                        const QString& waiterNo, const QString& waiterName)
{
    if (const DeskOutcome refused = StaffTagRefusal(c, at, line.tag); !refused.ok) return refused;
    // One statement on the line's key; an empty value is stored as Null. A line gone meanwhile
    // changes nothing, and that is no error.
    const auto valueOrNull = [](const QString& v) { return v.isEmpty() ? QVariant() : QVariant(v); };
    try {
        c.exec(QStringLiteral("UPDATE ICSalesingDetail SET FJSNo = ?, FJSName = ?, FFWSNo = ?, FFWSName = ? WHERE FGUID = ?"),
               {valueOrNull(technicianNo), valueOrNull(technicianName), valueOrNull(waiterNo), valueOrNull(waiterName), line.guid});
    } catch (const DbError& e) {
        return DeskOutcome::refused(QStringLiteral("指定技师并发操作时锁定记录失败，请重新操作！\r\n") + e.description());
    }
    return {};
}

void SetCancelBillWriter(CancelBillWriter writer, CancelNumberCheck check)
{
    cancelBills() = std::move(writer);
    cancelNumbers() = std::move(check);
}

int OwnedLineCount(Connection& c, const QString& tag)
{
    return int(variantInteger(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ICSalesingDetail WHERE ") + OwnedLinesCondition(), {tag, tag})));
}

namespace {

DeskOutcome CancelStepOutcome(const CancelStepFailure& f)
{
    // A step the database failed is a failure; a number that cannot be given is a refusal.
    DeskOutcome o = f.detail.isEmpty() ? DeskOutcome::refused(f.step) : DeskOutcome::failure(f.step + QStringLiteral("\r\n") + f.detail);
    o.notice = f.notice;
    return o;
}

} // namespace

RegistrationCancel::RegistrationCancel(Connection& c, const WorkContext& at, const QString& tag) : c_(c), at_(at), tag_(tag) {}

RegistrationCancel::~RegistrationCancel()
{
    if (!held_) return;
    try {
        DeskHold(c_).release(tag_);
    } catch (const DbError&) {
        // The hand lock clears a hold left behind.
    }
}

DeskOutcome RegistrationCancel::hold()
{
    try {
        const DeskClaim outcome = DeskHold(c_).claim(tag_);
        if (outcome != DeskClaim::Claimed)
            return DeskOutcome::refused(DeskRefusalText(outcome, tag_, QStringLiteral("不能取消登记！"), at_.deskWord));
        held_ = true;
        if (cancelNumbers()) cancelNumbers()(c_, at_);
    } catch (const DbError& e) {
        return DeskOutcome::failure(QStringLiteral("\r\n") + e.description());
    } catch (const CancelStepFailure& f) {
        return CancelStepOutcome(f);
    }
    return {};
}

int RegistrationCancel::ownedLines() { return OwnedLineCount(c_, tag_); }

DeskOutcome RegistrationCancel::finish(const QString& reason)
{
    QString step = QStringLiteral("保存顾客取消登记记录到结帐表失败！");
    try {
        Transaction tx(c_);
        Recordset row = c_.query(QStringLiteral("SELECT 台号, 属性, 开台时间 FROM MMDesk WHERE 台号 = ?"), {tag_});
        if (row.isEmpty()) return DeskOutcome::refused(DeskRefusalText(DeskClaim::Missing, tag_, {}, at_.deskWord));
        const CancelledDesk desk{row.text(QStringLiteral("台号")), row.text(QStringLiteral("属性")), row.text(QStringLiteral("开台时间")),
                                 reason, NowText("yyyy-MM-dd hh:mm:ss")};
        if (cancelBills()) cancelBills()(c_, at_, desk);
        step = QStringLiteral("更新人数统计表失败！");
        if (const auto failed = WriteGuestCount(c_, at_, desk.tag, desk.property, QStringLiteral("退客"), desk.time)) {
            DeskOutcome o = DeskOutcome::refused(step);
            o.notice = *failed;
            o.noticeTitle = GuestCountTitle();
            return o;
        }
        step = QStringLiteral("取消顾客登记失败！");
        c_.exec(QStringLiteral("DELETE FROM MMDesk WHERE 台号 = ?"), {desk.tag});
        step = QStringLiteral("清除顾客消费记录失败！");
        c_.exec(QStringLiteral("DELETE FROM ICSalesingDetail WHERE ") + OwnedLinesCondition(), {desk.tag, desk.tag});
        tx.commit();
        held_ = false;  // the row is gone with its hold
    } catch (const DbError& e) {
        return DeskOutcome::failure(step + QStringLiteral("\r\n") + e.description());
    } catch (const CancelStepFailure& f) {
        return CancelStepOutcome(f);
    }
    return {};
}

DeskOutcome CancelRegistration(Connection& c, const WorkContext& at, const QString& tag, const QString& reason,
                               int confirmedLines)
{
    RegistrationCancel cancel(c, at, tag);
    if (DeskOutcome held = cancel.hold(); !held.ok) return held;
    try {
        if (cancel.ownedLines() > confirmedLines) return DeskOutcome::refused({});
    } catch (const DbError& e) {
        return DeskOutcome::failure(QStringLiteral("\r\n") + e.description());
    }
    return cancel.finish(reason);
}

DeskOutcome SetDeskLock(Connection& c, const QString& tag, const QString& lockWord)
{
    if (lockWord != kDeskLockWord && !lockWord.isEmpty()) return DeskOutcome::refused(QStringLiteral("指定锁定状态无效！"));
    try {
        Transaction tx(c);
        if (lockWord.isEmpty()) {
            const Recordset row = c.query(QStringLiteral("SELECT 锁定, 标记 FROM MMDesk WHERE 台号 = ?") + dialect::forUpdate(c.engine()), {tag});
            if (!row.isEmpty() && !row.text(QStringLiteral("锁定")).isEmpty()) {
                const qint64 mark = row.isNull(QStringLiteral("标记")) ? kNoDialogMark : row.integer(QStringLiteral("标记"));
                if (mark != kNoDialogMark && DeskHold(c).holderState(int(mark)) == HolderState::Alive)
                    return DeskOutcome::refused(QStringLiteral("“") + tag + QStringLiteral("”正在结帐或合组，不能加锁解锁！"));
            }
        }
        c.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ? WHERE 台号 = ?"), {lockWord, tag});
        tx.commit();
        return {};
    } catch (const DbError& e) {
        return DeskOutcome::refused(QStringLiteral("\r\n") + e.description());  // no text of its own, then the database's
    }
}

Decimal MinutesSince(const QString& start, const QDateTime& now)
{
    const QString text = start.trimmed();
    QDateTime from = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!from.isValid()) from = QDateTime::fromString(text.left(16), QStringLiteral("yyyy-MM-dd hh:mm"));
    if (!from.isValid()) return {};
    return *Decimal::fromInt(from.secsTo(now)).dividedBy(Decimal::fromInt(60));
}

bool SystemPasswordDue(const QString& rule, qint64 limitMinutes, const QString& start, const QDateTime& now)
{
    if (rule != u"需要") return false;
    return MinutesSince(start, now) > Decimal::fromInt(limitMinutes);
}

} // namespace salon

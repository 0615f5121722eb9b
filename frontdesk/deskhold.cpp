/*
 * Ties three tables together by one number, the dialog mark: desk rows in MMDesk, their lines in
 * ICSalesingDetail and the running program in MMDeskHolder. A board command goes through claim and
 * release and touches the lock column alone. A dialog draws a mark, claims tags or a whole group
 * under it, and ends with releaseAllForDialog, which clears the rows, the lines and the holder
 * record. Grouping calls PickGroupTag for a tag and closes with FinishGrouping, which swaps the
 * hold for the group mark.
 */
#include "deskhold.h"

#include "globals.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <optional>

namespace salon {

namespace {

// A row is free while 锁定 is empty; Null counts as empty.
const QString kFree = QStringLiteral("COALESCE(锁定, '') = ''");

// All or nothing: a transaction of its own, or a savepoint inside the caller's transaction.
class AllOrNothing {
public:
    // Exactly one of the two optionals is filled, depending on whether the caller already has a
    // transaction open. Leaving the scope without commit() undoes the statements, which the early
    // returns of the claims rely on.
    explicit AllOrNothing(Connection& c)
    {
        if (c.inTransaction()) savepoint_.emplace(c);
        else transaction_.emplace(c);
    }
    void commit()
    {
        // Releasing a savepoint does not make the work final: the caller's transaction can still
        // roll it back.
        if (savepoint_) savepoint_->release();
        else transaction_->commit();
    }

private:
    std::optional<Transaction> transaction_;
    std::optional<Savepoint> savepoint_;
};

} // namespace

DeskHolder DeskHold::ThisProgram(Connection& c) { return ThisProgramHolder(c); }

// One mark can hold several tags, so the second claim under it meets an existing row and refreshes
// it instead of failing. ON CONFLICT needs 标记 to be unique in the table. The claims call this
// inside their own transaction, so a hold and its holder appear together.
void DeskHold::recordHolder(int mark)
{
    const DeskHolder h = ThisProgram(c_);
    c_.exec(QStringLiteral("INSERT INTO MMDeskHolder (标记, FHost, FPid, FStarted, FSession, FSince) VALUES (?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (标记) DO UPDATE SET FHost = excluded.FHost, FPid = excluded.FPid, "
                           "FStarted = excluded.FStarted, FSession = excluded.FSession, FSince = excluded.FSince"),
            {mark, h.host, h.pid, h.started, h.session,
             QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
}

HolderState DeskHold::holderState(int mark, DeskHolder* holder)
{
    const Recordset r = c_.query(QStringLiteral("SELECT FHost, FPid, FStarted, FSession FROM MMDeskHolder WHERE 标记 = ?"), {mark});
    // `holder` is left as the caller passed it in this case.
    if (r.isEmpty()) return HolderState::Gone;  // no program ever recorded the hold
    DeskHolder h{r.text(QStringLiteral("FHost")), r.integer(QStringLiteral("FPid")), r.text(QStringLiteral("FStarted")),
                 r.text(QStringLiteral("FSession"))};
    if (holder) *holder = h;
    return HolderAlive(c_, h) ? HolderState::Alive : HolderState::Gone;
}

// A line added on 101 and moved to 205 has 台号 101 and 转单 205, so it belongs to 205 and no longer
// to 101. The outer parentheses matter because releaseForDialog puts this after an AND; without
// them the OR would reach lines outside the mark.
QString OwnedLinesCondition() { return QStringLiteral("((台号 = ? AND 转单 = '') OR 转单 = ?)"); }

// Any outcome but Missing gets the locked wording, so call it only for a refused claim or test.
QString DeskRefusalText(DeskClaim outcome, const QString& tag, const QString& refusal, const QString& deskWord)
{
    if (outcome == DeskClaim::Missing)
        return QStringLiteral("指定") + deskWord + QStringLiteral("号码“") + tag + QStringLiteral("”不存在！");
    return QStringLiteral("指定") + deskWord + QStringLiteral("号码“") + tag + QStringLiteral("”当前已经被‘锁定’") + refusal;
}

int DeskHold::NewDialogMark()
{
    // Int(r × 2146216314) + 1234567 with r uniform in [0, 1): from 1234567 to 2147450880.
    constexpr quint32 kLowest = 1234567;
    constexpr quint32 kSpan = 2146216314;
    // bounded() excludes its limit, so the highest mark is 1234567 + 2146216313 = 2147450880,
    // which still fits a signed 32-bit int.
    return int(kLowest + QRandomGenerator::system()->bounded(kSpan));
}

// Runs after an UPDATE that matched no row and only picks the reason. A tag freed in between is
// still reported as Held, since the claim itself did not pass.
DeskClaim DeskHold::whyRefused(const QString& tag)
{
    const bool exists = c_.query(QStringLiteral("SELECT 台号 FROM MMDesk WHERE 台号 = ?"), {tag}).rowCount() > 0;
    return exists ? DeskClaim::Held : DeskClaim::Missing;
}

DeskClaim DeskHold::test(const QString& tag)
{
    const Recordset r = c_.query(QStringLiteral("SELECT 锁定 FROM MMDesk WHERE 台号 = ?"), {tag});
    if (r.isEmpty()) return DeskClaim::Missing;
    return r.text(QStringLiteral("锁定")).isEmpty() ? DeskClaim::Claimed : DeskClaim::Held;
}

// Any non-empty lock refuses, even one set by the same workstation, so a command cannot claim its
// tag twice.
DeskClaim DeskHold::claim(const QString& tag)
{
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ? WHERE 台号 = ? AND ") + kFree, {kDeskLockWord, tag});
    return n == 1 ? DeskClaim::Claimed : whyRefused(tag);
}

// Clears the lock without asking who set it, so call it only after claim() returned Claimed;
// otherwise it would end someone else's hold.
void DeskHold::release(const QString& tag)
{
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '' WHERE 台号 = ?"), {tag});
}

bool DeskHold::setLocked(const QString& tag, bool locked)
{
    return c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ? WHERE 台号 = ?"), {locked ? kDeskLockWord : QString(), tag}) == 1;
}

DeskClaim DeskHold::claimForDialog(const QString& tag, int mark, bool withLines)
{
    AllOrNothing tx(c_);
    // Free, or locked under this mark or under none (a Null mark is no one's).
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ?, 标记 = ? WHERE 台号 = ? AND (") + kFree +
                              QStringLiteral(" OR (锁定 = ? AND (标记 = ? OR 标记 IS NULL)))"),
                          {kDeskLockWord, mark, tag, kDeskLockWord, mark});
    if (n != 1) return whyRefused(tag);  // nothing written: tx rolls back
    if (withLines)
        c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE ") + OwnedLinesCondition(), {mark, tag, tag});
    recordHolder(mark);
    tx.commit();
    return DeskClaim::Claimed;
}

// Claims what it can in one UPDATE, then compares with the size of the group: with 4 tags and 1
// held elsewhere, n is 3, the result is Held and the 3 are rolled back. A locked row passes only
// under this very mark; unlike in claimForDialog, a Null mark does not.
DeskClaim DeskHold::claimGroupForDialog(const QString& groupMark, int mark, bool withLines)
{
    AllOrNothing tx(c_);
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = ?, 标记 = ? WHERE 并单标识 = ? AND (") + kFree +
                              QStringLiteral(" OR (锁定 = ? AND 标记 = ?))"),
                          {kDeskLockWord, mark, groupMark, kDeskLockWord, mark});
    // Every tag of the group must have passed; the rows another claimant holds did not.
    const int members = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM MMDesk WHERE 并单标识 = ?"), {groupMark}).toInt();
    if (members == 0) return DeskClaim::Missing;
    if (n != members) return DeskClaim::Held;  // rolled back: the group stays as it was
    if (withLines)
        c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE (台号 IN (SELECT 台号 FROM MMDesk WHERE 并单标识 = ?) "
                               "AND 转单 = '') OR 转单 IN (SELECT 台号 FROM MMDesk WHERE 并单标识 = ?)"),
                {mark, groupMark, groupMark});
    recordHolder(mark);
    tx.commit();
    return DeskClaim::Claimed;
}

// The holder record stays, because the same mark may still hold other tags. Both updates test the
// mark, so rows and lines since taken under another mark are not touched.
bool DeskHold::releaseForDialog(const QString& tag, int mark)
{
    AllOrNothing tx(c_);
    const int n = c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '', 标记 = ? WHERE 台号 = ? AND 标记 = ?"), {kNoDialogMark, tag, mark});
    c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ? WHERE 标记 = ? AND ") + OwnedLinesCondition(),
            {kNoDialogMark, mark, tag, tag});
    tx.commit();
    return n == 1;
}

// `beforeLines` runs inside the transaction, so an exception from it also undoes the release of
// the rows.
void DeskHold::releaseAllForDialog(int mark, const std::function<void()>& beforeLines)
{
    AllOrNothing tx(c_);
    c_.exec(QStringLiteral("UPDATE MMDesk SET 锁定 = '', 标记 = ? WHERE 标记 = ?"), {kNoDialogMark, mark});
    if (beforeLines) beforeLines();
    c_.exec(QStringLiteral("UPDATE ICSalesingDetail SET 标记 = ?, FTP_No = '' WHERE 标记 = ?"), {kNoDialogMark, mark});
    c_.exec(QStringLiteral("DELETE FROM MMDeskHolder WHERE 标记 = ?"), {mark});
    tx.commit();
}

// The order of the tests decides which message is shown when several apply: a locked room is
// refused as a room. A lock under the caller's own mark passes, which lets a dialog pick again or
// give back its own tag.
QString GroupTagRefusal(const Recordset& r, const QString& deskWord, const QString& tag, int mark)
{
    const QString& d = deskWord;
    if (r.isEmpty()) return QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”不存在！");
    if (r.text(QStringLiteral("属性")) == u"房间") return QStringLiteral("指定号码“") + tag + QStringLiteral("”为‘房间’不能合组/分组！");
    if (r.text(QStringLiteral("状态")) == u"空闲")
        return QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前的状态为‘空闲’不能合组/分组！");
    if (r.text(QStringLiteral("锁定")) == kDeskLockWord && r.integer(QStringLiteral("标记")) != mark)
        return QStringLiteral("指定") + d + QStringLiteral("号码“") + tag + QStringLiteral("”当前已经被其它用户‘锁定’不能合组/分组！");
    return {};
}

QString PickGroupTag(Connection& c, const QString& deskWord, const QString& tag, int mark)
{
    if (tag.isEmpty()) return QStringLiteral("必须指定") + deskWord + QStringLiteral("号码！");
    const Recordset r = c.query(QStringLiteral("SELECT 台号, 属性, 状态, 锁定, 标记 FROM MMDesk WHERE 台号 = ?"), {tag});
    if (const QString refusal = GroupTagRefusal(r, deskWord, tag, mark); !refusal.isEmpty()) return refusal;
    // The row may have changed since it was read, so the conditional claim has the last word. The
    // lines are not marked here, which is why FinishGrouping has none to clear.
    if (DeskHold(c).claimForDialog(tag, mark) != DeskClaim::Claimed) return QStringLiteral("合组/分组并发操作时锁定记录失败，请重新开台！");
    return {};
}

int FinishGrouping(Connection& c, int mark, const QString& groupMark)
{
    // The tags take their group and are let go; the dialog's holder goes with its hold.
    AllOrNothing tx(c);
    // Rows are found by the mark alone, so the group mark must be written in the same statement
    // that resets it; afterwards nothing would identify them. Returns 0 when the dialog holds no
    // tag.
    const int n = c.exec(QStringLiteral("UPDATE MMDesk SET 并单标识 = ?, 锁定 = '', 标记 = ? WHERE 标记 = ?"), {groupMark, kNoDialogMark, mark});
    c.exec(QStringLiteral("DELETE FROM MMDeskHolder WHERE 标记 = ?"), {mark});
    tx.commit();
    return n;
}

// The query gives one row per pair of 属性 and 标记, and both totals come from that one read. For mark
// 5000000, groups of 12 tags under -1 and of 3 and 2 under 5000000 give all = 17 and held = 5.
DialogDeskCounts CountDialogDesks(Connection& c, int mark, bool occupiedOnly)
{
    const Recordset r = c.query(QStringLiteral("SELECT 属性, 标记, COUNT(台号) AS 数量 FROM MMDesk") +
                                (occupiedOnly ? QStringLiteral(" WHERE 状态 = '占用'") : QString()) +
                                QStringLiteral(" GROUP BY 属性, 标记 ORDER BY 属性"));
    DialogDeskCounts counts;
    for (int i = 0; i < r.rowCount(); ++i) {
        const qint64 n = variantInteger(r.at(i, QStringLiteral("数量")));
        counts.all += n;
        if (variantInteger(r.at(i, QStringLiteral("标记"))) == mark) counts.held += n;
    }
    return counts;
}

} // namespace salon

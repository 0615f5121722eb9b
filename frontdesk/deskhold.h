#pragma once
// Holding a desk (a tag of the board) against the other workstations. Two columns of the rows do
// it: 锁定 ("锁定" held, '' free) and 标记 (the dialog mark of the dialog that holds the row, -1
// none). Every claim is one conditional UPDATE that only passes while the desk is still free (or
// already the caller's own), and its row count decides; nothing is read first and written back.
// The statements that belong together run in the caller's transaction when one is open, else in
// one of their own.
#include "db.h"
#include "programholder.h"

#include <QString>
#include <functional>

namespace salon {

// The lock word of 锁定.
inline const QString kDeskLockWord = QStringLiteral("锁定");
// The failure of a write to a desk row that another workstation changed after it was read.
inline const QString kDeskChangedElsewhere = QStringLiteral("该记录在读取之后已被其他工作站修改，未能写入。");
// 标记 of a row or line that no dialog holds.
inline constexpr int kNoDialogMark = -1;

// The condition of the lines that belong to a tag: the lines added on it that were not moved away,
// and the lines moved onto it. It takes the tag twice as bound values.
QString OwnedLinesCondition();

// The holder of a dialog mark: the workstation and its running program (the process and when it
// started, and on PostgreSQL its server session), recorded with the mark's first claim, so that a
// hold whose dialog died with its program can be told from a live one.
using DeskHolder = ProgramHolder;

// Whether the holder of a mark still runs.
enum class HolderState {
    Alive,    // its program (or its server session) runs, or another workstation's cannot be told
    Gone,     // its program or session ended, or no holder was recorded
};

// What a claim or a test found.
enum class DeskClaim {
    Claimed,  // the hold is ours now (or the desk is free, for a test)
    Missing,  // no such tag
    Held,     // held by someone else
};

// The message of a refused desk: "指定<桌>号码“x”不存在！" or "指定<桌>号码“x”当前已经被‘锁定’<refusal>"
// (the refusal with its own leading punctuation, "，不能加单！"), <桌> being the desk word.
QString DeskRefusalText(DeskClaim outcome, const QString& tag, const QString& refusal, const QString& deskWord);

class DeskHold {
public:
    explicit DeskHold(Connection& c) : c_(c) {}

    // A new dialog mark from the system's cryptographic generator: at least 1234567, below
    // 1234567 + 2146216314, never -1. Drawn once when a dialog opens.
    static int NewDialogMark();

    // Board commands: whether the tag is there and free (commands that only test the lock).
    DeskClaim test(const QString& tag);
    // Board commands: holds the tag through 锁定 alone while the command works.
    DeskClaim claim(const QString& tag);
    // Releases a command's hold.
    void release(const QString& tag);
    // The hand lock: sets or clears 锁定 whatever holds it; 标记 is left alone. False: no such tag.
    bool setLocked(const QString& tag, bool locked);

    // Dialogs: holds the tag under the dialog mark; a tag the same mark holds already is claimed
    // again. With `withLines` the tag's lines carry the mark too (the checkout).
    DeskClaim claimForDialog(const QString& tag, int mark, bool withLines = false);
    // Dialogs: holds every tag of a group at once, or none of them.
    DeskClaim claimGroupForDialog(const QString& groupMark, int mark, bool withLines = false);
    // Dialogs: gives back one tag (and its lines) held under the mark; false when the tag's row no
    // longer carried the mark (someone else changed it), its lines given back all the same.
    bool releaseForDialog(const QString& tag, int mark);
    // Dialogs: gives back everything held under the mark (rows and lines); `beforeLines` runs
    // between the rows and the lines, for a caller that names its steps.
    void releaseAllForDialog(int mark, const std::function<void()>& beforeLines = {});

    // This program as a holder, on this connection.
    static DeskHolder ThisProgram(Connection& c);
    // The recorded holder of a mark (empty when none) and whether it still runs.
    HolderState holderState(int mark, DeskHolder* holder = nullptr);

private:
    DeskClaim whyRefused(const QString& tag);
    void recordHolder(int mark);
    Connection& c_;
};

// The grouping dialog: picks a tag for the dialog of `mark`, refused for a missing tag, a room, a
// free tag or a tag someone else holds as it was read (the messages name the tags with
// `deskWord`), and with the concurrency message when someone took it between the read and the
// claim. "" when picked, else the refusal.
QString PickGroupTag(Connection& c, const QString& deskWord, const QString& tag, int mark);
// Its checks of the tag's row as read (台号, 属性, 状态, 锁定, 标记): "" when the dialog of `mark` may
// pick it or give it back, else the refusal.
QString GroupTagRefusal(const Recordset& row, const QString& deskWord, const QString& tag, int mark);
// The grouping dialog's OK: the group mark into every tag the dialog holds, which are freed in the
// same statement; returns the rows changed.
int FinishGrouping(Connection& c, int mark, const QString& groupMark);

// The head counts of a desk dialog: every tag on the board (or only the occupied ones), and those
// that carry the dialog's mark, whatever tab the dialog shows.
struct DialogDeskCounts {
    qint64 all = 0, held = 0;
};
DialogDeskCounts CountDialogDesks(Connection& c, int mark, bool occupiedOnly = false);

} // namespace salon

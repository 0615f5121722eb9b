#pragma once
// The save of a bill: one transaction on one connection, the bill row and the rows of other bill
// types it causes each numbered with one retry after a duplicate, the counters raised, and commit or
// rollback. The bill forms and the posting rules both run their writes through it.
#include "db.h"

#include <QString>
#include <functional>

namespace salon::billform {

// An account set of a past year (setting FClosingFlag) takes no new bills: they are browsed only.
bool PastYearAccountSet();
// What a bill form says when it refuses a new bill for it.
QString PastYearText();

struct BillSaveResult {
    bool ok = false;
    QString message;  // the failure message: the step's text, CR LF and the detail; "" on success
    int serial = 0;   // the numbers of the bill row (of the last attempt)
    int number = 0;
    // A typed text refused before anything was written: the form puts the focus on its box. The
    // column is the refused header column ("" for a line's note).
    bool textRefused = false;
    QString column;
};

// The failed result of a typed text refused before anything was written (`column`: its header
// column, "" for a line's text).
BillSaveResult TextRefusedResult(const QString& message, const QString& column = {});

class BillSave {
public:
    explicit BillSave(Connection& c) : c_(c) {}

    Connection& connection() { return c_; }

    // Numbers one row of billType in word and inserts it through `insert` (serial, number as text).
    // The numbers used come back through serial and number even when the row failed. A failure
    // records "failureText CR LF detail" and returns false.
    bool numbered(const QString& billType, const QString& word, const QString& failureText,
                  const std::function<void(int serial, const QString& number)>& insert, int* serial = nullptr,
                  int* number = nullptr);
    // Runs one write; a database refusal records "failureText CR LF detail" (detail: duplicateText
    // for a real unique violation, else the database's description) and returns false.
    bool step(const QString& failureText, const QString& duplicateText, const std::function<void()>& write);
    // Records a failure of the save's own making and returns false.
    bool fail(const QString& message);

    const QString& failure() const { return failure_; }
    // The step a failed commit is told under (none: "提交单据失败！").
    void setCommitStep(const QString& failureText) { commitStep_ = failureText; }
    const QString& commitStep() const { return commitStep_; }

private:
    Connection& c_;
    QString failure_;
    QString commitStep_;
};

// How a posting ended: its failure ("" only when it succeeded, or when a body failed without a word).
struct PostingOutcome {
    bool ok = false;
    QString failure;
};
// The texts of the failures the posting frame meets itself.
struct PostingTexts {
    // The failure of an exception the body threw.
    std::function<QString(const std::exception&)> failureOf;
    // The failure of a refused commit, from the database's description.
    std::function<QString(const QString&)> commitRefused;
};
// The one frame of every posting: `body` runs in a transaction of its own on c (`own`; the shared
// connection's TransactionState BEGIN, then COMMIT or ROLL) or in the caller's, which the caller
// ends. body answers whether it succeeded and otherwise writes its failure. Its own transaction is
// committed on success and rolled back on a failure, on a refused commit and on any exception the
// body throws (an exception of no known kind: "保存单据时发生未知错误！"), so c is never left inside
// it; one ended by a deadlock or a serialisation refusal runs once more from the start.
PostingOutcome RunPosting(Connection& c, bool own, const std::function<bool(QString& failure)>& body,
                          const PostingTexts& texts);

// Runs `body` in one transaction on c through RunPosting (TransactionState BEGIN, then COMMIT or ROLL). body returns
// false after recording its failure; the transaction is then rolled back, as it is on any exception
// the body throws (its text becomes the failure), so c is never left inside a transaction. A save
// refused by a deadlock or a serialisation failure is run once more from the start. The period row
// is claimed first and a bill of any other `period` than the account set's current one is refused
// before the body runs (ClaimPeriod). `billTypes` names every bill type the save numbers: their
// counters are claimed next, in the one lock order (common/postinglocks.h). The body's serial and
// number come back in the result.
BillSaveResult RunBillSave(Connection& c, qint64 period, const QStringList& billTypes,
                           const std::function<bool(BillSave&, BillSaveResult&)>& body);
BillSaveResult RunBillSave(Connection& c, qint64 period, const std::function<bool(BillSave&, BillSaveResult&)>& body);

// Removes the stored bill of `serial` from `table`: only for a bill whose row is all it wrote (no
// posting elsewhere). `table` is the bill kind's own, never a text from outside. Answers whether a
// row was removed. Throws DbError.
bool DeleteBillRow(Connection& c, const QString& table, int serial);

// The message of an exception that ended a posting: a database's description, the range message
// of an amount, or the exception's own text.
QString PostingExceptionText(const std::exception& e);

} // namespace salon::billform

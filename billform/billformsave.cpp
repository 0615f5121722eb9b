#include "billformsave.h"

#include "aisconnection.h"
#include "billnumbers.h"
#include "postinglocks.h"
#include "settings.h"

#include <optional>

namespace salon::billform {

bool PastYearAccountSet() { return GetAisSetting(QStringLiteral("FClosingFlag")).toBool(); }

QString PastYearText() { return QStringLiteral("本帐套为往年数据，不能进行操作。"); }
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The state word belongs to the shared connection; a workstation's own connection keeps none.
void setState(Connection& c, const QString& word)
{
    if (&c == &AisConnection()) TransactionState() = word;
}
} // namespace

BillSaveResult TextRefusedResult(const QString& message, const QString& column)
{
    BillSaveResult r{false, message};
    r.textRefused = true;
    r.column = column;
    return r;
}

bool BillSave::fail(const QString& message)
{
    failure_ = message;
    return false;
}

bool BillSave::numbered(const QString& billType, const QString& word, const QString& failureText,
                        const std::function<void(int, const QString&)>& insert, int* serial, int* number)
{
    BillNumbering numbering(c_, billType, word);
    const QString error =
        numbering.insert([&](int s, int n) { insert(s, QString::number(n)); });
    if (serial) *serial = numbering.serial();
    if (number) *number = numbering.number();
    if (error.isEmpty()) return true;
    if (!numbering.countersRefused()) return fail(failureText + kCrLf + error);
    // The counters' own refusal is the whole message, under an empty second line (a word without
    // its counter row refuses with the line break alone).
    return fail(error + kCrLf);
}

bool BillSave::step(const QString& failureText, const QString& duplicateText, const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const DbError& e) {
        return fail(failureText + kCrLf + (e.isUniqueViolation() ? duplicateText : e.description()));
    }
}

QString PostingExceptionText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e)) return db->description();
    if (dynamic_cast<const DecimalRangeError*>(&e)) return DecimalRangeError::message();
    return QString::fromLocal8Bit(e.what());
}

namespace {

PostingOutcome postOnce(Connection& c, bool own, const std::function<bool(QString&)>& body, const PostingTexts& texts)
{
    PostingOutcome out;
    bool begun = false;  // a transaction that could not begin has nothing to roll back
    try {
        if (own) {
            c.begin();
            begun = true;
            setState(c, QStringLiteral("BEGIN"));
        }
        out.ok = body(out.failure);
        if (out.ok && own) {
            try {
                c.commit();
                setState(c, QStringLiteral("COMMIT"));
                return out;
            } catch (const DbError& e) {
                out.ok = false;
                out.failure = texts.commitRefused(e.description());
            }
        }
    } catch (const std::exception& e) {
        out.ok = false;
        out.failure = texts.failureOf(e);
    } catch (...) {
        out.ok = false;
        out.failure = QStringLiteral("保存单据时发生未知错误！");
    }
    if (!out.ok && begun) {
        c.rollback();  // never throws; nothing when the commit already rolled back
        setState(c, QStringLiteral("ROLL"));
    }
    return out;
}

} // namespace

PostingOutcome RunPosting(Connection& c, bool own, const std::function<bool(QString& failure)>& body,
                          const PostingTexts& texts)
{
    PostingOutcome out = postOnce(c, own, body, texts);
    // A deadlock or serialisation refusal is no fault of the bill: its own transaction runs once more.
    if (own && !out.ok && c.refusedForRetry()) out = postOnce(c, own, body, texts);
    return out;
}

BillSaveResult RunBillSave(Connection& c, qint64 period, const QStringList& billTypes,
                           const std::function<bool(BillSave&, BillSaveResult&)>& body)
{
    BillSaveResult result;
    std::optional<BillSave> save;
    PostingTexts texts;
    texts.failureOf = [&](const std::exception& e) {
        const QString detail = PostingExceptionText(e);
        // A transaction refused at its begin has no step yet: its first line stays empty.
        const QString failure = !save                     ? kCrLf + detail
                                : save->failure().isEmpty() ? detail
                                                            : save->failure() + kCrLf + detail;
        save.reset();  // a retry that fails to begin owes nothing to this attempt
        return failure;
    };
    QString commitStep;  // the step a refused commit is told under: the body's own, or the save's
    texts.commitRefused = [&](const QString& detail) {
        return (commitStep.isEmpty() ? QStringLiteral("提交单据失败！") : commitStep) + kCrLf + detail;
    };
    const PostingOutcome out = RunPosting(c, true, [&](QString& failure) {
        save.emplace(c);
        commitStep.clear();
        result = BillSaveResult{};
        bool ok = false;
        if (const QString closed = ClaimPeriod(c, period); !closed.isEmpty()) {
            save->fail(closed);
        } else {
            ClaimBillCounters(c, billTypes);
            ok = body(*save, result);
        }
        failure = save->failure();
        commitStep = save->commitStep();
        save.reset();
        return ok;
    }, texts);
    result.ok = out.ok;
    result.message = out.ok ? QString() : out.failure;
    return result;
}

BillSaveResult RunBillSave(Connection& c, qint64 period, const std::function<bool(BillSave&, BillSaveResult&)>& body)
{
    return RunBillSave(c, period, {}, body);
}

bool DeleteBillRow(Connection& c, const QString& table, int serial)
{
    return c.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE FSerialNum = ?"), {serial}) > 0;
}

} // namespace salon::billform

#include "billformsave.h"

#include "aisconnection.h"
#include "billnumbers.h"

namespace salon::cards {
namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The state word belongs to the shared connection; a workstation's own connection keeps none.
void setState(Connection& c, const QString& word)
{
    if (&c == &AisConnection()) TransactionState() = word;
}
} // namespace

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
    // A missing word of the bill type reads as an empty text from the counters.
    const QString detail = error.trimmed().isEmpty()
        ? QStringLiteral("单据类型［") + billType + QStringLiteral("］没有单据字［") + word + QStringLiteral("］！")
        : error;
    return fail(failureText + kCrLf + detail);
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

BillSaveResult RunBillSave(Connection& c, const std::function<bool(BillSave&, BillSaveResult&)>& body)
{
    BillSaveResult result;
    BillSave save(c);
    try {
        c.begin();
    } catch (const DbError& e) {
        result.message = e.description();
        return result;
    }
    setState(c, QStringLiteral("BEGIN"));
    bool ok = false;
    try {
        ok = body(save, result);
    } catch (const DbError& e) {
        save.fail(save.failure().isEmpty() ? e.description() : save.failure() + kCrLf + e.description());
    }
    if (ok) {
        try {
            c.commit();
            setState(c, QStringLiteral("COMMIT"));
            result.ok = true;
            return result;
        } catch (const DbError& e) {
            save.fail(QStringLiteral("提交单据失败！") + kCrLf + e.description());
        }
    }
    try {
        if (c.inTransaction()) c.rollback();
    } catch (const DbError&) {
    }
    setState(c, QStringLiteral("ROLL"));
    result.message = save.failure();
    return result;
}

} // namespace salon::cards

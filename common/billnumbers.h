#pragma once
// Bill numbering: every numbered bill gets a serial number (unique in its bill table) and a bill
// number (counted per bill word). Both come from the counters of MMBillGroup; after a duplicate,
// from the largest numbers stored in the bill table. Counters only grow.
//
// Workstations save at the same time: the numbers of a save are claimed inside its transaction,
// which takes the counter rows of the bill type until it ends (SELECT ... FOR UPDATE on
// PostgreSQL, the IMMEDIATE transaction on SQLite). A second save of the type waits for the first
// and then reads the counters the first one raised, so it never gets the same numbers.
#include "db.h"

#include <QMap>
#include <QString>
#include <functional>

namespace salon {

// The bill table of a bill type ("" when the type has none).
QString BillTableOf(const QString& billType);
const QMap<QString, QString>& BillTables();

// Mode "单据字" or "": the counters of MMBillGroup; mode "单据帐": 1 + the largest serial of the
// bill table and 1 + the largest whole-number FNum of the word. Returns "" or an error text that
// ends with CR LF and the database's description. Takes part in the caller's transaction.
// The modes "单据字" and "单据帐" claim the counters of the bill type and are refused outside a
// transaction; the mode "" only reads them (the preview of a form).
QString AllocBillNumbers(Connection& c, const QString& mode, const QString& billType, const QString& word, int& serial,
                         int& number);
QString AllocBillNumbers(const QString& mode, const QString& billType, const QString& word, int& serial, int& number);

// Raises the counters of the bill type (the serial on every word, the number on the word) to the
// next values given, never lowering them, and marks the type used. Returns "" or the error text.
QString UpdateBillCounters(Connection& c, const QString& billType, const QString& word, int nextSerial, int nextNumber);
QString UpdateBillCounters(const QString& billType, const QString& word, int nextSerial, int nextNumber);

// The numbering of one bill header in a save. allocate() claims the counters (pass 1; only inside
// the save's open transaction);
// insert() inserts the header through the caller's function with those numbers, raises the
// counters, and after a duplicate retries once from the stored maxima (pass 2). The header insert
// must throw DbError on failure. Run inside the save's transaction (one is opened and committed
// here when none is open). Both return "" or the failure text for the form's message.
class BillNumbering {
public:
    using InsertHeader = std::function<void(int serial, int number)>;

    BillNumbering(Connection& c, const QString& billType, const QString& word);

    QString allocate();
    // A first attempt with the numbers the form shows (before those of the counters and then of
    // the stored maxima); set before insert().
    void tryFirst(int serial, int number)
    {
        firstSerial_ = serial;
        firstNumber_ = number;
        hasFirst_ = true;
    }
    QString insert(const InsertHeader& insertHeader);

    int serial() const { return serial_; }
    int number() const { return number_; }
    bool retried() const { return retried_; }
    // The failure text is the counters' own (their allocation or their raise), not the insert's:
    // a save shows it as its whole message.
    bool countersRefused() const { return countersRefused_; }

private:
    enum class Outcome { Inserted, Duplicate, Failed };
    Outcome tryInsert(const InsertHeader& insertHeader, QString& error);
    QString run(const InsertHeader& insertHeader);

    Connection& c_;
    QString billType_;
    QString word_;
    int serial_ = 0;
    int number_ = 0;
    bool allocated_ = false;
    bool retried_ = false;
    bool countersRefused_ = false;
    bool hasFirst_ = false;
    int firstSerial_ = 0;
    int firstNumber_ = 0;
};

// allocate() and insert() in one call; the numbers used come back in serial and number, and
// whether a failure is the counters' own in countersRefused.
QString InsertBillHeaderNumbered(Connection& c, const QString& billType, const QString& word,
                                 const BillNumbering::InsertHeader& insertHeader, int* serial = nullptr,
                                 int* number = nullptr, bool* countersRefused = nullptr);

} // namespace salon

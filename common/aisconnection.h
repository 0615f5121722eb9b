#pragma once
// The shared connection to the open account set, with its use count, and the procedures that open
// a database on a caller's own connection.
#include "db.h"

#include <QString>

namespace salon {

// The one shared connection; created on first use and kept for the life of the program.
Connection& AisConnection();
int AisConnectionUses();
QString OpenedAisDatabaseName();
// "BEGIN", "COMMIT" or "ROLL": the state of the last transaction started on the shared connection.
QString& TransactionState();

// Where the account set of the program-wide values lies: a PostgreSQL database when a server is
// configured, else the SQLite file DataFolder/AisDatabaseName.
ConnectionInfo AisConnectionInfo();

// Makes sure the shared connection is open on the current account set and counts one use.
// Returns "" or the error description (shown titled "打开帐套数据库" when showError).
QString OpenAisDb(bool showError);
// Adds to an account set made by an earlier version the columns added since (OpenAisDb does it once
// per program and account set). A set this login cannot change is left as it is.
void AddColumnsOfLaterVersions(Connection& c);
// Releases one use; closes the connection when none is left. The count never goes below 0.
QString CloseAisDb(bool showError);
// Closes the shared connection whatever uses are outstanding (closing an account set).
QString ForceCloseAisDb(bool showError);

// One use of the shared connection for as long as the object lives. A use taken before the
// account set changed does not count against the new one when it is released.
class AisUse {
public:
    explicit AisUse(bool showError = true);
    ~AisUse();
    AisUse(const AisUse&) = delete;
    AisUse& operator=(const AisUse&) = delete;

    bool ok() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }
    Connection& connection() const { return AisConnection(); }
    void release();

private:
    QString error_;
    quint64 generation_ = 0;
    bool held_ = false;
};

// Opens a database on a caller's own connection. Kind "ACCESS" (or "SQLITE") opens the SQLite file
// `file`; kind "SERVER" opens the PostgreSQL database `file` on the configured server. Returns "" or
// the error description (shown titled "打开数据库" when showError).
QString OpenDatabase(const QString& kind, Connection& connection, const QString& file, bool showError);
QString OpenDatabase(Connection& connection, const ConnectionInfo& info, bool showError);
// Closes a caller's connection; returns "" or the error description (titled "关闭数据库").
QString CloseDatabase(Connection& connection, bool showError);

// The text with every apostrophe doubled. Values are bound in this system; this remains for the
// rare literal that must be written into SQL text.
QString SqlQuote(const QString& text);

// The error step of the transaction convention: the step message, CR LF and the database's error
// description; rolls back when the state word still reads "BEGIN"; shows the message with the
// critical icon. Returns the message.
QString ReportTransactionFailure(const QString& stepMessage, const QString& errorDescription);

// Brings the module state back to its start (tests; start-up).
void ResetAisConnectionState();

} // namespace salon

#pragma once
// The workstation settings database "POS_CONFIG.QB": an SQLite file in the installation folder,
// opened by each user on a short-lived connection of its own.
#include "db.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>

namespace salon {

struct PosSetRow {
    QString FPosNo;
    QString FSQL_Server;
    QString FSQL_User;
    QString FSQL_Password;  // always empty: a server password lies in the owner-only password file
    QString FSQL_Database;
    QString FDataPath;
    QString FBackupPath;
};

// How a use of the workstation file ended, and the error's text where it did not end well.
struct PosConfigUse {
    enum Stage { Done, NotOpened, Failed, NotClosed };
    Stage stage = Done;
    QString error;
    bool opened() const { return stage != NotOpened; }
};
// Runs `work` on a short-lived connection of its own to the workstation file and closes it. An
// exception thrown by `work` (a DbError or another) ends it as Failed with its text. With
// `showOpenError` / `showCloseError` a failed opening or closing is also shown in that routine's own
// box. Every reader and writer of the file goes through here, each with its own texts.
PosConfigUse UsePosConfig(const std::function<void(Connection&)>& work, bool showOpenError = false,
                          bool showCloseError = false);

// The row at the recordset's current position (Null read as "", nothing trimmed).
PosSetRow PosSetRowOf(const Recordset& rs);
// Reads the one row of MMPosSet, every column with Null read as "" and nothing trimmed.
// Returns std::nullopt and the error description when the file or the row cannot be read.
std::optional<PosSetRow> ReadPosSet(QString* error);
// The same row read on an open connection to the file; throws DbError when it has no row.
PosSetRow ReadPosSetRow(Connection& c);

// Maps the row onto the program-wide values: PosNo as stored; the server parts and the database
// name trimmed; DataFolder the trimmed FDataPath or the installation folder when empty; and
// AisDatabaseName the configured database when one is configured.
void ApplyPosSet(const PosSetRow& row);
// ReadPosSet followed by ApplyPosSet.
bool LoadPosSet(QString* error);

// One UPDATE of the row ("UPDATE MMPosSet SET ..." without a condition) setting the given columns
// to the given texts. Column names must be among MMPosSet's own. Returns "" or the error.
QString UpdatePosSet(const QVector<std::pair<QString, QString>>& columns);
// The same, telling through `opened` whether the file opened at all; with `showOpenError` a file
// that does not open is shown in the opening routine's own box ("打开数据库").
QString UpdatePosSet(const QVector<std::pair<QString, QString>>& columns, bool* opened, bool showOpenError);
// The same UPDATE on an open connection to the file; throws DbError for an unknown column or a
// failed statement.
void WritePosSet(Connection& c, const QVector<std::pair<QString, QString>>& columns);

// Keeps the password of a PostgreSQL login in the installation's libpq password file (readable by
// its owner only), for every database of that server and login. Returns "" or the error; a server,
// login or password with a line break (or a NUL), which that file cannot hold, is refused and the
// file left as it was.
QString StoreServerPassword(const QString& hostPort, const QString& user, const QString& password);

// A field of a libpq password file line: ':' and '\' escaped. Returns std::nullopt for a text the
// file cannot hold (a line break or a NUL would end or cut the line).
std::optional<QString> PgPassField(const QString& s);
// The refusal of such a text.
QString PgPassFieldRefusal();

// The schema version that a rebuilt account set receives: FDBVersion of the first row of the
// workstation file's MMAisSet, "2.056" when it has no row.
std::optional<QString> WorkstationSchemaVersion(QString* error);

} // namespace salon

#pragma once
// Backup and restore of the account-set database. Both go through the engine: SQLite's online
// backup on a file, pg_dump and pg_restore on a PostgreSQL database. A restore is built in a
// temporary copy that takes the database's place only when it is complete and sound.
#include "db.h"

#include <QString>

namespace salon {

// The answer of BackupDbFile and RestoreDbFile.
struct DbFileResult {
    // The backup file's path after success, "CANCEL" when the operator declined or cancelled,
    // "ERROR" after a failure.
    QString word;
    // With "ERROR": a failure that was not shown here but left to the caller to show (a backup
    // whose file the caller named); "" when the failure has been shown already.
    QString error;

    bool succeeded() const { return word != u"CANCEL" && word != u"ERROR"; }
};

// The folder "Backup" under the installation folder, where the file dialogs start.
QString BackupFolder();

// Copies the account set to a backup file ("" asks for it). Questions and failures are boxes
// titled "备份数据库"; when the caller named the backup file, a failing file operation comes back
// in DbFileResult::error instead of a box.
DbFileResult BackupDbFile(const ConnectionInfo& database, const QString& backupFile);
DbFileResult BackupDbFile(const QString& databaseFile, const QString& backupFile);

// Replaces the account set by the content of a backup file ("" asks for it). Every failure is shown
// in a box titled "恢复数据库"; the database stays as it was unless the restore is complete. Refused
// while any other connection uses the account set.
DbFileResult RestoreDbFile(const ConnectionInfo& database, const QString& backupFile);
DbFileResult RestoreDbFile(const QString& databaseFile, const QString& backupFile);

// Puts right what a restore killed midway left. On PostgreSQL the account set is found again under
// its name, the restored copy when it was complete, else the one it was replacing, and the copies
// no longer needed, or left by restores that died, are dropped. On SQLite, whose restore replaces
// the file in one rename, the temporary copy a killed restore left beside the file is removed.
// Nothing that a restore running now still uses is touched. Run at start-up before the account set
// is opened, and by every restore. "" or the failure.
QString RecoverInterruptedRestore(const ConnectionInfo& database);

// A PostgreSQL restore builds in a copy on the server named "salon_restore_" with its program's
// process number and the time it was made ("salon_restore_<pid>_<ms since 1970>"), and holds a
// session lock of the server under the copy's name from before it creates the copy until it ends:
// every program start drops a copy whose lock nobody holds, unless it carries a restore's mark or
// was made in the last few seconds. `admin` is a connection to the server's "postgres" database;
// false when another session holds the lock.
bool TakeRestoreLock(Connection& admin, const QString& copy);
void ReleaseRestoreLock(Connection& admin, const QString& copy);

// The PostgreSQL tool of that name: from PATH, else the newest /usr/lib/postgresql/*/bin. "" when none.
QString PostgresTool(const QString& name);

} // namespace salon

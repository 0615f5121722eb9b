#pragma once
// The running program that holds a shared row or mark: its workstation, its process and when that
// process started, and on PostgreSQL its server session. Recorded with a claim, so that a claim
// whose program died can be told from a live one and cleared.
#include "db.h"

#include <QString>

namespace salon {

struct ProgramHolder {
    QString host;
    qint64 pid = 0;
    QString started;  // the process's start: boot id and start ticks
    QString session;  // PostgreSQL: the server process and its start ("" on SQLite)
};

// This program on this connection.
ProgramHolder ThisProgramHolder(Connection& c);

// True while the holder's program (or its server session) runs, and for another workstation's
// program on a shared file, which cannot be told. Throws DbError.
bool HolderAlive(Connection& c, const ProgramHolder& h);

} // namespace salon

#pragma once
// Prepares an installation: a new "POS_CONFIG.QB" with its workstation row, branding row, object
// scripts and schema version, the installation's settings file, and new account sets on SQLite or
// PostgreSQL with the rows a first start needs.
#include "db.h"

#include <QString>

namespace salon {

inline const QString kSchemaVersion = QStringLiteral("2.056");

struct PosConfigOptions {
    QString posNo = QStringLiteral("01");
    // The account set the workstation works on: an SQLite file name in dataFolder (empty: the
    // installation folder), or a PostgreSQL database when server is set.
    QString database;
    QString dataFolder;
    QString server;  // "host" or "host:port"
    QString user;
};

class Installer {
public:
    // Creates the installation folder, its settings file and a new "POS_CONFIG.QB" (refused when one
    // exists, unless replace). Returns "" or the error.
    static QString createPosConfig(const QString& folder, const PosConfigOptions& options, bool replace = false);

    // Creates a new account set from the shipped object scripts: the SQLite file or the PostgreSQL
    // database of `info` (refused when it exists), its objects and its first rows.
    // For PostgreSQL the database is created through a connection to the server's "postgres" database.
    static QString createAccountSet(const ConnectionInfo& info, const QString& posNo = QStringLiteral("01"));

    // The objects and first rows on an open, empty database.
    static void buildAccountSet(Connection& c, const QString& databaseName, const QString& posNo);
    static void seedAccountSet(Connection& c, const QString& databaseName, const QString& posNo);

    // Drops a PostgreSQL database (tests and the installer's --replace).
    static QString dropPostgresDatabase(const ConnectionInfo& info);
};

} // namespace salon

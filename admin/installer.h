#pragma once
// Prepares an installation: a new "POS_CONFIG.QB" with its workstation row, branding row, object
// scripts and schema version, the installation's settings file, and new account sets on SQLite or
// PostgreSQL with the rows a first start needs.
#include "db.h"

#include <QString>
#include <QStringList>
#include <optional>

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

// The one rule for the name of a PostgreSQL account set, the same when it is checked, created,
// dropped and connected to: lower-case letters, digits and underscores, not starting with a digit,
// at most 63 characters. The name is written unquoted into CREATE DATABASE, where capitals would be
// folded to lower case and then not be found under the name as given; so they are refused.
bool IsPlainDatabaseName(const QString& name);
// "" or the message that refuses the name.
QString CheckDatabaseName(const QString& name);

// What salon-setup is asked to prepare.
struct InstallRequest {
    QString home;                    // the installation folder
    // SQLite: options.database is a file name in options.dataFolder (empty: the installation
    // folder) or an absolute path taken as it stands; a relative name with folders is refused.
    PosConfigOptions options;
    std::optional<QString> serverPassword;  // kept in the installation's password file
    bool replaceConfig = false;      // write POS_CONFIG.QB anew when one exists
    bool ifMissing = false;          // leave an existing installation as it is
};

class Installer {
public:
    // Creates the installation folder, its settings file and a new "POS_CONFIG.QB" (refused when one
    // exists, unless replace). Returns "" or the error.
    static QString createPosConfig(const QString& folder, const PosConfigOptions& options, bool replace = false);

    // Creates a new account set from the shipped object scripts: the SQLite file or the PostgreSQL
    // database of `info` (refused when it exists), its objects and its first rows.
    // For PostgreSQL the database is created through a connection to the server's "postgres" database.
    // An existing PostgreSQL database is used when it is empty and owned by the login; `created`
    // tells, on success, whether the file or database is new.
    static QString createAccountSet(const ConnectionInfo& info, const QString& posNo = QStringLiteral("01"),
                                    bool* created = nullptr);

    // Prepares an installation (the installation folder becomes request.home): checks the request,
    // creates the account set (or, with ifMissing, the one an existing POS_CONFIG.QB names when it is
    // missing), and only then writes salon.ini, POS_CONFIG.QB and the password file. A failure
    // leaves nothing behind that was not there before. Returns "" or the error; `done` receives a
    // line for each thing done.
    static QString prepareInstallation(const InstallRequest& request, QStringList* done);

    // The objects and first rows on an open, empty database.
    static void buildAccountSet(Connection& c, const QString& databaseName, const QString& posNo);
    static void seedAccountSet(Connection& c, const QString& databaseName, const QString& posNo);

    // Drops a PostgreSQL database (tests and the installer's --replace).
    static QString dropPostgresDatabase(const ConnectionInfo& info);
};

} // namespace salon

// salon-setup: prepares an installation folder and creates account sets.
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "posconfig.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

using namespace salon;

// Exit codes are 0 for success, 1 when the installer reports an error and 2 for an incomplete
// PostgreSQL request. Options are only collected into an InstallRequest here;
// Installer::prepareInstallation does the work.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("salon-setup"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Prepares an installation folder (POS_CONFIG.QB, salon.ini) and creates an account set on SQLite or PostgreSQL."));
    p.addHelpOption();
    p.addOption({QStringLiteral("home"), QStringLiteral("Installation folder (default: $SALON_HOME or the per-user data folder)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("sqlite"),
                 QStringLiteral("Account set as an SQLite file: a file name in the data folder (default salon.db), or an "
                                "absolute path taken as it stands. A relative name with folders in it is refused."),
                 QStringLiteral("name")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder of the SQLite account set (default: the installation folder)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("pg-server"), QStringLiteral("PostgreSQL server, host or host:port."), QStringLiteral("host")});
    p.addOption({QStringLiteral("pg-user"), QStringLiteral("PostgreSQL login."), QStringLiteral("user")});
    p.addOption({QStringLiteral("pg-database"),
                 QStringLiteral("PostgreSQL database of the account set: lower-case letters, digits and underscores. It is "
                                "created, or used when it exists, is empty and is owned by the login."),
                 QStringLiteral("name")});
    p.addOption({QStringLiteral("pg-password-stdin"), QStringLiteral("Read the PostgreSQL password from standard input and keep it in the owner-only password file.")});
    p.addOption({QStringLiteral("pos-no"), QStringLiteral("Number of this workstation (default 01)."), QStringLiteral("no"), QStringLiteral("01")});
    p.addOption({QStringLiteral("replace-config"), QStringLiteral("Write POS_CONFIG.QB anew even when it exists.")});
    p.addOption({QStringLiteral("if-missing"),
                 QStringLiteral("Leave an existing installation as it is (creating only a missing SQLite account set that "
                                "its POS_CONFIG.QB names).")});
    // process() ends the program itself for --help and for unknown or malformed options, so the
    // code below runs only with arguments that parsed.
    p.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    InstallRequest r;
    r.home = p.isSet(QStringLiteral("home")) ? p.value(QStringLiteral("home")) : InstallationFolder();
    InitProgramValues(QStringLiteral("后台"));
    r.options.posNo = p.value(QStringLiteral("pos-no"));
    // --pg-server decides the engine: with it, --sqlite and --data-folder are not read, and
    // without it the other pg options are not.
    if (p.isSet(QStringLiteral("pg-server"))) {
        r.options.server = p.value(QStringLiteral("pg-server"));
        r.options.user = p.value(QStringLiteral("pg-user"));
        r.options.database = p.value(QStringLiteral("pg-database"));
        // An option given with an empty value counts as missing here, so --pg-server with an empty
        // host is refused too.
        if (r.options.server.isEmpty() || r.options.user.isEmpty() || r.options.database.isEmpty()) {
            err << "salon-setup: --pg-server needs --pg-user and --pg-database\n";
            return 2;
        }
        // Only the first line is read and its line ending is dropped. The password does not pass
        // through the argument list, where other processes could see it.
        if (p.isSet(QStringLiteral("pg-password-stdin"))) r.serverPassword = QTextStream(stdin).readLine();
    } else {
        // Without --sqlite or --data-folder these are empty strings, since neither option has a
        // default in the parser, unlike --pos-no with 01.
        r.options.database = p.value(QStringLiteral("sqlite"));
        r.options.dataFolder = p.value(QStringLiteral("data-folder"));
    }
    // --replace-config and --if-missing may be given together; both flags go to the installer as
    // they are.
    r.replaceConfig = p.isSet(QStringLiteral("replace-config"));
    r.ifMissing = p.isSet(QStringLiteral("if-missing"));

    QStringList done;
    const QString e = Installer::prepareInstallation(r, &done);
    // Printed before the error is checked, so lines gathered before a failure still reach standard
    // output, while the error goes to standard error.
    for (const QString& line : done) out << line << "\n";
    if (!e.isEmpty()) {
        err << "salon-setup: " << e << "\n";
        return 1;
    }
    return 0;
}

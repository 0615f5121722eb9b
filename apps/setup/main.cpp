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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("salon-setup"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Prepares an installation folder (POS_CONFIG.QB, salon.ini) and creates an account set on SQLite or PostgreSQL."));
    p.addHelpOption();
    p.addOption({QStringLiteral("home"), QStringLiteral("Installation folder (default: $SALON_HOME or the per-user data folder)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("sqlite"), QStringLiteral("Account set as an SQLite file of this name in the data folder."), QStringLiteral("name")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder of the SQLite account set (default: the installation folder)."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("pg-server"), QStringLiteral("PostgreSQL server, host or host:port."), QStringLiteral("host")});
    p.addOption({QStringLiteral("pg-user"), QStringLiteral("PostgreSQL login."), QStringLiteral("user")});
    p.addOption({QStringLiteral("pg-database"), QStringLiteral("PostgreSQL database of the account set."), QStringLiteral("name")});
    p.addOption({QStringLiteral("pg-password-stdin"), QStringLiteral("Read the PostgreSQL password from standard input and keep it in the owner-only password file.")});
    p.addOption({QStringLiteral("pos-no"), QStringLiteral("Number of this workstation (default 01)."), QStringLiteral("no"), QStringLiteral("01")});
    p.addOption({QStringLiteral("replace-config"), QStringLiteral("Write POS_CONFIG.QB anew even when it exists.")});
    p.addOption({QStringLiteral("if-missing"), QStringLiteral("Leave an existing POS_CONFIG.QB and account set as they are.")});
    p.process(app);

    QTextStream err(stderr);
    QTextStream out(stdout);
    if (p.isSet(QStringLiteral("home"))) setInstallationFolder(p.value(QStringLiteral("home")));
    const QString home = InstallationFolder();
    InitProgramValues(QStringLiteral("后台"));

    const bool pg = p.isSet(QStringLiteral("pg-server"));
    PosConfigOptions o;
    o.posNo = p.value(QStringLiteral("pos-no"));
    if (pg) {
        o.server = p.value(QStringLiteral("pg-server"));
        o.user = p.value(QStringLiteral("pg-user"));
        o.database = p.value(QStringLiteral("pg-database"));
        if (o.user.isEmpty() || o.database.isEmpty()) {
            err << "salon-setup: --pg-server needs --pg-user and --pg-database\n";
            return 2;
        }
    } else {
        o.database = p.value(QStringLiteral("sqlite"));
        if (o.database.isEmpty()) o.database = QStringLiteral("salon.db");
        o.dataFolder = p.value(QStringLiteral("data-folder"));
    }

    const bool ifMissing = p.isSet(QStringLiteral("if-missing"));
    const QString configPath = home + QStringLiteral("/POS_CONFIG.QB");
    if (!(ifMissing && QFileInfo::exists(configPath))) {
        const QString e = Installer::createPosConfig(home, o, p.isSet(QStringLiteral("replace-config")));
        if (!e.isEmpty()) {
            err << "salon-setup: " << e << "\n";
            return 1;
        }
        out << "Wrote " << configPath << "\n";
    }
    if (pg && p.isSet(QStringLiteral("pg-password-stdin"))) {
        QTextStream in(stdin);
        const QString password = in.readLine();
        const QString e = StoreServerPassword(o.server, o.user, password);
        if (!e.isEmpty()) {
            err << "salon-setup: " << e << "\n";
            return 1;
        }
    }

    ConnectionInfo info;
    if (pg) {
        info = ConnectionInfo::postgres(o.server, o.user, o.database, PgPasswordFilePath());
    } else {
        const QString folder = o.dataFolder.isEmpty() ? home : QDir(o.dataFolder).absolutePath();
        info = ConnectionInfo::sqlite(folder + u'/' + o.database);
        if (ifMissing && QFileInfo::exists(info.file)) {
            out << "Account set " << info.file << " is ready\n";
            return 0;
        }
    }
    const QString e = Installer::createAccountSet(info, o.posNo);
    if (!e.isEmpty()) {
        if (ifMissing && e.contains(QStringLiteral("已经存在"))) {
            out << "Account set " << info.describe() << " is ready\n";
            return 0;
        }
        err << "salon-setup: " << e << "\n";
        return 1;
    }
    out << "Created account set " << info.describe() << "\n";
    return 0;
}

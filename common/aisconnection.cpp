#include "aisconnection.h"

#include "backup.h"
#include "globals.h"
#include "installation.h"
#include "boxes.h"

#include <QSet>

namespace salon {
namespace {

struct AisState {
    int uses = 0;
    QString openedName;
    QString openedLocation;
    QString transactionState;
    quint64 generation = 1;
};

AisState& state()
{
    static AisState s;
    return s;
}

} // namespace

Connection& AisConnection()
{
    // Kept for the life of the program and never destroyed: a static destructor would run after
    // the application object and the SQL drivers are gone.
    static Connection* connection = new Connection;
    return *connection;
}

int AisConnectionUses() { return state().uses; }
QString OpenedAisDatabaseName() { return state().openedName; }
QString& TransactionState() { return state().transactionState; }

ConnectionInfo AisConnectionInfo()
{
    const ProgramValues& g = G();
    if (!g.SqlServerName.trimmed().isEmpty())
        return ConnectionInfo::postgres(g.SqlServerName, g.SqlUserName, g.AisDatabaseName, PgPasswordFilePath());
    QString folder = g.DataFolder.isEmpty() ? InstallationFolder() : g.DataFolder;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\'))) folder.chop(1);
    return ConnectionInfo::sqlite(folder + u'/' + g.AisDatabaseName);
}

void AddColumnsOfLaterVersions(Connection& c)
{
    struct Added {
        const char* table;
        const char* column;
        const char* definition;
    };
    // The bill a sales return was taken over from (period, word, number).
    static const Added added[] = {
        {"ICSales", "FPeriod0", "INTEGER DEFAULT 0"},
        {"ICSales", "FGroup0", "VARCHAR(10) DEFAULT ''"},
        {"ICSales", "FNum0", "VARCHAR(40) DEFAULT ''"},
        // The open line a kept counter-line (退单) takes back.
        {"ICSalesingDetail", "FGUID0", "VARCHAR(38) DEFAULT ''"},
    };
    const auto answers = [&c](const QString& sql) {
        try {
            c.query(sql);
            return true;
        } catch (const DbError&) {
            return false;
        }
    };
    bool addedAny = false;
    for (const Added& a : added) {
        const QString table = QString::fromLatin1(a.table), column = QString::fromLatin1(a.column);
        if (!answers(QStringLiteral("SELECT 1 FROM %1 WHERE 1 = 0").arg(table))) continue;  // not an account set's table
        if (answers(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(column, table))) continue;
        // A set this login cannot change keeps its columns; the statements that need them then say so.
        try {
            c.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QString::fromLatin1(a.definition)));
            addedAny = true;
        } catch (const DbError&) {
        }
    }
    if (addedAny) {
        try {
            c.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ICSales_FNum0 ON ICSales (FGroup0, FNum0)"));
        } catch (const DbError&) {
        }
    }
}

QString OpenAisDb(bool showError)
{
    AisState& s = state();
    Connection& c = AisConnection();
    const ConnectionInfo info = AisConnectionInfo();
    if (s.openedName != G().AisDatabaseName || s.openedLocation != info.describe()) {
        // Another account set: the uses of the old one end here.
        if (c.isOpen()) c.close();
        s.uses = 0;
        ++s.generation;
    }
    if (c.isOpen()) {
        ++s.uses;
        return {};
    }
    if (!G().AisDatabaseName.trimmed().isEmpty()) {
        // Once per program and account set: a restore killed midway is finished or undone before the
        // first open, so the account set is found under its name, and what it left is cleared away.
        // A failure here is left to the open.
        static QSet<QString> recovered;
        if (!recovered.contains(info.describe())) {
            recovered.insert(info.describe());
            RecoverInterruptedRestore(info);
        }
    }
    QString error = G().AisDatabaseName.trimmed().isEmpty() ? QStringLiteral("没有设置帐套数据库。") : c.open(info);
    if (!error.isEmpty() && info.engine == Engine::PostgreSQL && !G().AisDatabaseName.trimmed().isEmpty()
        && RecoverInterruptedRestore(info).isEmpty())
        error = c.open(info);  // the account set may be back under its name now
    if (!error.isEmpty()) {
        if (showError) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("打开帐套数据库"));
        return error;
    }
    {
        // Once per program and account set: a set made by an earlier version gets the columns added
        // since, so its bills post as a new set's do.
        static QSet<QString> updated;
        if (!updated.contains(info.describe())) {
            updated.insert(info.describe());
            AddColumnsOfLaterVersions(c);
        }
    }
    s.openedName = G().AisDatabaseName;
    s.openedLocation = info.describe();
    s.uses = 1;
    ++s.generation;
    return {};
}

QString CloseAisDb(bool showError)
{
    AisState& s = state();
    Connection& c = AisConnection();
    if (!c.isOpen()) {
        s.uses = 0;
        return {};
    }
    // A release with no use outstanding changes nothing: the count never goes below 0.
    if (s.uses == 0) return {};
    --s.uses;
    if (s.uses == 0) {
        c.close();
        ++s.generation;
        if (c.isOpen()) {
            const QString error = QStringLiteral("帐套数据库连接无法关闭。");
            if (showError) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("关闭数据库"));
            return error;
        }
    }
    return {};
}

QString ForceCloseAisDb(bool showError)
{
    if (!AisConnection().isOpen()) {
        state().uses = 0;
        return {};
    }
    state().uses = 1;
    return CloseAisDb(showError);
}

AisUse::AisUse(bool showError)
{
    error_ = OpenAisDb(showError);
    if (error_.isEmpty()) {
        held_ = true;
        generation_ = state().generation;
    }
}

AisUse::~AisUse() { release(); }

void AisUse::release()
{
    if (!held_) return;
    held_ = false;
    if (generation_ == state().generation) CloseAisDb(false);
}

QString OpenDatabase(Connection& connection, const ConnectionInfo& info, bool showError)
{
    if (connection.isOpen()) connection.close();
    QString error;
    if (connection.isOpen()) error = QStringLiteral("原有的数据库连接无法关闭，没有打开新的数据库。");
    else error = connection.open(info);
    if (!error.isEmpty() && showError)
        ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("打开数据库"));
    return error;
}

QString OpenDatabase(const QString& kind, Connection& connection, const QString& file, bool showError)
{
    const QString k = kind.trimmed().toUpper();
    if (k == u"ACCESS" || k == u"SQLITE") return OpenDatabase(connection, ConnectionInfo::sqlite(file), showError);
    if (k == u"SERVER") {
        const ProgramValues& g = G();
        return OpenDatabase(connection, ConnectionInfo::postgres(g.SqlServerName, g.SqlUserName, file, PgPasswordFilePath()),
                            showError);
    }
    const QString error = QStringLiteral("不支持的数据库类型：") + kind;
    if (showError) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("打开数据库"));
    return error;
}

QString CloseDatabase(Connection& connection, bool showError)
{
    if (!connection.isOpen()) return {};
    connection.close();
    if (connection.isOpen()) {
        const QString error = QStringLiteral("数据库连接无法关闭。");
        if (showError) ui::MsgBox(error, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("关闭数据库"));
        return error;
    }
    return {};
}

QString SqlQuote(const QString& text)
{
    QString s = text;
    return s.replace(u'\'', QStringLiteral("''"));
}

QString ReportTransactionFailure(const QString& stepMessage, const QString& errorDescription)
{
    const QString message = stepMessage + QStringLiteral("\r\n") + errorDescription;
    if (TransactionState() == u"BEGIN") {
        AisConnection().rollback();
        TransactionState() = QStringLiteral("ROLL");
    }
    ui::MsgBox(message, ui::Buttons::Ok, ui::Icon::Critical);
    return message;
}

void ResetAisConnectionState()
{
    AisConnection().close();
    AisState& s = state();
    s.uses = 0;
    s.openedName.clear();
    s.openedLocation.clear();
    s.transactionState.clear();
    ++s.generation;
}

} // namespace salon

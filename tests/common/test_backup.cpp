#include "aisconnection.h"
#include "backup.h"
#include "dialogscript.h"
#include "enginetest.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>

using namespace salon;
using test::DialogScript;
using ui::Answer;

class Backup : public test::EngineTest {
protected:
    // Every row of every table of the account set, as text, in a fixed order.
    std::string snapshot()
    {
        Connection c;
        EXPECT_EQ(c.open(accountSet_), QString());
        const QString tablesSql = engine() == Engine::SQLite
                                      ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")
                                      : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' "
                                                       "AND table_type = 'BASE TABLE' ORDER BY table_name");
        const Recordset tables = c.query(tablesSql);
        QStringList all;
        for (int t = 0; t < tables.rowCount(); ++t) {
            const QString name = tables.at(t, 0).toString();
            const Recordset rows = c.query(QStringLiteral("SELECT * FROM ") + name);
            QStringList lines;
            for (int r = 0; r < rows.rowCount(); ++r) {
                QStringList cells;
                for (int col = 0; col < rows.columnCount(); ++col) cells << variantText(rows.at(r, col));
                lines << name + u'|' + cells.join(u'|');
            }
            std::sort(lines.begin(), lines.end());
            all << name << lines;
        }
        return all.join(u'\n').toStdString();
    }
    QString projectName()
    {
        Connection c;
        EXPECT_EQ(c.open(accountSet_), QString());
        return c.scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString();
    }
    QString backupPath(const QString& name) { return home_->filePath(QStringLiteral("bk/") + name); }
};

TEST_P(Backup, RestoreGivesBackTheDataOfTheBackup)
{
    // The account set is in use while it is backed up: a committed change that may still lie in the
    // write-ahead log belongs in the backup, an uncommitted one does not.
    AisUse use(false);
    ASSERT_TRUE(use.ok());
    use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = ?"), {QStringLiteral("备份前")});
    const std::string before = snapshot();
    Connection writer;
    ASSERT_EQ(writer.open(accountSet_), QString());
    writer.begin();
    writer.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = 'uncommitted'"));

    const QString file = backupPath(QStringLiteral("0601.bk"));
    {
        DialogScript s;
        s.message(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), Answer::Yes);
        const DbFileResult r = BackupDbFile(accountSet_, file);
        EXPECT_EQ(r.word, file);
        EXPECT_EQ(r.error, QString());
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("询问"));
    }
    writer.rollback();
    writer.close();
    ASSERT_TRUE(QFileInfo(file).size() > 0);
    if (engine() == Engine::SQLite) {
        EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    }

    use.connection().exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = ?"), {QStringLiteral("备份后")});
    use.connection().exec(QStringLiteral("DELETE FROM MMAisSet"));
    use.release();
    ForceCloseAisDb(false);

    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes);
    const DbFileResult r = RestoreDbFile(accountSet_, file);
    EXPECT_EQ(r.word, file);
    EXPECT_TRUE(r.succeeded());
    EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("提示"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(projectName(), QStringLiteral("备份前"));
    // The program opens the restored account set as ever.
    AisUse again(false);
    EXPECT_TRUE(again.ok()) << again.error().toStdString();
    QDir dir(engine() == Engine::SQLite ? QFileInfo(accountSet_.file).absolutePath() : home_->filePath(QStringLiteral("bk")));
    EXPECT_TRUE(dir.entryList({QStringLiteral("*.tmp*")}, QDir::Files).isEmpty());
}

TEST_P(Backup, RestoreIsRefusedWhileAnotherConnectionIsOpen)
{
    const QString file = home_->filePath(QStringLiteral("set.bk"));
    ASSERT_TRUE(BackupDbFile(accountSet_, file).succeeded());
    {
        Connection c;
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = 'changed'"));
        // Open and idle, as another workstation's program would be.
        DialogScript s;
        s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes).message(QStringLiteral("恢复数据库失败！"));
        EXPECT_EQ(RestoreDbFile(accountSet_, file).word, QStringLiteral("ERROR"));
        EXPECT_TRUE(s.shownMessages.value(1).text.contains(QStringLiteral("其他连接")));
        EXPECT_EQ(s.shownMessages.value(1).title, QStringLiteral("恢复数据库"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString(), QStringLiteral("changed"));
    }
    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes);
    EXPECT_EQ(RestoreDbFile(accountSet_, file).word, file);
    EXPECT_NE(projectName(), QStringLiteral("changed"));
}

// A restore killed while it copied leaves its temporary file beside the account set, on
// PostgreSQL its database; the next backup and the next restore clear them away. Other programs
// testing on the same server clear such copies too: the test makes its own under names of their
// own, made when each copy is made, and the copy of the restore under way holds its lock.
TEST_P(Backup, LeftoversOfAKilledRestoreAreClearedNextTime)
{
    const QString file = home_->filePath(QStringLiteral("set.bk"));
    const bool pg = engine() == Engine::PostgreSQL;
    Connection admin;
    if (pg) {
        ASSERT_EQ(admin.open(test::postgresInfo(QStringLiteral("postgres"))), QString());
    }
    const qint64 pid = QCoreApplication::applicationPid();
    const auto exists = [&](const QString& db) {
        return admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {db}).toInt();
    };
    QString stale;  // the copy of a restore that died an hour ago
    const QString kept = accountSet_.file + QStringLiteral(".notes.tmp");
    const QStringList leftovers{accountSet_.file + QStringLiteral(".a1B2c3.tmp"), accountSet_.file + QStringLiteral(".a1B2c3.tmp-journal")};
    const auto leave = [&] {
        if (pg) {
            stale = QStringLiteral("salon_restore_8%1_%2").arg(pid).arg(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000);
            pgDatabases_ << stale;
            admin.exec(QStringLiteral("CREATE DATABASE ") + stale);
            return;
        }
        for (const QString& f : leftovers + QStringList{kept}) {
            QFile out(f);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        }
    };
    // What is left once this program has cleared up. Another program may be dropping the stale copy
    // at this very moment, holding its lock, which made this one pass it by: it goes when that
    // program is done. A copy nobody holds is this program's failure.
    const auto left = [&] {
        if (!pg) return int(std::count_if(leftovers.begin(), leftovers.end(), [](const QString& f) { return QFile::exists(f); }));
        for (int wait = 0; wait < 300 && exists(stale) > 0; ++wait) {
            if (TakeRestoreLock(admin, stale)) {
                ReleaseRestoreLock(admin, stale);
                break;
            }
            QThread::msleep(100);
        }
        return exists(stale);
    };
    // A restore under way holds its copy's lock from before it creates it until it ends, whatever
    // the copy's age, connected to it or not.
    const QString running = QStringLiteral("salon_restore_7%1_%2").arg(pid).arg(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000);
    if (pg) {
        ASSERT_TRUE(TakeRestoreLock(admin, running));
        pgDatabases_ << running;
        admin.exec(QStringLiteral("CREATE DATABASE ") + running);
    }

    leave();
    ASSERT_TRUE(BackupDbFile(accountSet_, file).succeeded());
    EXPECT_EQ(left(), 0);
    leave();
    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes);
    EXPECT_EQ(RestoreDbFile(accountSet_, file).word, file);
    EXPECT_EQ(left(), 0);

    // What may still belong to a restore under way, or to somebody else, stays.
    if (pg) {
        EXPECT_EQ(exists(running), 1);
        admin.exec(QStringLiteral("DROP DATABASE ") + running);
        ReleaseRestoreLock(admin, running);
    } else {
        EXPECT_TRUE(QFile::exists(kept));
    }
}

TEST_P(Backup, FailedRestoreLeavesTheDatabase)
{
    Connection c;
    ASSERT_EQ(c.open(accountSet_), QString());
    c.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = 'kept'"));
    c.close();
    const QString torn = home_->filePath(QStringLiteral("torn.bk"));
    QFile f(torn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    for (const QString& backup : {home_->filePath(QStringLiteral("missing.bk")), torn}) {
        SCOPED_TRACE(backup.toStdString());
        DialogScript s;
        s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes).message(QStringLiteral("恢复数据库失败！\r\n"));
        EXPECT_EQ(RestoreDbFile(accountSet_, backup).word, QStringLiteral("ERROR"));
        EXPECT_EQ(projectName(), QStringLiteral("kept"));
    }
    // Declining the question changes nothing either.
    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::No);
    EXPECT_EQ(RestoreDbFile(accountSet_, torn).word, QStringLiteral("CANCEL"));
    EXPECT_EQ(projectName(), QStringLiteral("kept"));
    if (engine() == Engine::PostgreSQL) {
        Connection admin;
        ConnectionInfo ai = accountSet_;
        ai.database = QStringLiteral("postgres");
        ASSERT_EQ(admin.open(ai), QString());
        // This program's copies only: other programs may be restoring on the same server.
        EXPECT_FALSE(admin.scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname LIKE ?"),
                                  {QStringLiteral("salon_restore_%1_%").arg(QCoreApplication::applicationPid())})
                         .isValid());
    }
}

TEST_P(Backup, QuestionsAndChecksOfTheBackup)
{
    const QString folder = home_->filePath(QStringLiteral("bk"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {   // A folder is no file name.
        DialogScript s;
        s.message(QStringLiteral("未指定目标备份数据库文件名，请指定一文件名。"));
        EXPECT_EQ(BackupDbFile(accountSet_, folder).word, QStringLiteral("ERROR"));
        EXPECT_EQ(s.shownMessages.value(0).title, QStringLiteral("备份数据库"));
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
    {   // Declining to overwrite leaves the old backup.
        const QString file = folder + QStringLiteral("/old.bk");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        DialogScript s;
        s.message(QStringLiteral("文件“") + file + QStringLiteral("”已经存在，是否覆盖？"), Answer::No);
        EXPECT_EQ(BackupDbFile(accountSet_, file).word, QStringLiteral("CANCEL"));
        EXPECT_EQ(QFileInfo(file).size(), 3);
    }
    {   // Declining to create the folder creates nothing.
        DialogScript s;
        s.message(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), Answer::No);
        EXPECT_EQ(BackupDbFile(accountSet_, folder + QStringLiteral("/new/x.bk")).word, QStringLiteral("CANCEL"));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/new")));
    }
    {   // A file operation that fails for a caller who named the file comes back as an error text.
        const QString plainFile = folder + QStringLiteral("/old.bk");
        DialogScript s;
        s.message(QStringLiteral("备份数据库文件存放路径不存在，是否建立？"), Answer::Yes);
        const DbFileResult r = BackupDbFile(accountSet_, plainFile + QStringLiteral("/x.bk"));
        EXPECT_EQ(r.word, QStringLiteral("ERROR"));
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("建立文件夹失败！\r\n"))) << r.error.toStdString();
        EXPECT_EQ(s.shownMessages.size(), 1);
    }
    {   // Without a file the save dialog asks, starting in the backup folder; the name is taken as chosen.
        DialogScript s;
        s.saveFile(folder + QStringLiteral("/chosen"));
        const DbFileResult r = BackupDbFile(accountSet_, QString());
        EXPECT_EQ(r.word, folder + QStringLiteral("/chosen"));
        EXPECT_TRUE(QFileInfo(r.word).size() > 0);
        ASSERT_EQ(s.shownFileDialogs.size(), 1);
        const QString base = engine() == Engine::SQLite ? QStringLiteral("ais") : accountSet_.database;
        EXPECT_EQ(s.shownFileDialogs[0], QStringLiteral("另存为|") + BackupFolder() + u'/' + base + QStringLiteral("|数据库备份文件 (*.BK *.bk)"));
        EXPECT_TRUE(QFileInfo(BackupFolder()).isDir());
    }
    {   // Cancelling the dialog, and a database file that is not there.
        DialogScript s;
        s.saveFile(std::nullopt);
        EXPECT_EQ(BackupDbFile(accountSet_, QString()).word, QStringLiteral("CANCEL"));
        s.message(QStringLiteral("指定备份数据库文件不存在！"));
        EXPECT_EQ(BackupDbFile(home_->filePath(QStringLiteral("none.db")), folder + QStringLiteral("/y.bk")).word, QStringLiteral("ERROR"));
        s.message(QStringLiteral("未指定备份文件。请重新指定。"));
        EXPECT_EQ(BackupDbFile(QString(), folder + QStringLiteral("/y.bk")).word, QStringLiteral("ERROR"));
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/y.bk")));
    }
}

// A PostgreSQL restore killed at any moment: the next start (the first open of the account set)
// or restore finds the account set under its name, the restored copy when it was complete, else
// the one it replaced, and drops the copies no longer needed. A SQLite restore replaces its file in
// one rename and leaves nothing of the kind.
TEST_P(Backup, APostgresRestoreKilledMidwayLeavesTheAccountSetUnderItsName)
{
    if (engine() == Engine::SQLite) return;
    Connection admin;
    ASSERT_EQ(admin.open(test::postgresInfo(QStringLiteral("postgres"))), QString());
    const QString db = accountSet_.database;
    const auto project = [&](const QString& database, const QString& name) {
        Connection c;
        ASSERT_EQ(c.open(test::postgresInfo(database)), QString());
        c.exec(QStringLiteral("UPDATE MMAisSet SET FPrjName = ?"), {name});
    };
    const auto mark = [&](const QString& database, const char* state) {
        admin.exec(QStringLiteral("COMMENT ON DATABASE %1 IS 'salon-restore:%2:%3'").arg(database, QString::fromLatin1(state), db));
    };
    // The killed restore's program: a number no running program has on this machine, and this
    // program's own in it, so that programs testing side by side on one server keep apart.
    const QString killed = QStringLiteral("9%1").arg(QCoreApplication::applicationPid());
    const auto copies = [&] {
        return admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname LIKE 'salon_re%' AND datname LIKE ?"),
                            {QStringLiteral("%_") + killed + QStringLiteral("_%")}).toInt();
    };
    // The killed restore's copy, named when it is made, and the name it puts the account set aside under.
    QString fresh, old;

    struct Case {
        const char* name;
        bool readyCopy;    // the restore had finished its copy
        bool renamedAway;  // the account set had been renamed aside
        bool renamedIn;    // the copy had taken its name
        const char* found; // the account set found afterwards
    } cases[] = {
        {"between the two renames", true, true, false, "新"},
        {"after the renames, before the drop", true, true, true, "新"},
        {"after renaming aside, no complete copy", false, true, false, "旧"},
        {"before renaming aside", true, false, false, "旧"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        project(db, QStringLiteral("旧"));
        const qint64 madeAt = QDateTime::currentMSecsSinceEpoch();
        fresh = QStringLiteral("salon_restore_%1_%2").arg(killed).arg(madeAt);
        old = QStringLiteral("salon_replaced_%1_%2").arg(killed).arg(madeAt);
        if (k.readyCopy) {
            // As the restore did until it was killed: its copy under its lock until it is marked.
            ASSERT_TRUE(TakeRestoreLock(admin, fresh));
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(fresh, db));
            project(fresh, QStringLiteral("新"));
            mark(fresh, "ready");
        }
        mark(db, "replaced");
        if (k.renamedAway) admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db, old));
        if (k.renamedIn) admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(fresh, db));
        if (k.readyCopy) {
            if (!k.renamedIn) {
                // While the restore still runs, a program starting meanwhile leaves its copies alone.
                const int before = copies();
                EXPECT_EQ(RecoverInterruptedRestore(accountSet_), QString());
                EXPECT_EQ(copies(), before);
            }
            // The restore is killed: its lock goes with it.
            ReleaseRestoreLock(admin, fresh);
        }

        EXPECT_EQ(RecoverInterruptedRestore(accountSet_), QString());
        EXPECT_EQ(projectName(), QString::fromUtf8(k.found));
        EXPECT_EQ(copies(), 0);
    }

    // At the start of a program: its first open of the account set puts it back.
    project(db, QStringLiteral("旧"));
    mark(db, "replaced");
    old = QStringLiteral("salon_replaced_%1_%2").arg(killed).arg(QDateTime::currentMSecsSinceEpoch());
    admin.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(db, old));
    {
        AisUse use(false);
        ASSERT_TRUE(use.ok()) << use.error().toStdString();
        EXPECT_EQ(use.connection().scalar(QStringLiteral("SELECT FPrjName FROM MMAisSet")).toString(), QStringLiteral("旧"));
    }
    EXPECT_EQ(copies(), 0);
}

// The restore of a backup in a program of its own, which the test below kills or stops midway: run
// by this test program itself when SALON_TEST_RESTORE_CHILD says which account set and which file.
TEST(RestoreChild, Run)
{
    const QStringList args = qEnvironmentVariable("SALON_TEST_RESTORE_CHILD").split(u'\n');
    if (args.size() != 3) GTEST_SKIP() << "run by Backup.ARestoreKilledMidway... only";
    const ConnectionInfo info = args[0] == u"SQLite" ? ConnectionInfo::sqlite(args[1]) : test::postgresInfo(args[1]);
    DialogScript s;
    s.message(QStringLiteral("已经存在，是否覆盖？"), Answer::Yes);
    EXPECT_TRUE(RestoreDbFile(info, args[2]).succeeded());
}

// A restore killed with kill -9 while it copies leaves nothing behind once a program starts again:
// on SQLite no temporary copy beside the account set, on PostgreSQL no restore tool still running
// and no copy on the server. A restore that is only held up (stopped) keeps what it works on and
// finishes afterwards.
TEST_P(Backup, ARestoreKilledMidwayLeavesNothingOnceAProgramStarts)
{
    const bool sqlite = engine() == Engine::SQLite;
    Connection admin;
    if (!sqlite) {
        ASSERT_EQ(admin.open(test::postgresInfo(QStringLiteral("postgres"))), QString());
    }
    {
        // Enough rows for the copy to take a while.
        Connection c;
        ASSERT_EQ(c.open(accountSet_), QString());
        c.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                              "INSERT INTO MMClient (FNo, FName, FNote) SELECT 'K' || CAST(i AS VARCHAR(12)), '会员', "
                              "'备注备注备注备注备注备注备注备注备注备注' FROM n"));
    }
    const QString file = home_->filePath(QStringLiteral("big.bk"));
    ASSERT_TRUE(BackupDbFile(accountSet_, file).succeeded());
    const QString clients = QStringLiteral("SELECT COUNT(*) FROM MMClient");

    const QFileInfo set(accountSet_.file);
    const auto sqliteCopies = [&] {
        return QDir(set.absolutePath()).entryList({set.fileName() + QStringLiteral(".*.tmp*")}, QDir::Files | QDir::Hidden).size();
    };
    // The copies on the server of the restore run by the program with that process number, and the
    // server sessions working in them.
    const auto pgCopies = [&](qint64 pid, const char* what) {
        const QString like = QStringLiteral("salon_restore_%1_%").arg(pid);
        return admin.scalar(what == std::string("sessions") ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname LIKE ?")
                                                            : QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname LIKE ?"),
                            {like})
            .toInt();
    };
    // Asks done() every stepMs, for 30 seconds at the most, however slow each asking is.
    const auto waitFor = [](const std::function<bool()>& done, int stepMs = 1) {
        QElapsedTimer t;
        t.start();
        while (!done()) {
            if (t.elapsed() > 30000) return false;
            QThread::msleep(stepMs);
        }
        return true;
    };
    // The server sessions of this program's own connections to the account set, closed a moment ago:
    // a restore is refused while the account set has any.
    const auto ownSessionsGone = [&] {
        return sqlite || admin.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ?"), {accountSet_.database})
                                 .toInt() == 0;
    };

    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "stopped");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child runs its one test whatever shard of the suite this program is.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        env.insert(QStringLiteral("SALON_TEST_RESTORE_CHILD"),
                   QStringList{sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL"),
                               sqlite ? accountSet_.file : accountSet_.database, file}.join(u'\n'));
        child.setProcessEnvironment(env);
        ASSERT_TRUE(waitFor(ownSessionsGone, 50));
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RestoreChild.Run")});
        ASSERT_TRUE(child.waitForStarted());
        const qint64 pid = child.processId();
        // Caught in the middle: the copy begun (on PostgreSQL the restore tool connected to it).
        ASSERT_TRUE(waitFor([&] {
            return child.state() != QProcess::Running || (sqlite ? sqliteCopies() > 0 : pgCopies(pid, "sessions") > 0);
        }));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardOutput().toStdString();
        ::kill(pid_t(pid), killed ? SIGKILL : SIGSTOP);
        if (killed) {
            ASSERT_TRUE(child.waitForFinished());
            // Nothing goes on working for the dead program.
            if (sqlite) {
                EXPECT_GT(sqliteCopies(), 0);
            } else {
                EXPECT_TRUE(waitFor([&] { return pgCopies(pid, "sessions") == 0; }));
            }
        } else {
            QThread::msleep(200);
        }

        // A program starts: its first open of the account set clears what a dead restore left (a
        // stopped restore keeps the SQLite file to itself: nobody opens it meanwhile).
        if (killed || !sqlite) {
            AisUse use(false);
            ASSERT_TRUE(use.ok()) << use.error().toStdString();
            EXPECT_EQ(use.connection().scalar(clients).toInt(), 300000);
        }
        ForceCloseAisDb(false);
        ASSERT_EQ(RecoverInterruptedRestore(accountSet_), QString());
        if (killed) {
            // (A copy is left for its first seconds to the program marking it.)
            EXPECT_TRUE(waitFor([&] {
                RecoverInterruptedRestore(accountSet_);
                return (sqlite ? sqliteCopies() : pgCopies(pid, "databases")) == 0;
            }, 250));
            continue;
        }
        // What the stopped restore works on is still there, and it finishes once let go.
        EXPECT_GT(sqlite ? sqliteCopies() : pgCopies(pid, "databases"), 0);
        ::kill(pid_t(pid), SIGCONT);
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
        EXPECT_EQ(sqlite ? sqliteCopies() : pgCopies(pid, "databases"), 0);
        if (!sqlite) {
            // The restored set comes with its planner statistics.
            Connection c;
            ASSERT_EQ(c.open(accountSet_), QString());
            EXPECT_GT(c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stats WHERE schemaname = 'public' AND tablename = 'mmclient'"))
                          .toInt(),
                      0);
        }
    }
}

SALON_ENGINE_TESTS(Backup);

// The front-desk board's refresh (the desk query of the tab, the shown tag's row and lines, the
// head counts, and putting them on the window) against the raw queries behind it, on a board of
// 500 desks with 5,000 open lines (another count of desks as the first argument; a small one is a
// smoke run whose ratio means nothing). Runs on SQLite, and on PostgreSQL when SALON_TEST_PG_SERVER,
// SALON_TEST_PG_USER and SALON_TEST_PG_PASSFILE name a server; prints the ratio per engine.
#include "aisconnection.h"
#include "deskboard.h"
#include "deskhold.h"
#include "frmpos.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "posconfig.h"
#include "settings.h"
#include "uiseam.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace salon;

namespace {

// Not constant, because main sets it from the first argument; fewer than 500 desks also cuts the
// rounds from 60 to 3.
int kDesks = 500;
constexpr int kLinesPerDesk = 10;
int kRounds = 60;

// Answers every box by printing it: a benchmark waits for nobody.
class PrintingHandler : public ui::Handler {
public:
    ui::Answer message(const ui::MessageRequest& r) override
    {
        std::fprintf(stderr, "box: %s\n", qPrintable(r.text));
        return ui::Answer::Ok;
    }
    // No value here and 0 below, which equals QDialog::Rejected, make an input box or form count
    // as cancelled.
    std::optional<QString> input(const ui::InputRequest&) override { return std::nullopt; }
    int form(QDialog&) override { return 0; }
};

void fill(Connection& c)
{
    // All rows go in with one commit; a commit per insert would make filling thousands of rows far
    // slower.
    Transaction tx(c);
    c.exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = TRUE, FDecimalSnprc = 2, FDecimalQty = 2, FDecimalJE = 2"));
    c.exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '大厅'), (2, '包间')"));
    for (int i = 0; i < 20; ++i)
        c.exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FGoodsPropertyNo) VALUES (?, ?, '次', 2)"),
               {QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("品项%1").arg(i)});
    for (int d = 0; d < kDesks; ++d) {
        const QString tag = QStringLiteral("#%1").arg(d, 4, 10, QLatin1Char('0'));
        // The remainders spread the data: every third desk is 男, every fourth 包间, and every tenth
        // belongs to a group of five, so desks 0, 10, 20, 30 and 40 share G0 and 50 to 90 share
        // G1.
        c.exec(QStringLiteral("INSERT INTO MMDesk (台号, 名称, 性别, 属性, 状态, 开台时间, 锁定, 并单标识, 属性2, 班次ID) "
                              "VALUES (?, ?, ?, ?, '占用', '2026-12-16 10:00', '', ?, '散客', 'S1')"),
               {tag, QStringLiteral("顾客") + tag, d % 3 ? QStringLiteral("女") : QStringLiteral("男"),
                d % 4 ? QStringLiteral("大厅") : QStringLiteral("包间"), d % 10 == 0 ? QStringLiteral("G%1").arg(d / 50) : QStringLiteral("")});
        // Goods run in steps of two, from S000 to S018 for ten lines, so they stay within the 20
        // goods inserted above; more than ten lines per desk would name goods that were not
        // inserted.
        for (int l = 0; l < kLinesPerDesk; ++l)
            c.exec(QStringLiteral("INSERT INTO ICSalesingDetail (台号, FIncode, FSnprcOriginal, FSnprc, FQty, FIamt, 开始时间, 类型, FGUID) "
                                  "VALUES (?, ?, 30, 30, 1, 30, '2026-12-16 10:05:00', '加单', ?)"),
                   {tag, QStringLiteral("S%1").arg(l * 2, 3, 10, QLatin1Char('0')), QStringLiteral("%1-%2").arg(d).arg(l)});
        c.exec(QStringLiteral("INSERT INTO IC人数 (班次ID, 操作, 人数, 台号) VALUES ('S1', '来客', 1, ?)"), {tag});
    }
    tx.commit();
}

// The same five statements the refresh runs, read into recordsets and nothing more.
void rawRefresh(Connection& c, const QString& tag)
{
    c.query(QStringLiteral("SELECT 台号, 名称, 状态, 属性, 开台时间, 押金, 锁定, 备注, 性别 FROM Desk WHERE 1 = 1 ORDER BY 台号"));
    c.query(QStringLiteral("SELECT 台号, 属性2, 名称, 状态, 锁定, 开台时间, 备注, 性别, 并单标识 FROM MMDesk WHERE 台号 = ?"), {tag});
    c.query(QStringLiteral("SELECT 台号, FIncode, FName, FUnit, FQty, FSnprc, FIamt, FRebateRate, 类型, FJSName, FFWSName, 开始时间, 结束时间, "
                           "状态, 转单, 操作员, FStorageName, FBJ, FNote, FHouseNo, FJSNo, FFWSNo, FGUID, FTimeFlag, FBellMinutes, '' "
                           "FROM SalesingDetail WHERE ") +
                OwnedLinesCondition() + QStringLiteral(" ORDER BY 台号, 开始时间, FIncode"),
            {tag, tag});
    c.scalar(QStringLiteral("SELECT COUNT(台号) FROM MMDesk"));
    c.query(QStringLiteral("SELECT 操作, SUM(人数) AS 人数 FROM IC人数 WHERE 班次ID = ? GROUP BY 操作"), {QStringLiteral("S1")});
}

bool run(const QString& engineName, const ConnectionInfo& info, const PosConfigOptions& options, const QString& home)
{
    // The folder is set and the state of an earlier run cleared before anything is created, so the
    // PostgreSQL run does not carry on with the SQLite run's settings.
    setInstallationFolder(home);
    ResetProgramValues();
    ResetAisConnectionState();
    InitProgramValues(kFrontMode);
    QString e = Installer::createPosConfig(home, options);
    if (e.isEmpty()) e = Installer::createAccountSet(info);
    if (!e.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(engineName), qPrintable(e));
        return false;
    }
    // The copy puts the password file at the program's own path before LoadPosSet and the first
    // AisUse. On Unix libpq ignores a password file that group or others can read, so the
    // permissions are narrowed to the owner.
    if (info.engine == Engine::PostgreSQL) {
        QFile::copy(qEnvironmentVariable("SALON_TEST_PG_PASSFILE"), PgPasswordFilePath());
        QFile::setPermissions(PgPasswordFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    }
    QString error;
    if (!LoadPosSet(&error)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(engineName), qPrintable(error));
        return false;
    }
    {
        // The braces end this use before the settings are read. fill() changes MMAisSet, so
        // LoadAisSettings has to come after it.
        AisUse use(false);
        fill(use.connection());
    }
    LoadAisSettings();
    // The same shift that fill() wrote to MMDesk and IC人数, so the head counts find rows.
    G().ShiftInfo.ShiftId = QStringLiteral("S1");
    G().DeskWord = QStringLiteral("手牌");

    DeskBoardArgs().ProgramMode = kFrontMode;
    FrmPos board;
    board.load();
    board.resize(1280, 800);
    board.show();
    QElapsedTimer settle;
    // Events run for 100 ms so the window's first showing and painting stay out of the measured
    // rounds.
    settle.start();
    while (settle.elapsed() < 100) QCoreApplication::processEvents();
    // The middle desk is selected, index 250 of 500, and its tag is reused by the raw queries so
    // both sides read the same desk's lines.
    board.SelectDeskIcon(kDesks / 2);
    const QString tag = board.selectedTag();
    AisUse use(false);
    Connection& c = use.connection();

    QElapsedTimer t;
    qint64 boardNs = 0, rawNs = 0, paintNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Side by side and interleaved, so both see the same caches and load.
        t.start();
        board.refreshBoard();
        boardNs += t.nsecsElapsed();
        t.start();
        QCoreApplication::processEvents();  // the painting that follows, reported apart
        paintNs += t.nsecsElapsed();
        t.start();
        rawRefresh(c, tag);
        rawNs += t.nsecsElapsed();
    }
    board.close();
    // Totals are compared, so the number of rounds cancels out; the printed times divide by it, so
    // 120,000,000 ns over 60 rounds is 2.00 ms. A ratio above 2 only changes the printed words and
    // does not make the run fail.
    const double ratio = double(boardNs) / double(rawNs);
    std::printf("%-10s board refresh %7.2f ms, raw queries %7.2f ms, ratio %.2f %s (%d desks, %d open lines; painting "
                "afterwards %.2f ms)\n",
                qPrintable(engineName), boardNs / 1e6 / kRounds, rawNs / 1e6 / kRounds, ratio,
                ratio <= 2.0 ? "within 2x" : "ABOVE 2x", board.deskCount(), kDesks * kLinesPerDesk, paintNs / 1e6 / kRounds);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Each run closes its board; by default closing the last window would ask the application to
    // quit before the second engine is measured.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc > 1) {
        kDesks = std::max(2, QString::fromLocal8Bit(argv[1]).toInt());
        if (kDesks < 500) kRounds = 3;  // a smoke run
    }
    PrintingHandler handler;
    ui::HandlerScope scope(&handler);
    bool ok = true;
    try {
    {
        QTemporaryDir home;
        PosConfigOptions o;
        o.database = QStringLiteral("bench.db");
        ok = run(QStringLiteral("SQLite"), ConnectionInfo::sqlite(home.filePath(o.database), true), o, home.path()) && ok;
        // Reset while home still exists, because the database file lies in that temporary folder
        // and is deleted with it.
        ResetAisConnectionState();
    }
    if (!qEnvironmentVariableIsEmpty("SALON_TEST_PG_SERVER")) {
        QTemporaryDir home;
        PosConfigOptions o;
        o.server = qEnvironmentVariable("SALON_TEST_PG_SERVER");
        o.user = qEnvironmentVariable("SALON_TEST_PG_USER");
        o.database = QStringLiteral("salon_bench_%1").arg(QCoreApplication::applicationPid());
        const ConnectionInfo info = ConnectionInfo::postgres(o.server, o.user, o.database, qEnvironmentVariable("SALON_TEST_PG_PASSFILE"));
        // run() stands before && ok, so this engine is measured even if the SQLite run returned
        // false.
        ok = run(QStringLiteral("PostgreSQL"), info, o, home.path()) && ok;
        ResetAisConnectionState();
        // PostgreSQL refuses to drop a database with open connections, so the connection state is
        // reset first.
        Installer::dropPostgresDatabase(info);
    } else {
        std::printf("PostgreSQL skipped: SALON_TEST_PG_SERVER is not set\n");
    }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        ok = false;
    }
    return ok ? 0 : 1;
}

#pragma once
// Data tests run once on SQLite and once on PostgreSQL. Each test gets a fresh installation folder
// with "POS_CONFIG.QB" and a new account set made by the installer, and the program-wide values of
// a workstation that has just read its settings.
#include "db.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace salon::test {

// The PostgreSQL server of the test run: SALON_TEST_PG_SERVER (host:port), SALON_TEST_PG_USER,
// SALON_TEST_PG_PASSFILE. When SALON_TEST_REQUIRE_PG is set, a missing server fails the tests.
bool postgresConfigured();
ConnectionInfo postgresInfo(const QString& database);

// The folder screenshots are written to (SALON_SCREENSHOTS), or "" when this run takes none.
// Tests whose suite or name holds "Screenshot" are skipped before any fixture work without it,
// and on PostgreSQL: a picture is taken once, on SQLite.
QString ScreenshotFolder();
bool IsScreenshotTest();

// Several workstations at once: runs work(index, connection) on `workers` threads, each with its
// own connection to info, all released together once every connection is open. Returns one text
// per worker: "" or its failure (a connection that did not open, an exception thrown by work).
QStringList RunAtOnce(const ConnectionInfo& info, int workers, const std::function<void(int, Connection&)>& work);

// Recorded on a data test once its engine and account set are ready: the suite's count of the tests
// run on each engine holds only those (a skipped or failed set-up ran nothing there).
inline constexpr const char* kEngineReady = "engine_ready";

class EngineTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    Engine engine() const { return GetParam(); }
    // A new, separate account set on the same engine (dropped after the test).
    ConnectionInfo newAccountSet(const QString& name);
    // Points the workstation (POS_CONFIG.QB and the program-wide values) at an account set.
    void useAccountSet(const ConnectionInfo& info);

    std::unique_ptr<QTemporaryDir> home_;
    ConnectionInfo accountSet_;
    QStringList pgDatabases_;
};

struct EngineName {
    std::string operator()(const ::testing::TestParamInfo<Engine>& info) const
    {
        return engineName(info.param).toStdString();
    }
};

class TemplateCleanup : public ::testing::Environment {
public:
    void TearDown() override;
};

} // namespace salon::test

#define SALON_ENGINE_TESTS(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(salon::Engine::SQLite, salon::Engine::PostgreSQL), \
                             salon::test::EngineName())

#include "enginetest.h"

#include <cstring>

#include <QApplication>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Counts the data tests run on each engine, so that the suite's output says where it ran.
class EngineTally : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const std::string name = info.name();
        const bool skipped = info.result()->Skipped();
        auto ends = [&](const char* s) { return name.size() >= strlen(s) && name.compare(name.size() - strlen(s), strlen(s), s) == 0; };
        if (ends("/SQLite")) (skipped ? skippedTests : sqlite)++;
        else if (ends("/PostgreSQL")) (skipped ? skippedTests : postgres)++;
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::printf("Data tests: %d on SQLite, %d on PostgreSQL, %d skipped\n", sqlite, postgres, skippedTests);
    }
    int sqlite = 0, postgres = 0, skippedTests = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new salon::test::TemplateCleanup);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineTally);
    return RUN_ALL_TESTS();
}

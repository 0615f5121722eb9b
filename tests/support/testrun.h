#pragma once
// What every test program's main installs: the count of data tests per engine, and the handler
// that fails a box no DialogScript expects.
#include "boxes.h"
#include "dialogscript.h"
#include "enginetest.h"

#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>

namespace salon::test {

// Counts the data tests run on each engine, so that the suite's output says where it ran.
class EngineTally : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const std::string name = info.name();
        const ::testing::TestResult& r = *info.result();
        bool ready = false;
        for (int i = 0; i < r.test_property_count(); ++i)
            if (std::strcmp(r.GetTestProperty(i).key(), salon::test::kEngineReady) == 0) ready = true;
        const bool ran = ready && !r.Skipped();
        auto ends = [&](const char* s) { return name.size() >= strlen(s) && name.compare(name.size() - strlen(s), strlen(s), s) == 0; };
        if (ends("/SQLite")) (ran ? sqlite : skippedTests)++;
        else if (ends("/PostgreSQL")) (ran ? postgres : skippedTests)++;
    }
    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::printf("Data tests: %d on SQLite, %d on PostgreSQL, %d not run\n", sqlite, postgres, skippedTests);
    }
    int sqlite = 0, postgres = 0, skippedTests = 0;
};

// Answers any box that no DialogScript expects: the test fails instead of waiting for a person.
class StrictHandler : public salon::ui::Handler {
public:
    salon::ui::Answer message(const salon::ui::MessageRequest& r) override
    {
        ADD_FAILURE() << "message box shown outside a DialogScript: [" << r.title.toStdString() << "] " << r.text.toStdString();
        return salon::ui::Answer::Cancel;
    }
    std::optional<QString> input(const salon::ui::InputRequest& r) override
    {
        ADD_FAILURE() << "input box shown outside a DialogScript: " << r.prompt.toStdString();
        return std::nullopt;
    }
    int form(QDialog& d) override
    {
        ADD_FAILURE() << "modal form shown outside a DialogScript: " << FormName()(d).toStdString();
        return 0;  // rejected
    }
    std::optional<QString> saveFileName(const QString& title, const QString&, const QString&) override
    {
        ADD_FAILURE() << "file dialog shown outside a DialogScript: " << title.toStdString();
        return std::nullopt;
    }
    std::optional<QString> openFileName(const QString& title, const QString&, const QString&) override
    {
        ADD_FAILURE() << "file dialog shown outside a DialogScript: " << title.toStdString();
        return std::nullopt;
    }
};

} // namespace salon::test

namespace salon::test {

// The programs' settings of this user (the workstation's printers among them) stay out of reach:
// each test program reads and writes its own, empty at the start. Made before the application.
struct UserSettingsApart {
    UserSettingsApart() { qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit()); }
    QTemporaryDir dir;
};

// Runs the tests with the count and the strict handler installed.
inline int RunTests(int& argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new TemplateCleanup);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineTally);
    StrictHandler strict;
    ui::HandlerScope noPerson(&strict);
    return RUN_ALL_TESTS();
}

} // namespace salon::test

#pragma once
// A logged-in back office on a test account set: settings loaded, the operator's catalogue built,
// the program's settings key in a folder of the test, and the dispatcher's words recorded.
#include "aisconnection.h"
#include "catalogue.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace salon::test {

class ShellTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QApplication::setQuitOnLastWindowClosed(false);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_->filePath(QStringLiteral("settings")));
        G().RegistryRoot = QStringLiteral("Software\\TestHouse\\Back");
        G().AisCaption = QStringLiteral("测试帐套");
        G().PosNo = QStringLiteral("01");
        BuildFunctionCatalogue();
        // The shell's tests lay out report lists of their own, without the built-in reports.
        exec(QStringLiteral("DELETE FROM OUTINI"));
    }
    void TearDown() override
    {
        RestoreBuiltInCommands();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        EngineTest::TearDown();
    }

    void exec(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use;
        ASSERT_TRUE(use.ok());
        use.connection().exec(sql, binds);
    }
    void startAccountSet(bool started = true)
    {
        exec(QStringLiteral("UPDATE MMAisSet SET FInitFlag = ?, FCurrYear = 2007, FCurrPeriod = 200705"), {started});
    }
    void addReport(int id, const QString& title, int rows = 1)
    {
        exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, ?, ?)"), {id, QStringLiteral("方案"), title});
        for (int i = 1; i < rows; ++i)
            exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, ?, ?)"), {id, QStringLiteral("字段"), QString()});
    }
    // Logs the operator in: settings loaded, catalogue and report schemes built for these rights.
    void login(const QString& rights)
    {
        G().OperatorName = QStringLiteral("张三");
        G().OperatorRights = rights;
        ASSERT_TRUE(LoadAisSettings());
        BuildMenuCatalogue();
        LoadReportSchemes();
    }
    // Records the words sent to the dispatcher under these names instead of opening their forms.
    void record(const QStringList& words)
    {
        for (const QString& w : words)
            RegisterCommand(w, [this, w](const QString& p) {
                sent << (p.isEmpty() ? w : w + u'|' + p);
                return QString();
            });
    }
    QStringList sent;
};

} // namespace salon::test

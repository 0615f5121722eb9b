#pragma once
// The front-desk board on an account set prepared for the front desk, on both engines.
#include "aisconnection.h"
#include "boardcommands.h"
#include "deskboardcommands.h"
#include "deskfixture.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "frmpos.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace salon::test {

class BoardFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QApplication::setQuitOnLastWindowClosed(false);
        use_ = std::make_unique<AisUse>(false);
        prepareFrontDesk(c());
    }
    void TearDown() override
    {
        ResetBoardCommands();
        RestoreBuiltInCommands();
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return variantInteger(c().scalar(sql, binds)); }

    // A board loaded in a mode and shown, with its first tab loaded; null when it refused to load.
    std::unique_ptr<FrmPos> openBoard(const QString& mode = kFrontMode)
    {
        DeskBoardArgs().ProgramMode = mode;
        auto board = std::make_unique<FrmPos>();
        board->load();
        if (DeskBoardArgs().Result == u"ERROR") return nullptr;
        board->resize(1280, 800);
        board->show();
        QTest::qWait(20);
        return board;
    }

    std::unique_ptr<AisUse> use_;
};

// The board's commands connected, no system passwords asked, a service S001 at 30 and a timed
// service T001.
class CommandFixture : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        c().exec(QStringLiteral("UPDATE MMAisSet SET 赠单密码规则 = '不需要', 退单密码规则 = '不需要', 退客密码规则 = '不需要'"));
        LoadAisSettings();
        RegisterDeskBoardCommands();
        insertItem(c(), QStringLiteral("S001"), QStringLiteral("洗发"), QStringLiteral("次"));
        c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 30 WHERE FIncode = 'S001'"));
        insertItem(c(), QStringLiteral("T001"), QStringLiteral("桑拿"), QStringLiteral("小时"), true);
    }
};

} // namespace salon::test

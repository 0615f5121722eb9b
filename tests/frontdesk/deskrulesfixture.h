#pragma once
// An account set prepared for the front desk with two open tags, #001 (a walk-in in 大厅) and
// M001 (a member in 包间), a service S001 at 30 and a timed service T001, and no system
// passwords asked; on both engines.
#include "aisconnection.h"
#include "deskcommands.h"
#include "deskfixture.h"
#include "enginetest.h"

#include <memory>

namespace salon::test {

class DeskRulesFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        prepareFrontDesk(c());
        c().exec(QStringLiteral("UPDATE MMAisSet SET 赠单密码规则 = '不需要', 退单密码规则 = '不需要', 退客密码规则 = '不需要'"));
        LoadAisSettings();
        insertItem(c(), QStringLiteral("S001"), QStringLiteral("洗发"), QStringLiteral("次"));
        c().exec(QStringLiteral("UPDATE ICGoods_Stock SET FSnprc = 30 WHERE FIncode = 'S001'"));
        insertItem(c(), QStringLiteral("T001"), QStringLiteral("桑拿"), QStringLiteral("小时"), true);
        insertDesk(c(), {QStringLiteral("#001"), QStringLiteral("女"), QStringLiteral("大厅")});
        insertDesk(c(), {QStringLiteral("M001"), QStringLiteral("男"), QStringLiteral("包间"), {}, {}, QStringLiteral("会员")});
    }
    void TearDown() override
    {
        SetCountCardSource(nullptr);
        SetCancelBillWriter(nullptr);
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    qint64 count(const QString& sql, const QVariantList& binds = {}) { return variantInteger(c().scalar(sql, binds)); }
    Recordset line(const QString& guid)
    {
        return c().query(QStringLiteral("SELECT 台号, FIncode, FSnprc, FQty, FIamt, FRebateRate, 类型, FNote, FBJ, 结束时间, 开始时间, FJSNo, FJSName, "
                                        "FFWSNo, FFWSName FROM ICSalesingDetail WHERE FGUID = ?"),
                         {guid});
    }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test

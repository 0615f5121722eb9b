/*
 * Builds the account set by writing its rows directly into the database. The rows for workstation
 * 01 and the sales bill words are deleted and inserted anew, goods and warehouse stock are added,
 * and the settings come last because the cache read at the end of SetUp has to see them. The
 * engine base is set up first and torn down last, and the use of the account set lives in between;
 * tests reach the database through c().
 */
#pragma once
// An account set for the sales bill and its posting: workstation 01 with its counter, the sales
// bill words, warehouse W1, a haircut C01 at 88 and a shampoo S01 at 12.5 in stock, amounts with
// two decimals in period 202612, and the settings cache loaded; the operator Ann.
#include "aisconnection.h"
#include "deskcommands.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <memory>

namespace salon::test {

class SalesData : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip in the base ends just the base's own function, so SetUp has to return here as
        // well.
        if (IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        Connection& c = use_->connection();
        G().PosNo = QString::fromUtf8("01");
        G().OperatorName = QString::fromUtf8("Ann");
        G().OperatorRights = QString::fromUtf8("ALL=T");
        G().StorageNo = QString::fromUtf8("W1");
        c.exec(QString::fromUtf8("DELETE FROM MMPos WHERE FPosNo = '01'"));
        c.exec(QString::fromUtf8("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', 'desk', 'XF-01-200705010042')"));
        c.exec(QString::fromUtf8("DELETE FROM MMBillGroup WHERE FBillType = '销货单'"));
        c.exec(QString::fromUtf8("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES "
                 "('销货单', '消费', 'XF', 1, TRUE), ('销货单', '外卖', 'WM', 2, TRUE), ('销货单', '退消', 'TX', 3, TRUE), "
                 "('销货单', '退卖', 'TM', 4, TRUE)"));
        c.exec(QString::fromUtf8("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('W1', '总仓', 'N')"));
        c.exec(QString::fromUtf8("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FInprc, FAvgInprc, FGoodsPropertyNo, "
                 "FRebateFlag, FRebateLowSet, FQty, FIamt) VALUES "
                 "('C01', '剪发', '次', 88, 20, 20, 2, '启用', 80, 0, 0), "
                 "('S01', '洗发水', '瓶', 12.5, 4, 4, 1, '启用', 80, 10, 40)"));
        // The same 10 bottles worth 40, at an average cost of 4, as in ICGoods_Stock, so the
        // warehouse and the goods row agree.
        c.exec(QString::fromUtf8("INSERT INTO ICStorage (FIncode, FStorageNo, FQty, FIamt) VALUES ('S01', 'W1', 10, 40)"));
        const struct {
            const char* column;
            QVariant value;
        } settings[] = {{"FCurrPeriod", 202612},
                        {"FDecimalJE", 2},
                        {"FDecimalYSJE", 2},
                        {"FSnprcType", QString::fromUtf8("折扣")},
                        {"FRebateOption", QString::fromUtf8("整单折扣")},
                        {"FRebateRule", QString::fromUtf8("手工输入")},
                        {"抹零规则", QString::fromUtf8("自动抹零")},
                        {"抹零", 1},
                        {"FDefauleSK_Opt", QString::fromUtf8("现金")},
                        {"FClientLED_Rule", QString::fromUtf8("不启用")},
                        {"FSalesPrintFlag", QString::fromUtf8("不打印")}};
        // A column name cannot be bound, so it goes into the text; the value is bound and keeps
        // its type.
        for (const auto& s : settings)
            c.exec(QString::fromUtf8("UPDATE MMAisSet SET %1 = ?").arg(QString::fromUtf8(s.column)), {s.value});
        ASSERT_TRUE(LoadAisSettings());
    }
    void TearDown() override
    {
        // The writer is set through a free function and outlives the fixture, so one installed by
        // a test is taken away before the next test.
        SetCancelBillWriter(nullptr);
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test

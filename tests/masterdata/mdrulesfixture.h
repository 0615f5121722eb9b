#pragma once
// An account set with its settings cache loaded, all rights and the desk word "手牌", for the
// master-data rules.
#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

namespace salon::test {

class MasterRulesFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorRights = QStringLiteral("ALL=T");
        G().DeskWord = QStringLiteral("手牌");
    }

    QString stored(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use(false);
        return variantText(use.connection().scalar(sql, binds));
    }
    void exec(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use(false);
        use.connection().exec(sql, binds);
    }
};

} // namespace salon::test

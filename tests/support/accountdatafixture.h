#pragma once
// The card fixture's member M001 (张三) with card 0000012345 holding 100 of stored value (no limit),
// a supplier S01 (丽华供应), a department D1 (美发部), an employee 李四 and an income type 场地租金;
// amounts with two decimals in period 202612, no card password asked, the operator 王五.
#include "carddatafixture.h"
#include "decimal.h"

namespace salon::test {

inline QString S(const char* s) { return QString::fromUtf8(s); }
inline Decimal D(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
inline const QString kCard = QStringLiteral("0000012345");

class AccountDataFixture : public CardDataFixture {
protected:
    void SetUp() override
    {
        CardDataFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(S("UPDATE MMCard SET FAddFlag = TRUE, FMoney = 100, FMaxMoney = 0"));
        c.exec(S("INSERT INTO MMCust (FNo, FName) VALUES ('S01', '丽华供应')"));
        c.exec(S("INSERT INTO MMDept (FNo, FName) VALUES ('D1', '美发部')"));
        c.exec(S("INSERT INTO MMEmployee (FNo, FName) VALUES ('E1', '李四')"));
        c.exec(S("INSERT INTO MMIngatherType (FName) VALUES ('场地租金')"));
        setting(S("FDecimalJE"), 2);
        setting(S("FCurrPeriod"), 202612);
        setting(S("FCardPwdRule"), S("不启用"));
        G().OperatorName = S("王五");
    }
    Decimal money(const QString& sql, const QVariantList& binds = {})
    {
        AisUse use(false);
        return Decimal::fromVariant(use.connection().scalar(sql, binds));
    }
};

} // namespace salon::test

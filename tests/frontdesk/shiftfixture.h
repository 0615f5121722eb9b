#pragma once
// A workstation T9 with its open shift S1 (operator Ann, 100 of float), and the shift's receipts as
// a ledger gives them.
#include "aisconnection.h"
#include "deskfixture.h"
#include "enginetest.h"
#include "shifthandover.h"

#include <optional>

namespace salon::test {

// The receipts of a shift as the receipt ledger would sum them (receipts are stored negative).
inline ShiftLedger FixtureLedger(QMap<QString, Decimal> receipts, Decimal dropped)
{
    ShiftLedger l;
    l.receiptsByWord = [receipts](Connection&, const QString& shiftId) {
        return shiftId == QStringLiteral("S1") ? receipts : QMap<QString, Decimal>{};
    };
    l.droppedChange = [dropped](Connection&, const QString&) { return dropped; };
    return l;
}

inline Decimal d(const char* s) { return *Decimal::parse(QString::fromUtf8(s)); }

class ShiftFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        use_.emplace(false);
        prepareFrontDesk(c());
        c().exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, 班次ID) VALUES ('T9', 'POS9', 'S1')"));
        c().exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FEmpName, FPosNo, FBeginDate, FEndDate, 备用金) "
                                "VALUES ('S1', 'E01', 'Ann', 'T9', '2026-12-17 08:00', '', 100)"));
    }
    void TearDown() override
    {
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    std::optional<AisUse> use_;
};

} // namespace salon::test

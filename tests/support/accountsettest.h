#pragma once
// A data test with its own connection to the test's account set.
#include "enginetest.h"

namespace salon::test {

class AccountSetTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_EQ(c_.open(accountSet_), QString());
    }
    void TearDown() override
    {
        c_.close();
        EngineTest::TearDown();
    }
    Connection c_;
};

} // namespace salon::test

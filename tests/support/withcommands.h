#pragma once
// A data fixture for tests that connect commands: the command registry is emptied after each test.
#include "dispatcher.h"

namespace salon::test {

template <class Fixture>
class WithCommands : public Fixture {
protected:
    void TearDown() override
    {
        ResetCommandRegistry();
        Fixture::TearDown();
    }
};

} // namespace salon::test

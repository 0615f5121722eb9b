#pragma once
// The account data of AccountDataFixture with the helpers of the card forms' tests.
#include "../cards/cardfixture.h"
#include "accountdatafixture.h"

namespace salon::test {

class AccountFixture : public CardFormsFixture<AccountDataFixture> {};

} // namespace salon::test

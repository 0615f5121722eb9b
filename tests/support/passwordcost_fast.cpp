// The test programs hash passwords at Argon2id's least cost: they create and check many passwords,
// and the strength of a test's hash protects nothing. Linked into every test program in place of
// the programs' own cost; test_passwordcost checks that cost once.
#include "passwordcost.h"

#include <sodium.h>

namespace salon {

PasswordHashCost PasswordHashCostInUse() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

} // namespace salon

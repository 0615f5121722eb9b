/*
 * Returns libsodium's interactive limits, the operation count first, then memory in bytes.
 */
#include "passwordcost.h"

#include <sodium.h>

namespace salon {

PasswordHashCost PasswordHashCostInUse()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

} // namespace salon

#pragma once
// The work a password hash costs: the interactive limits of Argon2id. Kept in a source of its own
// so that the test programs, and only they, can link a cheaper cost in its place.
#include <cstddef>

namespace salon {

struct PasswordHashCost {
    unsigned long long operations;
    std::size_t memory;
};

PasswordHashCost PasswordHashCostInUse();

} // namespace salon

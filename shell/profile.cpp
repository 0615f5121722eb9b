/*
 * Holds the program's one profile, built on the first call.
 */
#include "profile.h"

namespace salon {

ProgramProfile& Profile()
{
    static ProgramProfile profile;
    return profile;
}

} // namespace salon

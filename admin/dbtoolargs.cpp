/*
 * Keeps one process-wide parameter record that caller and database tool share by reference.
 */
#include "dbtoolargs.h"

namespace salon {

DbToolArgsRecord& DbToolArgs()
{
    static DbToolArgsRecord record;
    return record;
}

} // namespace salon

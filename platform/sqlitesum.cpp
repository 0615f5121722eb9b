#include "sqlitesum.h"

#include <cmath>
#include <cstdint>
#include <sqlite3.h>

namespace salon {
namespace {

// Terms whose ten-thousandths a double still tells exactly (2^51 of them).
constexpr double kExactLimit = 2251799813685248.0;

struct Sum {
    __int128 tenThousandths = 0;  // the exact part
    double beyond = 0;            // terms too large to count exactly (not amounts)
    int64_t terms = 0;            // terms that are not Null
    int64_t reals = 0;            // terms that are not whole numbers (REAL)
    int64_t large = 0;            // terms added to `beyond`
};

Sum* state(sqlite3_context* ctx, bool create)
{
    return static_cast<Sum*>(sqlite3_aggregate_context(ctx, create ? int(sizeof(Sum)) : 0));
}

void add(sqlite3_context* ctx, sqlite3_value* v, int sign)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL) return;
    Sum* s = state(ctx, true);
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    s->terms += sign;
    if (type == SQLITE_INTEGER) {
        s->tenThousandths += __int128(sign) * sqlite3_value_int64(v) * 10000;
        return;
    }
    s->reals += sign;
    const double scaled = sqlite3_value_double(v) * 10000.0;
    if (std::isfinite(scaled) && std::fabs(scaled) < kExactLimit) {
        s->tenThousandths += __int128(sign) * std::llround(scaled);
    } else {
        s->large += sign;
        s->beyond += sign * sqlite3_value_double(v);
    }
}

void step(sqlite3_context* ctx, int, sqlite3_value** argv) { add(ctx, argv[0], 1); }
void inverse(sqlite3_context* ctx, int, sqlite3_value** argv) { add(ctx, argv[0], -1); }

void result(sqlite3_context* ctx)
{
    const Sum* s = state(ctx, false);
    if (!s || s->terms == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->reals == 0) {
        // Whole numbers stay a whole number, as SQLite's own SUM gives them.
        const __int128 whole = s->tenThousandths / 10000;
        if (whole > INT64_MAX || whole < INT64_MIN) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, int64_t(whole));
        return;
    }
    // The double nearest to the exact total: read back to four places it is the total itself.
    double total = double(s->tenThousandths) / 10000.0;
    if (s->large != 0) total += s->beyond;
    sqlite3_result_double(ctx, total);
}

} // namespace

bool InstallExactSum(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    return sqlite3_create_window_function(db, "sum", 1, flags, nullptr, step, result, result, inverse, nullptr)
        == SQLITE_OK;
}

} // namespace salon

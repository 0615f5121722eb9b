#include "operators.h"
#include "passwords.h"
#include "sharedsettest.h"

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

class Operators : public test::SharedSetTest {};

// A lost administrator row comes back hashed with every right; a second restore (another
// workstation's) finds it there and is no failure.
TEST_P(Operators, ALostAdministratorComesBackOnce)
{
    c().exec(S("DELETE FROM DBUser"));
    ASSERT_NO_THROW(RestoreAdministrator(c(), S("初始口令")));
    ASSERT_NO_THROW(RestoreAdministrator(c(), S("another")));
    const Recordset r = c().query(S("SELECT FUserName, FUserPassword, FUserLevel, FAttrib, FPOWER FROM DBUser"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(S("FUserName")), kAdministratorName);
    EXPECT_NE(r.text(S("FUserPassword")), S("初始口令"));
    EXPECT_TRUE(VerifyPassword(S("初始口令"), r.text(S("FUserPassword"))));
    EXPECT_EQ(r.text(S("FUserLevel")) + u' ' + QString::number(r.integer(S("FAttrib"))) + u' ' + r.text(S("FPOWER")), S("A 1 ALL=T"));
}

// The administrator's password goes to DBUser by name, an employee's to MMEmployee by number;
// an operator who is not there changes nothing.
TEST_P(Operators, APasswordGoesToTheOperatorsOwnRow)
{
    c().exec(S("INSERT INTO MMEmployee (FNo, FName, 登录密码) VALUES ('E01', '李', 'old'), ('E02', '王', 'old')"));
    const struct {
        bool administrator;
        const char* who;
        int changed;
    } cases[] = {{true, "ADMIN", 1}, {true, "E01", 0}, {false, "e01", 1}, {false, "E09", 0}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.who);
        EXPECT_EQ(StoreOperatorPassword(c(), t.administrator, S(t.who), S("hash-") + S(t.who)), t.changed);
    }
    EXPECT_EQ(rows(S("SELECT FUserPassword FROM DBUser WHERE FUserName = 'ADMIN'")), S("hash-ADMIN"));
    EXPECT_EQ(rows(S("SELECT FNo, 登录密码 FROM MMEmployee ORDER BY FNo")), S("E01/hash-e01 E02/old"));
}

SALON_ENGINE_TESTS(Operators);

// The start of use of an account set.
#include "periodfixtures.h"

using namespace salon;
using test::AccountDataInit;
using test::AccountSetStartTest;
using test::PeriodClosing;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

TEST_P(AccountSetStartTest, TheStartWritesTheCalendarAndTheOpeningStockOnce)
{
    EXPECT_EQ(ProposedStartDate(2026, 5), S("2026-05-01"));
    const QString unstarted = calendar();
    for (const AccountSetStart& impossible : {AccountSetStart{2026, 13, 12, S("2026-12-01")}, AccountSetStart{2026, 0, 12, S("2026-01-01")},
                                              AccountSetStart{2026, 5, 4, S("2026-05-01")}, AccountSetStart{1979, 1, 12, S("1979-01-01")},
                                              AccountSetStart{2026, 1, 100, S("2026-01-01")}})
        EXPECT_EQ(StartAccountSet(c(), impossible), S("帐套启用会计期间无效！"));
    EXPECT_EQ(calendar(), unstarted);
    ASSERT_EQ(StartAccountSet(c(), {2026, 12, 12, S("2026-12-01")}), QString());
    const QString started = calendar();
    EXPECT_EQ(started, S("2026|202612|2026|202612|12|2026-12-01|2026-12-01|2026-12-01|") + variantText(QVariant(true)));
    EXPECT_EQ(openingStock(), S("C1=0/0 G1=10/40"));  // stock goods only
    // The set holds the period table, and the start writes nothing into it.
    EXPECT_EQ(c().query(S("SELECT FPeriod, FBeginDate, FEndDate FROM MMPeriodInfo")).rowCount(), 0);

    // A set that is started keeps its calendar and opening stock.
    c().exec(S("UPDATE ICGoods_Stock SET FQty = 7"));
    const QString again = StartAccountSet(c(), {2027, 1, 12, S("2027-01-01")});
    EXPECT_TRUE(again.startsWith(S("更新帐套设置表失败！"))) << again.toStdString();
    EXPECT_EQ(calendar(), started);
    EXPECT_EQ(openingStock(), S("C1=0/0 G1=10/40"));
}

// Four workstations starting the set at once: one start takes, its calendar stays.
TEST_P(AccountSetStartTest, WorkstationsStartingAtOnceStartTheSetOnce)
{
    QString answers[4];
    const QStringList failures = test::RunAtOnce(accountSet_, 4, [&](int i, Connection& conn) {
        answers[i] = StartAccountSet(conn, {2026 + i, 1, 12, ProposedStartDate(2026 + i, 1)});
    });
    ASSERT_EQ(failures, QStringList(4));
    int won = -1;
    for (int i = 0; i < 4; ++i)
        if (answers[i].isEmpty()) {
            EXPECT_EQ(won, -1) << "a second start took";
            won = i;
        }
    ASSERT_NE(won, -1);
    EXPECT_EQ(calendar().section(u'|', 0, 1), QString::number(2026 + won) + u'|' + QString::number((2026 + won) * 100 + 1));
}

SALON_ENGINE_TESTS(AccountSetStartTest);

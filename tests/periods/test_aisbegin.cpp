#include "aisbegin.h"
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "globals.h"
#include "settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

class AccountSetStartTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(LoadAisSettings());
        G().OperatorRights = S("ALL=T");
        // A stock goods item with its present stock, and a service item, which has none.
        c().exec(S("INSERT INTO ICGoods_Stock (FIncode, FName, FGoodsPropertyNo, FQty, FIamt, FQty0, FIamt0) VALUES "
                   "('G1', '洗发水', 1, 10, 40, 0, 0), ('C1', '剪发', 2, 3, 9, 0, 0)"));
    }
    void TearDown() override
    {
        ResetCommandRegistry();
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    QString calendar()
    {
        const Recordset r = c().query(S("SELECT FStartYear, FStartPeriod, FCurrYear, FCurrPeriod, FPeriodsPerYear, FAcctYearBeginDate, "
                                        "FCurrBeginDate, FCurrEndDate, FInitFlag FROM MMAisSet"));
        QStringList v;
        for (int col = 0; col < r.columnCount(); ++col) v << variantText(r.at(0, col));
        return v.join(u'|');
    }
    QString openingStock()
    {
        const Recordset r = c().query(S("SELECT FIncode, FQty0, FIamt0 FROM ICGoods_Stock ORDER BY FIncode"));
        QStringList v;
        for (int i = 0; i < r.rowCount(); ++i)
            v << r.at(i, 0).toString() + u'=' + Decimal::fromVariant(r.at(i, 1)).toString() + u'/' + Decimal::fromVariant(r.at(i, 2)).toString();
        return v.join(u' ');
    }
    std::unique_ptr<AisUse> use_;
};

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

TEST_P(AccountSetStartTest, TheWizardChecksTheDateAndStartsFromTheNavigationPagesCommand)
{
    RegisterPeriodCommands();
    test::DialogScript s;
    s.form([](QDialog& d) {
        auto& w = static_cast<dlgAisBegin&>(d);
        auto find = [&d](const char* name) { return d.findChild<QWidget*>(QString::fromLatin1(name)); };
        auto* date = static_cast<QLineEdit*>(find("TxtStartDate"));
        auto* count = static_cast<QSpinBox*>(find("SpinCount"));
        auto* year = static_cast<QSpinBox*>(find("SpinYear"));
        auto* period = static_cast<QSpinBox*>(find("SpinPeriod"));
        EXPECT_EQ(w.page(), 1);
        EXPECT_FALSE(find("CmdBack")->isEnabled());
        EXPECT_FALSE(find("OptAny")->isEnabled());
        EXPECT_FALSE(count->isEnabled());
        w.commandClick(1);
        EXPECT_EQ(w.page(), 2);

        // The date follows the period; a fixed count lowers a period beyond it.
        static_cast<QRadioButton*>(find("OptFixed"))->setChecked(true);
        year->setValue(2026);
        period->setValue(11);
        EXPECT_EQ(date->text(), S("2026-11-01"));
        count->setValue(4);
        EXPECT_EQ(period->value(), 4);
        EXPECT_EQ(date->text(), S("2026-04-01"));
        static_cast<QRadioButton*>(find("OptNatural"))->setChecked(true);
        EXPECT_EQ(count->value(), 12);

        date->setText({});
        w.commandClick(1);
        date->setText(S("2026-02-30"));
        w.commandClick(1);
        EXPECT_EQ(w.page(), 2);
        date->setText(S("2026/4/3"));
        w.commandClick(1);
        EXPECT_EQ(w.page(), 3);
        EXPECT_EQ(static_cast<QPushButton*>(find("CmdNext"))->text(), S("完成(&S)"));
        w.commandClick(1);
        return d.result();
    });
    s.message(S("帐套启用起始日期不能为空！"));
    s.message(S("帐套启用起始日期无效！"));
    EXPECT_EQ(DispatchCommand(S("启用帐套")), DispatchOutcome::Done);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(AisBeginArgs().Result, S("OK"));
    EXPECT_EQ(calendar(), S("2026|202604|2026|202604|12|2026-04-03|2026-04-03|2026-04-03|") + variantText(QVariant(true)));
    EXPECT_TRUE(GetAisSetting(S("FInitFlag")).toBool());

    // Without the right the wizard refuses before it is shown; 取消 writes nothing.
    G().OperatorRights = S("XX=T");
    s.message(S("启用帐套"));
    EXPECT_EQ(OpenAisBeginWizard(), S("ERROR"));
    G().OperatorRights = S("ALL=T");
    s.form([](QDialog& d) {
        static_cast<dlgAisBegin&>(d).commandClick(2);
        return d.result();
    });
    EXPECT_EQ(OpenAisBeginWizard(), S("CANCEL"));
    EXPECT_TRUE(s.finished());
}

SALON_ENGINE_TESTS(AccountSetStartTest);

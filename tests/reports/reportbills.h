#pragma once
// An account set in period 202612 of 2026 with checkout bills of the shift "B'1" (its quote shows
// that the shift id is bound, never pasted), one of another shift and one of the closed period,
// with their lines; the operator 小林 with every right.
#include "aisconnection.h"
#include "decimal.h"
#include "enginetest.h"
#include "globals.h"
#include "reportquery.h"
#include "settings.h"

#include <memory>

namespace salon::test {

class ReportBills : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(LoadAisSettings());
        ASSERT_TRUE(SetAisSetting(QString::fromUtf8("FCurrPeriod"), 202612));
        ASSERT_TRUE(SetAisSetting(QString::fromUtf8("FCurrYear"), 2026));
        ASSERT_TRUE(SetAisSetting(QString::fromUtf8("FStartYear"), 2026));
        ASSERT_TRUE(SetAisSetting(QString::fromUtf8("FStartPeriod"), 202601));
        ASSERT_TRUE(SetAisSetting(QString::fromUtf8("FPeriodsPerYear"), 12));
        G().OperatorRights = QString::fromUtf8("ALL=T");
        G().OperatorName = QString::fromUtf8("小林");
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        Connection& c = use_->connection();
        c.exec(QString::fromUtf8("INSERT INTO ICGoods_Stock (FIncode, FName, FUnit, FSnprc, FGoodsPropertyNo) VALUES "
                 "('S01', '洗剪吹', '次', 38, 2), ('S02', '精油护理', '次', 60, 2)"));
        // Bills of the shift "B'1" (its quote shows that the shift id is bound, never pasted),
        // one of another shift and one of the closed period.
        bill(1, 202612, "消费", "0001", "B'1", "100", "0.5", "A01");
        bill(2, 202612, "消费", "0002", "B'1", "60.25", "0", "A02");
        bill(3, 202612, "退消", "0001", "B'1", "-60.25", "0", "A02");
        bill(4, 202612, "消费", "0003", "B2", "999", "0", "A03");
        bill(5, 202611, "消费", "0009", "B'1", "777", "0", "A04");
        line(1, 202612, "消费", "0001", "S01", "1", "38");
        line(2, 202612, "消费", "0001", "S02", "1", "62");
        line(1, 202612, "消费", "0002", "S02", "1", "60.25");
        line(1, 202612, "退消", "0001", "S02", "-1", "-60.25");
    }
    void TearDown() override
    {
        use_.reset();
        EngineTest::TearDown();
    }
    void bill(int serial, int period, const char* group, const char* num, const char* shift, const char* amount,
              const char* dropped, const char* desk)
    {
        const Decimal a = *Decimal::parse(QString::fromUtf8(amount)), d = *Decimal::parse(QString::fromUtf8(dropped));
        use_->connection().exec(QString::fromUtf8("INSERT INTO ICSales (FSerialNum, FPeriod, FGroup, FNum, FDate, FIamt, 抹零, FCashGathering, "
                                  "班次ID, 台号, F制单人) VALUES (?, ?, ?, ?, '2026-12-16 18:00', ?, ?, ?, ?, ?, '小林')"),
                                {serial, period, QString::fromUtf8(group), QString::fromUtf8(num), a.toVariant(), d.toVariant(), (a - d).toVariant(), QString::fromUtf8(shift), QString::fromUtf8(desk)});
    }
    // A bill line at its position within the bill.
    void line(int position, int period, const char* group, const char* num, const char* item, const char* qty, const char* amount)
    {
        use_->connection().exec(QString::fromUtf8("INSERT INTO ICSalesDetail (FSerialNum, FPeriod, FGroup, FNum, FIncode, FQty, FSnprc, FIamt) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                                {position, period, QString::fromUtf8(group), QString::fromUtf8(num), QString::fromUtf8(item), Decimal::parse(QString::fromUtf8(qty))->toVariant(),
                                 Decimal::parse(QString::fromUtf8(amount))->toVariant(), Decimal::parse(QString::fromUtf8(amount))->toVariant()});
    }

    // The tables, views and other stored objects of the account set.
    int storedObjects()
    {
        AisUse use(false);
        return use.connection()
            .scalar(engine() == Engine::SQLite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master")
                                               : QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace"))
            .toInt();
    }
    static int columnIndex(const reports::ReportQuery& q, const char* field)
    {
        for (int i = 0; i < q.columns.size(); ++i)
            if (q.columns[i].field.compare(QString::fromUtf8(field), Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test

/*
 * Supplies print tests with fixed input and a repeatable environment. The two fixture functions
 * build plain values without touching a database. PrintDataTest layers on EngineTest: its SetUp
 * takes the connection that db() hands out and then pins the print clock, and setSettings changes
 * stored settings mid-test. A derived fixture must run this SetUp first and stop if it skipped or
 * failed.
 */
#pragma once
// A checkout bill of two desks with discounts, a free line, a long name and several payment ways.
#include "aisconnection.h"
#include "enginetest.h"
#include "receipt.h"
#include "settings.h"

#include <memory>

#include <ostream>

namespace salon::test {

// The parse result is dereferenced unchecked, so pass only ASCII literals that are valid decimals.
inline Decimal dec(const char* text) { return *Decimal::parse(QString::fromLatin1(text)); }

inline print::SalesReceipt CheckoutFixture()
{
    print::SalesReceipt r;
    r.kind = QStringLiteral("顾客结帐单");
    r.number = QStringLiteral("0001");
    print::SalesReceiptHead& h = r.head;
    h.period = 202612;
    h.group = QStringLiteral("销");
    h.num = QStringLiteral("0001");
    h.maker = QStringLiteral("小王");
    h.date = QStringLiteral("2026-12-16 18:30:00");
    h.cardNo = QStringLiteral("8001");
    h.clientName = QStringLiteral("李丽");
    // The totals agree by hand: 30.4 + 96 + 100 + 0 = 226.4, less 0.4 rounding gives 226, paid as
    // 176 cash + 50 stored value.
    h.amount = dec("226.4");
    h.received = dec("226");
    h.roundOff = dec("0.4");
    h.rebateRate = dec("80");
    h.cash = dec("176");
    h.storedValue = dec("50");
    h.cardMoney = dec("200");
    h.addMark = dec("22");
    h.sumMark = dec("100");
    h.change = dec("4");
    // Nothing is calculated here: the caller gives an amount that already fits, e.g. 2 x 60 at 80%
    // = 96.
    const auto line = [&](const char* desk, const char* name, const char* qty, const char* price, const char* amount,
                          const char* rate, const char* kind = "", const char* tech = "") {
        print::SalesReceiptLine l;
        l.desk = QString::fromUtf8(desk);
        l.name = QString::fromUtf8(name);
        l.qty = dec(qty);
        l.priceOriginal = dec(price);
        l.price = dec(price);
        l.amount = dec(amount);
        l.rebateRate = dec(rate);
        l.kind = QString::fromUtf8(kind);
        l.technician = QString::fromUtf8(tech);
        r.lines << l;
    };
    line("A01", "洗剪吹", "1", "38", "30.4", "80", "", "012");
    line("A01", "精油护理", "2", "60", "96", "80");
    line("A02", "头皮深层清洁保养疗程", "1", "100", "100", "100");
    line("A02", "矿泉水", "1", "5", "0", "-1", "赠单");
    // A flat list in pairs, each desk followed by its time.
    r.desks = QStringList{QStringLiteral("A01"), QStringLiteral("18:00"), QStringLiteral("A02"), QStringLiteral("18:10")};
    return r;
}

inline print::ReceiptContext FixtureContext()
{
    print::ReceiptContext c;
    c.corporation = QStringLiteral("丽人美发");
    c.footNote = QStringLiteral("谢谢惠顾，欢迎再次光临！");
    c.deskWord = QStringLiteral("手牌");
    c.operatorName = QStringLiteral("小王");
    return c;
}


QString Readable(const QByteArray& bytes);

// A data test of prints: the shared connection held, the print time fixed at 2026-12-16 18:35:07.
class PrintDataTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only returns from that call, so it is tested here.
        if (IsSkipped() || HasFatalFailure()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
        print::SetPrintClock([] { return QDateTime(QDate(2026, 12, 16), QTime(18, 35, 7)); });
    }
    void TearDown() override
    {
        print::SetPrintClock({});
        // Released before the base tears down; harmless when SetUp stopped early and left it null.
        use_.reset();
        EngineTest::TearDown();
    }
    // Valid only after SetUp succeeded, since use_ is dereferenced.
    Connection& db() { return use_->connection(); }
    // Sets columns of the settings row ("FSalesPrintNum = 10") and reloads the settings cache.
    void setSettings(const QString& assignments)
    {
        // The text goes into the SQL as it stands, so string values need their own quotes.
        db().exec(QStringLiteral("UPDATE MMAisSet SET ") + assignments);
        ASSERT_TRUE(LoadAisSettings());
    }

    std::unique_ptr<AisUse> use_;
};

} // namespace salon::test

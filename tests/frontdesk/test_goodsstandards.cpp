/*
 * Drives WriteGoodsStandard against a database and checks the result by reading the tables back
 * with plain SQL. SetUp opens one connection and seeds a goods property, a class and two
 * sub-classes; the tests write through that connection, or through two others at once, and then
 * read through it. Success is an empty answer and a refusal is a text, so each call is compared
 * with the exact answer expected. Goods rows are not seeded, because creating them is part of what
 * is tested.
 */
#include "enginetest.h"
#include "goodsstandards.h"

using namespace salon;

class GoodsStandards : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked about here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(c_.open(accountSet_), QString());
        c_.exec(QStringLiteral("INSERT INTO MMGoodsProperty (FGoodsPropertyNo, FGoodsProperty) VALUES (7, '疗程')"));
        // The doubled quote is SQL escaping: the stored name is 美'发. A key with a quote in it
        // shows whether the writer passes keys on correctly.
        c_.exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1) VALUES ('01', '美''发')"));
        // Both sub-classes are named 洗, so only class and sub-class together identify a row.
        c_.exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('01', '洗', '美''发'), ('02', '洗', '护肤')"));
    }
    // An empty QString equals a null one, so a column never written and one holding empty text
    // both pass a comparison with QString().
    QString text(const QString& sql, const QVariantList& binds = {}) { return variantText(c_.scalar(sql, binds)); }
    int count(const QString& sql) { return c_.scalar(sql).toInt(); }
    Connection c_;
};

TEST_P(GoodsStandards, EachLevelWritesTheRowOfItsKeyOnly)
{
    struct Case {
        StandardLevel level;
        GoodsStandardKey key;
        const char* read;  // the row written, as a WHERE of its table
    };
    const Case cases[] = {
        {StandardLevel::GoodsProperty, {QStringLiteral("7"), {}}, "MMGoodsProperty WHERE FGoodsPropertyNo = 7"},
        {StandardLevel::Class, {QStringLiteral("美'发"), {}}, "MMClass1 WHERE FClass1 = '美''发'"},
        {StandardLevel::Subclass, {QStringLiteral("美'发"), QStringLiteral("洗")}, "MMClass2 WHERE FClass1 = '美''发' AND FClass2 = '洗'"},
    };
    for (const Case& k : cases) {
        const QString from = QString::fromUtf8(k.read);
        EXPECT_EQ(WriteGoodsStandard(c_, StandardSubject::Points, k.level, k.key, {{}, {}, QStringLiteral("[应收金额]/10"), {}}),
                  QString());
        EXPECT_EQ(WriteGoodsStandard(c_, StandardSubject::Discount, k.level, k.key,
                                     {{}, {}, QStringLiteral("0.9"), QStringLiteral("85.5")}),
                  QString());
        // Read only after both writes, so it also shows that the discount write left the points
        // formula in place.
        EXPECT_EQ(text(QStringLiteral("SELECT FMarkExp FROM ") + from), QStringLiteral("[应收金额]/10")) << from.toStdString();
        EXPECT_EQ(text(QStringLiteral("SELECT FRebateExp FROM ") + from), QStringLiteral("0.9")) << from.toStdString();
        EXPECT_EQ(c_.query(QStringLiteral("SELECT FRebateLowSet FROM ") + from).decimal(QStringLiteral("FRebateLowSet")),
                  *Decimal::parse(QStringLiteral("85.5")));
        // A key no row has writes nothing and says so.
        const QString missing = WriteGoodsStandard(c_, StandardSubject::Points, k.level, {QStringLiteral("99"), QStringLiteral("无")},
                                                   {{}, {}, QStringLiteral("1"), {}});
        EXPECT_EQ(missing, QStringLiteral("更新") + StandardLevelCaption(k.level) + QStringLiteral("信息字段失败！\r\n"));
    }
    // The sub-class of the same name under another class kept its standard.
    EXPECT_EQ(text(QStringLiteral("SELECT FMarkExp FROM MMClass2 WHERE FClass1 = '护肤'")), QString());
    EXPECT_FALSE(c_.inTransaction());
}

TEST_P(GoodsStandards, AGoodsGetsItsRowAtTheFirstStandardAndRefusalsWriteNothing)
{
    const GoodsStandardKey goods{QStringLiteral("A001"), {}};
    // The standard's fields are, in order, the flag, the level, the formula and the lowest
    // discount; points leave the last empty. This first write has to insert the A001 row.
    ASSERT_EQ(WriteGoodsStandard(c_, StandardSubject::Points, StandardLevel::Goods, goods,
                                 {QStringLiteral("启用"), QStringLiteral("单品级"), QStringLiteral("[应收金额]/5"), {}}),
              QString());
    ASSERT_EQ(WriteGoodsStandard(c_, StandardSubject::Discount, StandardLevel::Goods, goods,
                                 {QStringLiteral("禁用"), QStringLiteral("自动"), QStringLiteral("0.8"), QStringLiteral("60")}),
              QString());
    const Recordset row = c_.query(QStringLiteral("SELECT * FROM ICGOODS_MARK"));
    // One row after two writes means the discount went into the row the points had made.
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.text(QStringLiteral("FMarkFlag")), QStringLiteral("启用"));
    EXPECT_EQ(row.text(QStringLiteral("FMarkLevel")), QStringLiteral("单品级"));
    EXPECT_EQ(row.text(QStringLiteral("FMarkExp")), QStringLiteral("[应收金额]/5"));
    EXPECT_EQ(row.text(QStringLiteral("FRebateFlag")), QStringLiteral("禁用"));
    EXPECT_EQ(row.text(QStringLiteral("FRebateExp")), QStringLiteral("0.8"));
    EXPECT_EQ(row.decimal(QStringLiteral("FRebateLowSet")), Decimal::fromInt(60));
    EXPECT_EQ(row.text(QStringLiteral("FFlag")), QString());

    // A lowest discount outside 0 to 100, and a formula longer than its column, are refused before
    // anything is written, alike on both engines.
    const QString context = QStringLiteral("更新单品级标准信息字段失败！\r\n");
    // A002 has no row yet, so the count of 1 further down proves that a refused write inserts
    // nothing.
    EXPECT_EQ(WriteGoodsStandard(c_, StandardSubject::Discount, StandardLevel::Goods, {QStringLiteral("A002"), {}},
                                 {QStringLiteral("启用"), {}, QStringLiteral("0.5"), QStringLiteral("101")}),
              context + CheckLowestDiscount(QStringLiteral("101")));
    // A number beyond every amount is refused the same way, not thrown.
    EXPECT_EQ(WriteGoodsStandard(c_, StandardSubject::Discount, StandardLevel::Goods, {QStringLiteral("A002"), {}},
                                 {QStringLiteral("启用"), {}, QStringLiteral("0.5"), QStringLiteral("12345678901234567890")}),
              context + CheckLowestDiscount(QStringLiteral("101")));
    // This one aims at A001, which has a row: its old formula must survive the refusal.
    const QString tooLong = WriteGoodsStandard(c_, StandardSubject::Points, StandardLevel::Goods, goods,
                                               {QStringLiteral("启用"), {}, QString(256, u'1'), {}});
    EXPECT_TRUE(tooLong.startsWith(context) && tooLong.contains(QStringLiteral("积分表达式"))) << tooLong.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ICGOODS_MARK")), 1);
    EXPECT_EQ(text(QStringLiteral("SELECT FMarkExp FROM ICGOODS_MARK")), QStringLiteral("[应收金额]/5"));
    EXPECT_FALSE(c_.inTransaction());
}

TEST_P(GoodsStandards, TwoWorkstationsMakingTheSameGoodsRowAtOnceBothSucceed)
{
    for (int round = 0; round < 3; ++round) {
        // A fresh code each round, B000 to B002, makes both workstations meet a missing row again.
        const QString code = QStringLiteral("B00%1").arg(round);
        QString answers[2];
        const QStringList failures = test::RunAtOnce(accountSet_, 2, [&](int i, Connection& conn) {
            // Each workstation fills only its own slot of answers, so the array needs no lock.
            answers[i] = WriteGoodsStandard(conn, StandardSubject::Points, StandardLevel::Goods, {code, {}},
                                            {QStringLiteral("启用"), QStringLiteral("单品级"), QStringLiteral("[应收金额]/%1").arg(i + 1), {}});
        });
        ASSERT_EQ(failures, (QStringList{QString(), QString()}));
        EXPECT_EQ(answers[0], QString());
        EXPECT_EQ(answers[1], QString());
        EXPECT_EQ(c_.scalar(QStringLiteral("SELECT COUNT(*) FROM ICGOODS_MARK WHERE FIncode = ?"), {code}).toInt(), 1);
        const QString formula = text(QStringLiteral("SELECT FMarkExp FROM ICGOODS_MARK WHERE FIncode = ?"), {code});
        // Either workstation may write last, so both formulas are right; an empty or mixed one is
        // not.
        EXPECT_TRUE(formula == u"[应收金额]/1" || formula == u"[应收金额]/2") << formula.toStdString();
    }
}

SALON_ENGINE_TESTS(GoodsStandards);

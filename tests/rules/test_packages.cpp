// Package deals and the per-item rules, written directly on both engines.
#include "aisconnection.h"
#include "enginetest.h"
#include "itemrules.h"
#include "packages.h"

using namespace salon;
using namespace salon::rules;

// Holds one AisUse per test and seeds three items: 0001 and 0002 share the class 男发, 0003 is 女发,
// each has its own second class, and only 0001 carries the base flag. The counts expected by the
// tests rest on exactly these rows.
class ItemSalesRules : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure or a skip in the base SetUp ends only that function, so it is tested
        // here before a connection is taken.
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok()) << use_->error().toStdString();
        c().exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FClass1, FClass2, FGoodsPropertyNo, FBaseItemFlag) VALUES "
                                "('0001', '洗发', '男发', '洗', 2, TRUE), ('0002', '剪发', '男发', '剪', 2, FALSE), "
                                "('0003', '烫发', '女发', '烫', 2, FALSE)"));
    }
    void TearDown() override
    {
        // The use is given back before the base class tears down; left to the destructor it would
        // be released only afterwards.
        use_.reset();
        EngineTest::TearDown();
    }
    Connection& c() { return use_->connection(); }
    QString cell(const QString& sql, const QVariantList& binds = {}) { return variantText(c().scalar(sql, binds)); }
    Decimal total(const QString& code)
    {
        return Decimal::fromVariant(c().scalar(QStringLiteral("SELECT FTP_HSamt FROM Tp WHERE FTP_No = ?"), {code}));
    }
    // Builds a line whose amount is price times quantity, so 15 at 2 pieces gives 30. The other
    // fields keep their defaults.
    static PackageLine line(const char* package, const char* incode, int price, int qty)
    {
        PackageLine l;
        l.package = QString::fromUtf8(package);
        l.incode = QString::fromUtf8(incode);
        l.price = Decimal::fromInt(price);
        l.quantity = Decimal::fromInt(qty);
        l.amount = l.price * l.quantity;
        return l;
    }
    std::unique_ptr<AisUse> use_;
};

TEST_P(ItemSalesRules, PackagesAndTheirLinesKeepTheirTotal)
{
    ASSERT_EQ(AddPackage(c(), {QStringLiteral("T01"), QStringLiteral("洗剪"), PackageEnabled, 1}), SaveResult::Saved);
    // Codes that differ only in case count as the same package, so t01 meets T01.
    EXPECT_EQ(AddPackage(c(), {QStringLiteral("t01"), QStringLiteral("重复"), QString(), 2}), SaveResult::Duplicate);
    EXPECT_EQ(AddPackageLine(c(), line("T01", "0001", 20, 1)), SaveResult::Saved);
    EXPECT_EQ(AddPackageLine(c(), line("T01", "0002", 15, 2)), SaveResult::Saved);
    // 20 x 1 + 15 x 2 = 50; the total is read from the view Tp, not computed here.
    EXPECT_EQ(total(QStringLiteral("T01")), Decimal::fromInt(50));
    EXPECT_EQ(AddPackageLine(c(), line("T01", "0001", 1, 1)), SaveResult::Duplicate);
    // A line needs an existing package; T99 was never added.
    EXPECT_EQ(AddPackageLine(c(), line("T99", "0001", 1, 1)), SaveResult::Missing);

    // A changed line changes the total; so does a removed one.
    EXPECT_EQ(UpdatePackageLine(c(), QStringLiteral("0002"), line("T01", "0003", 40, 1)), SaveResult::Saved);
    // The second argument names the line by its old item, the line itself carries the new one:
    // 0002 became 0003 at 40, so 20 + 40 = 60.
    EXPECT_EQ(total(QStringLiteral("T01")), Decimal::fromInt(60));
    // T01 already holds 0001, so the line of 0003 may not turn into it. The name read next shows
    // that 0003 is still there.
    EXPECT_EQ(UpdatePackageLine(c(), QStringLiteral("0003"), line("T01", "0001", 1, 1)), SaveResult::Duplicate);
    EXPECT_EQ(cell(QStringLiteral("SELECT FName FROM TpDetail WHERE FTP_No = 'T01' AND FIncode = '0003'")), QStringLiteral("烫发"));
    EXPECT_TRUE(DeletePackageLine(c(), QStringLiteral("T01"), QStringLiteral("0003")));
    EXPECT_EQ(total(QStringLiteral("T01")), Decimal::fromInt(20));

    // A new code carries the lines along; an existing one is refused with nothing changed.
    ASSERT_EQ(AddPackage(c(), {QStringLiteral("T02"), QStringLiteral("烫"), QString(), 2}), SaveResult::Saved);
    EXPECT_EQ(UpdatePackage(c(), QStringLiteral("T01"), {QStringLiteral("T02"), QStringLiteral("x"), QString(), 0}),
              SaveResult::Duplicate);
    EXPECT_EQ(UpdatePackage(c(), QStringLiteral("T01"), {QStringLiteral("T03"), QStringLiteral("洗"), PackageEnabled, 5}),
              SaveResult::Saved);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM MMTpDetail WHERE FTP_No = 'T03'")), QStringLiteral("1"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM MMTpDetail WHERE FTP_No = 'T01'")), QStringLiteral("0"));
    // The code T01 was given up when the package became T03, so an update under the old code finds
    // nothing.
    EXPECT_EQ(UpdatePackage(c(), QStringLiteral("T01"), {QStringLiteral("T01"), QString(), QString(), 0}), SaveResult::Missing);

    // A referenced package stays; another goes with its lines.
    c().exec(QStringLiteral("UPDATE MMTp SET FFlag = 'Y' WHERE FTP_No = 'T02'"));
    EXPECT_FALSE(DeletePackage(c(), QStringLiteral("T02")));
    EXPECT_TRUE(DeletePackage(c(), QStringLiteral("T03")));
    // The whole table is counted: T02 never had lines, and the one line of T03 went with its
    // package.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM MMTpDetail")), QStringLiteral("0"));
}

TEST_P(ItemSalesRules, OrderStateAndTheCheckoutView)
{
    for (const auto& [code, state, order] : {std::tuple{"A", "启用", 1}, std::tuple{"B", "", 2}, std::tuple{"C", "禁用", 3}}) {
        ASSERT_EQ(AddPackage(c(), {QString::fromUtf8(code), QStringLiteral("名"), QString::fromUtf8(state), order}), SaveResult::Saved);
        ASSERT_EQ(AddPackageLine(c(), line(code, "0001", 10, 1)), SaveResult::Saved);
    }
    SwapPackageOrder(c(), QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(cell(QStringLiteral("SELECT FTP_Order FROM MMTp WHERE FTP_No = 'A'")), QStringLiteral("2"));
    EXPECT_EQ(cell(QStringLiteral("SELECT FTP_Order FROM MMTp WHERE FTP_No = 'B'")), QStringLiteral("1"));

    // Only packages in use are offered to checkout, with the item's base flag.
    const Recordset offered = c().query(QStringLiteral("SELECT * FROM TpDetail_TY ORDER BY FTP_Order, FTP_No, FIncode"));
    // Each package has one line, so a single row means that both the empty state of B and the 禁用
    // of C keep a package out.
    ASSERT_EQ(offered.rowCount(), 1);
    EXPECT_EQ(variantText(offered.at(0, QStringLiteral("FTP_No"))), QStringLiteral("A"));
    EXPECT_TRUE(variantBoolean(offered.at(0, QStringLiteral("FBaseItemFlag"))));

    // The toggle knows two results: a package in use gets the empty state, while an empty state
    // and 禁用 both become 启用.
    TogglePackageState(c(), QStringLiteral("A"));
    TogglePackageState(c(), QStringLiteral("B"));
    TogglePackageState(c(), QStringLiteral("C"));
    EXPECT_EQ(cell(QStringLiteral("SELECT FTP_State FROM MMTp WHERE FTP_No = 'A'")), QString());
    EXPECT_EQ(cell(QStringLiteral("SELECT FTP_State FROM MMTp WHERE FTP_No = 'B'")), QStringLiteral("启用"));
    EXPECT_EQ(cell(QStringLiteral("SELECT FTP_State FROM MMTp WHERE FTP_No = 'C'")), QStringLiteral("启用"));
}

TEST_P(ItemSalesRules, ItemRulesByItemAndByClass)
{
    EXPECT_EQ(SetConsumeAddRate(c(), QStringLiteral("0001"), Decimal::parse(QStringLiteral("0.8")).value()), 1);
    EXPECT_EQ(SetRebateRule(c(), QStringLiteral("0002"), QStringLiteral("启用"), QStringLiteral("[消费金额]>100 'x'"),
                            Decimal::fromInt(80)),
              1);
    // The setters return the number of items reached, so an unknown code gives 0 and is no error.
    EXPECT_EQ(SetConsumeAddRate(c(), QStringLiteral("9999"), Decimal()), 0);
    // The formula holds quotes and brackets and must come back character for character.
    EXPECT_EQ(cell(QStringLiteral("SELECT FRebateExp FROM ICGoods_Stock WHERE FIncode = '0002'")), QStringLiteral("[消费金额]>100 'x'"));
    EXPECT_EQ(cell(QStringLiteral("SELECT FRebateLevel FROM ICGoods_Stock WHERE FIncode = '0002'")), ItemLevel);

    struct Case {
        const char* class1;
        const char* class2;
        int changed;
    };
    // An empty first class and <全部> both mean no restriction, and the second class is then
    // ignored: "" with 洗 gives 3 although only 0001 has 洗. An unknown class reaches nothing.
    const Case cases[] = {{"男发", "洗", 1}, {"男发", "<全部>", 2}, {"", "洗", 3}, {"<全部>", "", 3}, {"无", "", 0}};
    for (const Case& k : cases) {
        const GoodsFilter f{QString::fromUtf8(k.class1), QString::fromUtf8(k.class2)};
        // The count is of items matched, not of values altered: 0001 already has 禁用 from the first
        // case, yet the second case must still return 2.
        EXPECT_EQ(SetRebateStates(c(), f, QStringLiteral("禁用")), k.changed) << k.class1 << "/" << k.class2;
        EXPECT_EQ(SetRebateLowest(c(), f, Decimal::fromInt(90)), k.changed);
        EXPECT_EQ(SetRebateFormulas(c(), f, QStringLiteral("95")), k.changed);
        EXPECT_EQ(SetConsumeAddRates(c(), f, Decimal::fromInt(1)), k.changed);
    }
    // 0001 and 0003 never went through SetRebateRule, so their level must have been written by the
    // setters that work on a filter.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM ICGoods_Stock WHERE FRebateLevel = '单品级' AND FRebateLowSet = 90")),
              QStringLiteral("3"));
}

SALON_ENGINE_TESTS(ItemSalesRules);

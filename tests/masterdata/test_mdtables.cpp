#include "mdrulesfixture.h"
#include "mdtables.h"

#include <gtest/gtest.h>

using namespace salon;

namespace {

MasterKind kindOf(const char* word)
{
    KindContext ctx;
    ctx.deskWord = QStringLiteral("手牌");
    return *FindMasterKind(QString::fromUtf8(word), ctx);
}

QStringList cells(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out.append(QString::fromUtf8(t));
    return out;
}

class MasterRules : public test::MasterRulesFixture {
protected:
    Connection& c() { return AisConnection(); }
    void SetUp() override
    {
        MasterRulesFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        use_ = std::make_unique<AisUse>(false);
        ASSERT_TRUE(use_->ok());
    }
    void TearDown() override
    {
        use_.reset();
        MasterRulesFixture::TearDown();
    }
    std::unique_ptr<AisUse> use_;
};
SALON_ENGINE_TESTS(MasterRules);

} // namespace

TEST(MasterFields, ReadNumbersDatesFlagsAndCodes)
{
    EXPECT_EQ(NumberFieldValue(QStringLiteral("12abc")).toString(), QStringLiteral("12"));
    EXPECT_EQ(NumberFieldValue(QString()).toString(), QStringLiteral("0"));
    EXPECT_EQ(NumberFieldValue(QStringLiteral(" -1.5x")).toString(), QStringLiteral("-1.5"));
    EXPECT_EQ(DateFieldValue(QStringLiteral("2007/5/1")), QStringLiteral("2007-05-01"));
    EXPECT_EQ(DateFieldValue(QString()), QString());
    EXPECT_FALSE(DateFieldValue(QStringLiteral("2007-13-01")));
    EXPECT_FALSE(DateFieldValue(QStringLiteral("2007-02-30")));
    for (const char* yes : {"YES", "yes", "True", "使用", "是"})
        EXPECT_TRUE(YesNoFieldValue(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", "Y", "否", "1"})
        EXPECT_FALSE(YesNoFieldValue(QString::fromUtf8(no))) << no;

    const std::pair<const char*, const char*> next[] = {{"A009", "A010"}, {"A99", "A100"}, {"K", "K"}, {"0012", "0013"}, {"", ""}};
    for (const auto& [code, after] : next)
        EXPECT_EQ(NextCode(QString::fromUtf8(code)), QString::fromUtf8(after)) << code;
    // Stepping back stops at the lowest code: no "A-1".
    const std::pair<const char*, const char*> previous[] = {{"A010", "A009"}, {"A100", "A099"}, {"A0", "A0"}, {"A00", "A00"}, {"K", "K"}};
    for (const auto& [code, before] : previous)
        EXPECT_EQ(PreviousCode(QString::fromUtf8(code)), QString::fromUtf8(before)) << code;
}

TEST(MasterKinds, WordsInAnyCaseAndTheirMaps)
{
    const KindContext ctx;
    EXPECT_EQ(FindMasterKind(QStringLiteral("MMClass1"), ctx)->word, QStringLiteral("MMCLASS1"));
    EXPECT_EQ(FindMasterKind(QStringLiteral("Pos"), ctx)->map.size(), 5);
    EXPECT_FALSE(FindMasterKind(QStringLiteral("MMFactory"), ctx));
    EXPECT_FALSE(FindMasterKind(QStringLiteral("MMPOS"), ctx));
    // Employee maps: 13 columns, 14 with the operators' discount and password or the technicians' order.
    for (const auto& [word, columns] : {std::pair{"MMEMPLOYEE", 13}, {"GY_FWS", 13}, {"GY_YYY", 13}, {"GY_SYSTEM", 14}, {"GY_JS", 14}})
        EXPECT_EQ(FindMasterKind(QString::fromLatin1(word), ctx)->map.size(), columns) << word;
    const MasterKind system = *FindMasterKind(QStringLiteral("GY_SYSTEM"), ctx);
    EXPECT_EQ(system.map.last().column, QStringLiteral("登录密码"));
    EXPECT_TRUE(system.map.last().format.isEmpty());  // the password is never shown
}

// A column that only one table of a list holds is named plainly, as its table names it; the client
// list runs by that plain number.
TEST(MasterKinds, ColumnsOfOneTableAreNamedPlainly)
{
    const KindContext ctx;
    const struct {
        const char* word;
        int row;
        const char* column;
        const char* role;
    } cases[] = {{"MMCLIENT", 1, "FNO", ""},           {"MMCLIENT", 14, "FTotalCount", "NOUPDATE"},
                 {"MMCLIENT", 15, "FTotalConsume", "NOUPDATE"}, {"MMCLIENT", 16, "FNote", ""},
                 {"MMVIP", 3, "FNo", ""},              {"生日提醒查询", 3, "FNo", ""},
                 {"CARD", 9, "FBirthDay", ""}};
    for (const auto& c : cases) {
        const FieldMapRow row = FindMasterKind(QString::fromUtf8(c.word), ctx)->map.value(c.row);
        EXPECT_EQ(row.column + u'/' + row.role, QString::fromUtf8(c.column) + u'/' + QString::fromUtf8(c.role)) << c.word << ' ' << c.row;
    }
    EXPECT_TRUE(FindMasterKind(QStringLiteral("MMCLIENT"), ctx)->source.endsWith(QStringLiteral(" ORDER BY FNO")));
}

TEST_P(MasterRules, EmployeeAddedOnATabGetsItsJob)
{
    MasterKind js = kindOf("GY_JS");
    QStringList row(js.map.size());
    row[1] = QStringLiteral("J01"), row[2] = QStringLiteral("李四"), row[7] = QStringLiteral("2007/3/1");
    EXPECT_EQ(AddMasterRecord(c(), js, row).outcome, SaveOutcome::Saved);
    EXPECT_EQ(row[7], QStringLiteral("2007-03-01"));
    EXPECT_EQ(stored(QStringLiteral("SELECT 工作 FROM MMEmployee WHERE FNo = 'J01'")), QStringLiteral("技师"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FFlag FROM MMEmployee WHERE FNo = 'J01'")), QStringLiteral("N"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM GY_JS WHERE FNo = 'J01'")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM GY_FWS")), QStringLiteral("0"));

    // A name taken by another employee is a duplicate; a bad date is refused before writing.
    QStringList same(js.map.size());
    same[1] = QStringLiteral("J02"), same[2] = QStringLiteral("李四");
    const SaveResult dup = AddMasterRecord(c(), js, same);
    EXPECT_EQ(dup.outcome, SaveOutcome::Duplicate);
    EXPECT_TRUE(dup.message.startsWith(QStringLiteral("编码或姓名已经存在!")));
    QStringList badDate(js.map.size());
    badDate[1] = QStringLiteral("J03"), badDate[2] = QStringLiteral("王五"), badDate[8] = QStringLiteral("2007-13-01");
    EXPECT_EQ(AddMasterRecord(c(), js, badDate).outcome, SaveOutcome::InvalidDate);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMEmployee")), QStringLiteral("1"));
}

// The list neither shows nor writes a card type's debit flag: a type added keeps the database's
// default (its cards may pay), and an edit of 储值 leaves it alone.
TEST_P(MasterRules, TheDebitFlagOfACardTypeIsNotWritten)
{
    MasterKind k = kindOf("MMCARDTYPE");
    const auto flags = [&] {
        return stored(QStringLiteral("SELECT CASE WHEN FDecFlag THEN 'T' ELSE 'F' END || CASE WHEN FConsumeAddFlag THEN 'T' ELSE 'F' END "
                                     "FROM MMCardType WHERE FCardTypeNo = '03'"));
    };
    QStringList row = cells({"N", "03", "积分卡", "100", "100", "", "", "", "", "Yes"});
    ASSERT_EQ(AddMasterRecord(c(), k, row).outcome, SaveOutcome::Saved);
    EXPECT_EQ(flags(), QStringLiteral("TT"));
    exec(QStringLiteral("UPDATE MMCardType SET FDecFlag = FALSE WHERE FCardTypeNo = '03'"));
    QStringList edited = row;
    edited[5] = QStringLiteral("Yes");
    ASSERT_EQ(UpdateMasterRecord(c(), k, row, edited).outcome, SaveOutcome::Saved);
    EXPECT_EQ(flags(), QStringLiteral("FT"));
}

// A number beyond every amount is refused before anything is written, naming the field, on add
// and edit alike (whatever the dialog let through).
TEST_P(MasterRules, NumbersBeyondEveryAmountAreRefusedNamingTheField)
{
    MasterKind k = kindOf("MMCARDTYPE");
    QStringList row = cells({"N", "03", "储值卡", "100", "100", "", "", "", "", ""});
    ASSERT_EQ(AddMasterRecord(c(), k, row).outcome, SaveOutcome::Saved);
    for (const char* number : {"100000000000", "900000000000000"}) {
        QStringList added = cells({"N", "04", "金卡", "1", "1", "", "", "", "", ""});
        added[4] = QString::fromLatin1(number);
        SaveResult r = AddMasterRecord(c(), k, added);
        EXPECT_EQ(r.outcome, SaveOutcome::InvalidText) << number;
        EXPECT_EQ(r.message, QStringLiteral("［面额］") + DecimalRangeError::message());
        QStringList edited = row;
        edited[3] = QString::fromLatin1(number);
        r = UpdateMasterRecord(c(), k, row, edited);
        EXPECT_EQ(r.outcome, SaveOutcome::InvalidText) << number;
        EXPECT_EQ(r.message, QStringLiteral("［售价］") + DecimalRangeError::message());
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) || '|' || CAST(SUM(FSnprc) AS INTEGER) FROM MMCardType")), QStringLiteral("1|100"));
}

TEST_P(MasterRules, OnlyARealUniqueViolationIsADuplicate)
{
    const MasterKind storage = kindOf("MMSTORAGE");
    QStringList tooLong = cells({"", "01234567890", "长号仓"});  // longer than the number column takes
    const SaveResult r = AddMasterRecord(c(), storage, tooLong);
    EXPECT_EQ(r.outcome, SaveOutcome::InvalidText);  // refused before the write, on both engines
    EXPECT_EQ(r.message, QStringLiteral("［编号］文本长度不能超过10个字符（现有11个）。"));
    QStringList a = cells({"", "001", "总仓"}), b = cells({"", "001", "分仓"});
    EXPECT_EQ(AddMasterRecord(c(), storage, a).outcome, SaveOutcome::Saved);
    EXPECT_EQ(AddMasterRecord(c(), storage, b).outcome, SaveOutcome::Duplicate);
}

TEST_P(MasterRules, ClassRenamesAndDeletesReachGoodsAndSubClasses)
{
    exec(QStringLiteral("INSERT INTO MMClass1 (FClass1No, FClass1, FFlag) VALUES ('01', '护肤', 'Y'), ('02', '美发', 'N')"));
    exec(QStringLiteral("INSERT INTO MMClass2 (FClass2No, FClass2, FClass1) VALUES ('1', '面膜', '护肤'), ('2', '面膜', '美发')"));
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FClass1, FClass2) VALUES "
                        "('G1', '补水面膜', '护肤', '面膜'), ('G2', '发膜', '美发', '面膜')"));
    const MasterKind c1 = kindOf("MMCLASS1"), c2 = kindOf("MMCLASS2");

    QStringList renamed = cells({"Y", "01", "护理"});
    ASSERT_EQ(UpdateMasterRecord(c(), c1, cells({"Y", "01", "护肤"}), renamed).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass1 FROM ICGoods_Stock WHERE FIncode = 'G1'")), QStringLiteral("护理"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass1 FROM MMClass2 WHERE FClass2No = '1'")), QStringLiteral("护理"));

    // A sub-class moves only the goods under its own parent.
    QStringList moved = cells({"N", "2", "护发膜", "美发"});
    ASSERT_EQ(UpdateMasterRecord(c(), c2, cells({"N", "2", "面膜", "美发"}), moved).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass2 FROM ICGoods_Stock WHERE FIncode = 'G2'")), QStringLiteral("护发膜"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass2 FROM ICGoods_Stock WHERE FIncode = 'G1'")), QStringLiteral("面膜"));

    // A referenced class is deleted all the same; its sub-classes go and its goods lose the class.
    ASSERT_EQ(DeleteMasterRecord(c(), c1, cells({"Y", "01", "护理"})).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClass2 WHERE FClass1 = '护理'")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass1 || '/' || FClass2 FROM ICGoods_Stock WHERE FIncode = 'G1'")), QStringLiteral("/"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClass1 FROM ICGoods_Stock WHERE FIncode = 'G2'")), QStringLiteral("美发"));
}

// A delete searches other tables only where the row still holds open business or value: stock in
// a warehouse, an open shift on a workstation, money or counts on a member's card.
TEST_P(MasterRules, DeleteChecksOpenBusinessAndValueInTheDatabase)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'Y'), ('002', '分仓', 'N'), ('003', '门店仓', 'N')"));
    exec(QStringLiteral("INSERT INTO ICStorage (FIncode, FStorageNo, FQty) VALUES ('G1', '003', 2), ('G1', '002', 0)"));
    exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FStorageNo, 班次ID) VALUES ('P1', '前台', '002', ''), ('P2', '二楼', '002', 'B2')"));
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType) VALUES ('01', '金卡')"));
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三'), ('M2', '李四')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FCardTypeNo, FClientNo, FMoney) VALUES ('C1', '01', 'M1', 10), ('C2', '01', 'M2', 0)"));
    exec(QStringLiteral("INSERT INTO MMCust (FNo, FName) VALUES ('S01', '批发商')"));
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FCustNo) VALUES ('G1', '洗发水', 'S01')"));
    exec(QStringLiteral("INSERT INTO MMEmployee (FNo, FName, 工作) VALUES ('S1', '甲', '系统操作员')"));
    exec(QStringLiteral("INSERT INTO IC班次 (班次ID, FEmpNo, FPosNo) VALUES ('B1', 'S1', 'P1')"));

    const struct {
        const char* kind;
        QStringList row;  // as a list read before the reference was made would show it
        bool refused;
    } cases[] = {
        {"MMSTORAGE", cells({"N", "001", "总仓"}), true},      // stored mark, though the grid shows N
        {"MMSTORAGE", cells({"N", "003", "门店仓"}), true},    // it holds stock
        {"MMSTORAGE", cells({"N", "002", "分仓"}), false},     // workstations sell from it, no stock
        {"MMCARDTYPE", cells({"N", "01", "金卡"}), false},     // cards of the type exist
        {"POS", cells({"N", "P2", "二楼", "", "002"}), true},   // its shift is open
        {"POS", cells({"N", "P1", "前台", "", "002"}), false},  // shifts were closed on it
        {"GY_SYSTEM", cells({"N", "S1", "甲"}), false},        // it kept a shift
        {"MMCUST", cells({"N", "S01", "批发商"}), false},      // goods name it
        {"MMCLIENT", cells({"N", "M1", "张三"}), false},       // a card with a balance: the card stays
        {"MMCLIENT", cells({"N", "M2", "李四"}), false},       // a card without one
    };
    for (const auto& t : cases) {
        MasterKind k = kindOf(t.kind);
        QStringList row = t.row;
        while (row.size() < k.map.size())
            row.append(QString());
        const SaveResult r = DeleteMasterRecord(c(), k, row);
        EXPECT_EQ(r.outcome, t.refused ? SaveOutcome::Refused : SaveOutcome::Saved) << t.kind << " " << t.row[1].toStdString();
        if (t.refused) {
            EXPECT_EQ(r.message, QStringLiteral("选择的") + k.title + QStringLiteral("已经被引用，不能删除！"));
        }
    }
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMStorage")), QStringLiteral("2"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMEmployee")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClient")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FClientNo || ':' || CAST(FMoney AS INTEGER) FROM MMCard WHERE FCardNo = 'C1'")),
              QStringLiteral("M1:10"));
}

TEST_P(MasterRules, DeskPropertyInUseKeepsItsNameAndRows)
{
    exec(QStringLiteral("INSERT INTO MMDeskProperty (FSN, FDeskProperty) VALUES (1, '男宾'), (2, '房间'), (3, '女宾')"));
    exec(QStringLiteral("INSERT INTO MMDesk (台号, 属性, 状态) VALUES ('101', '房间', '占用'), ('102', '男宾', '空闲')"));
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FSalesScope) VALUES ('S1', '包间', '房间'), "
                        "('S2', '男宾浴', '男宾'), ('S3', '女宾浴', '女宾')"));
    const MasterKind k = kindOf("MMDESKPROPERTY");

    // A property that desks name keeps its name; one whose desk is in use stays with its desk.
    QStringList rename = cells({"N", "2", "包房"});
    EXPECT_EQ(UpdateMasterRecord(c(), k, cells({"N", "2", "房间"}), rename).outcome, SaveOutcome::Refused);
    EXPECT_EQ(DeleteMasterRecord(c(), k, cells({"N", "2", "房间"})).outcome, SaveOutcome::Refused);
    EXPECT_EQ(stored(QStringLiteral("SELECT FDeskProperty FROM MMDeskProperty WHERE FSN = 2")), QStringLiteral("房间"));

    // A rename leaves the goods' scope alone.
    QStringList renamed = cells({"N", "3", "女士"});
    ASSERT_EQ(UpdateMasterRecord(c(), k, cells({"N", "3", "女宾"}), renamed).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FSalesScope FROM ICGoods_Stock WHERE FIncode = 'S3'")), QStringLiteral("女宾"));

    // Deleting a property whose desks are idle takes its desks along and opens its goods to all.
    ASSERT_EQ(DeleteMasterRecord(c(), k, cells({"N", "1", "男宾"})).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMDesk")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("SELECT FSalesScope FROM ICGoods_Stock WHERE FIncode = 'S2'")), QStringLiteral("不限"));
}

TEST_P(MasterRules, MembersAreWrittenByMemberNumberWithTheirLevel)
{
    exec(QStringLiteral("INSERT INTO MMVipLevel (FLevel, FLevelName) VALUES ('1', '普通'), ('2', '贵宾')"));
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FLevel) VALUES ('M1', '张三', '1')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo, FMoney) VALUES ('C1', 'M1', 0), ('C2', 'M1', 50)"));
    const MasterKind vip = kindOf("MMVIP");
    AisUse use(false);
    const ListQuery q = MasterListQuery(vip, KindContext{}, engine());
    const Recordset rows = c().query(q.sql, q.binds);
    ASSERT_EQ(rows.rowCount(), 2);  // once per card
    QStringList old;
    for (int i = 0; i < rows.columnCount(); ++i)
        old.append(variantText(rows.at(0, i)));
    QStringList edited = old;
    edited[2] = QStringLiteral("张三丰"), edited[18] = QStringLiteral("2"), edited[10] = QStringLiteral("1980-1-2");
    ASSERT_EQ(UpdateMasterRecord(c(), vip, old, edited).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT FName || FLevel || FBirthday FROM MMClient WHERE FNo = 'M1'")),
              QStringLiteral("张三丰21980-01-02"));
    // A member is deleted by its number, with or without a card; its cards and their money stay.
    EXPECT_EQ(DeleteMasterRecord(c(), vip, edited).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMCard WHERE FClientNo = 'M1' AND FMoney = 50")), QStringLiteral("1"));
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M2', '李四')"));
    QStringList lone(vip.map.size());
    lone[0] = QStringLiteral("N"), lone[3] = QStringLiteral("M2");
    EXPECT_EQ(DeleteMasterRecord(c(), vip, lone).outcome, SaveOutcome::Saved);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM MMClient")), QStringLiteral("0"));
}

TEST_P(MasterRules, BirthdayReminderListsTheComingDays)
{
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName, FBirthday) VALUES "
                        "('A', '三十日', '1970-12-30'), ('B', '三十一日', '1975-12-31'), ('C', '闰年二十九日', '1980-12-29'), "
                        "('D', '一月', '1970-01-06'), ('E', '无生日', ''), ('F', '空', NULL), ('G', '闰日', '1980-02-29'), "
                        "('H', '三月一日', '1981-03-01'), ('I', '闰年三月一日', '1980-03-01'), ('J', '平年二十九日', '1981-12-29')"));
    const MasterKind k = kindOf("生日提醒查询");
    auto listed = [&](const char* today, int days) {
        KindContext ctx;
        ctx.today = QString::fromLatin1(today);
        ctx.birthdayDays = days;
        const ListQuery q = MasterListQuery(k, ctx, engine());
        const Recordset rows = c().query(q.sql, q.binds);
        QStringList names;
        for (int r = 0; r < rows.rowCount(); ++r)
            names.append(variantText(rows.at(r, 2)));
        names.sort();
        return names.join(u' ');
    };
    // The day of the year of the birth date, counted in the year of birth, from today's day of the
    // year to N days later: nothing runs over the year's end, a date after 28 February of a leap
    // year counts one day later, and a negative span lists nobody.
    const struct {
        const char* today;
        int days;
        const char* names;
    } cases[] = {
        {"2007-12-30", 7, "三十一日 三十日 闰年二十九日"},
        {"2007-12-30", 0, "三十日 闰年二十九日"},
        {"2007-12-28", 1, "平年二十九日"},
        {"2007-01-01", 4, ""},
        {"2007-01-01", 5, "一月"},
        {"2007-03-01", 0, "三月一日 闰日"},
        {"2008-03-01", 0, "闰年三月一日"},
        {"2008-02-29", 0, "三月一日 闰日"},
        {"2007-12-31", -1, ""},
        {"2007-01-06", -3, ""},
    };
    for (const auto& k : cases) EXPECT_EQ(listed(k.today, k.days), QString::fromUtf8(k.names)) << k.today << ' ' << k.days;
}

TEST_P(MasterRules, EveryListQueryRunsWithOneColumnPerMapRow)
{
    exec(QStringLiteral("INSERT INTO MMCardType (FCardTypeNo, FCardType, FAddFlag) VALUES ('01', '金卡', TRUE)"));
    exec(QStringLiteral("INSERT INTO MMClient (FNo, FName) VALUES ('M1', '张三')"));
    exec(QStringLiteral("INSERT INTO MMCard (FCardNo, FClientNo) VALUES ('C1', 'M1')"));
    exec(QStringLiteral("INSERT INTO ICGoods_Stock (FIncode, FName, FBarCode) VALUES ('A01', '洗发', 'XF')"));
    for (const char* word : {"MMCLASS1", "MMCLASS2", "MMSTORAGE", "POS", "MMDEPT", "MMEMPLOYEE", "GY_SYSTEM", "GY_JS", "GY_FWS",
                             "GY_YYY", "MMCUST", "MMCLIENT", "MMVIP", "生日提醒查询", "MMINGATHERTYPE", "MMPAYOUTTYPE",
                             "MMCARDTYPE", "MMDESKPROPERTY", "CARD", "GET_GOODS"}) {
        KindContext ctx;
        ctx.today = QStringLiteral("2007-05-01");
        ctx.pick1 = QStringLiteral("xf");
        const MasterKind k = *FindMasterKind(QString::fromUtf8(word), ctx);
        const ListQuery q = MasterListQuery(k, ctx, engine());
        try {
            const Recordset rows = c().query(q.sql, q.binds);
            EXPECT_EQ(rows.columnCount(), k.map.size()) << word;
            if (k.word == u"MMCARDTYPE") {
                EXPECT_EQ(variantText(rows.at(0, 5)) + variantText(rows.at(0, 6)), QStringLiteral("Yes"));
            }
            if (k.word == u"GET_GOODS" || k.word == u"CARD") {
                EXPECT_EQ(rows.rowCount(), 1) << word;  // the alias matches without regard to case
            }
        } catch (const DbError& e) {
            ADD_FAILURE() << word << ": " << e.description().toStdString();
        }
    }
}

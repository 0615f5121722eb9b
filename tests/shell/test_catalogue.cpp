#include "aisconnection.h"
#include "catalogue.h"
#include "dialogscript.h"
#include "enginetest.h"
#include "globals.h"

using namespace salon;

namespace {

QStringList groupCaptions()
{
    QStringList out;
    for (const MenuGroup& g : MenuGroups()) out.append(QStringLiteral("%1:%2").arg(g.Caption).arg(g.GroupId));
    return out;
}

QStringList entryCaptions()
{
    QStringList out;
    for (const FunctionEntry& e : MenuEntries()) out.append(e.Caption);
    return out;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetProgramValues();
        G().DeskWord = QStringLiteral("床位");
        BuildFunctionCatalogue();
    }
    int buildFor(const QString& rights)
    {
        G().OperatorRights = rights;
        return BuildMenuCatalogue();
    }
};

} // namespace

TEST_F(Catalogue, AllRightsGetEveryEntryAndGroupInOrder)
{
    EXPECT_EQ(buildFor(QStringLiteral("ALL=T")), 9);
    EXPECT_EQ(MenuGroupCount(), 9);
    EXPECT_EQ(groupCaptions(),
              QStringList({"基础资料:-1", "营业管理:120", "进货管理:110", "仓库管理:180", "会员管理:160",
                           "财务管理:130", "报表中心:400", "期末处理:-1", "系统维护:-1"}));
    ASSERT_EQ(MenuEntryCount(), 48);
    QStringList catalogue;
    for (const FunctionEntry& e : FunctionCatalogue()) catalogue.append(e.Caption);
    EXPECT_EQ(entryCaptions(), catalogue);
    EXPECT_EQ(MenuEntries().at(0).Caption, QStringLiteral("商\u3000\u3000品"));
    EXPECT_EQ(MenuEntries().at(8).Caption, QStringLiteral("床位类型设置"));
    EXPECT_EQ(MenuEntries().at(14).Picture, 58);
    EXPECT_EQ(MenuEntries().at(36).Picture, 36);
    EXPECT_EQ(MenuEntries().at(47).Caption, QStringLiteral("操作员密码"));
    EXPECT_EQ(FunctionGroups().size(), 7);
}

TEST_F(Catalogue, SingleRightsShowOnlyTheirEntries)
{
    struct Case {
        const char* rights;
        QStringList groups;
        QStringList entries;
    } cases[] = {
        {"SP-查看=T", {"基础资料:-1"}, {"商\u3000\u3000品"}},
        {"RP405=T", {"报表中心:400"}, {"报表"}},
        {"RP400=T", {"报表中心:400"}, {"报表"}},
        {"RP417=T", {"报表中心:400"}, {"报表"}},
        {"RP418=T", {}, {}},
        {"RP340=T", {"营业管理:120"}, {"收银查询"}},
        {"XJFK=T", {"进货管理:110", "财务管理:130"}, {"付款单", "付款单"}},
        {"SP=F,KH=T", {"营业管理:120"}, {"客\u3000户"}},
        {"QMJZ=T,BF=T,HF=T,XTSZ=T,ZTSX=T,QXSZ=T", {"期末处理:-1", "系统维护:-1"},
         {"期末结帐", "系统设置", "帐套属性", "备份", "恢复", "权限设置"}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rights);
        EXPECT_EQ(buildFor(QString::fromUtf8(c.rights)), c.groups.size());
        EXPECT_EQ(groupCaptions(), c.groups);
        EXPECT_EQ(entryCaptions(), c.entries);
    }
}

TEST_F(Catalogue, NoRightLeavesNoMenusOfAnEarlierOperator)
{
    buildFor(QStringLiteral("ALL=T"));
    EXPECT_EQ(buildFor(QStringLiteral("ZZ=T")), 0);
    EXPECT_TRUE(MenuGroups().isEmpty());
    EXPECT_EQ(MenuEntryCount(), 0);
}

TEST_F(Catalogue, ReportRangesAndGroupIds)
{
    EXPECT_TRUE(EntryGranted(QStringLiteral("RP=340"), QStringLiteral("RP340=T")));
    EXPECT_FALSE(EntryGranted(QStringLiteral("RP=340"), QStringLiteral("RP341=T")));
    EXPECT_TRUE(EntryGranted(QStringLiteral("XX,RP=10-12"), QStringLiteral("RP12=T")));
    EXPECT_FALSE(EntryGranted(QString(), QStringLiteral("SP=T")));
    EXPECT_EQ(GroupIdByName(QStringLiteral("期末处理")), -1);
    EXPECT_EQ(GroupIdByName(QStringLiteral("系统维护")), -1);
    EXPECT_EQ(GroupIdByName(QStringLiteral("进货管理")), 110);
    EXPECT_EQ(GroupIdByName(QStringLiteral("报表中心")), 400);
}

class ReportSchemeList : public test::EngineTest {
protected:
    void addSchemes(std::initializer_list<std::pair<int, const char*>> rows)
    {
        AisUse use(false);
        ASSERT_TRUE(use.ok()) << use.error().toStdString();
        use.connection().exec(QStringLiteral("DELETE FROM OUTINI"));
        for (const auto& [id, node] : rows)
            use.connection().exec(QStringLiteral("INSERT INTO OUTINI (ID, Node, Example) VALUES (?, ?, ?)"),
                                  {id, QString::fromUtf8(node), QStringLiteral("报表%1").arg(id)});
    }
    static QList<int> ids()
    {
        QList<int> out;
        for (const ReportScheme& s : ReportSchemes()) out.append(s.ID);
        return out;
    }
};

// The menu's schemes are those of ID 400 to 426; 427 and above do not appear.
TEST_P(ReportSchemeList, KeepsPermittedSchemesFrom400To426)
{
    addSchemes({{499, "方案"}, {400, "方案"}, {402, "方案"}, {426, "方案"}, {427, "方案"}, {450, "方案"}, {403, "字段"},
                {399, "方案"}, {500, "方案"}});
    G().OperatorRights = QStringLiteral("RP402=T,RP426=T,RP427=T,RP499=T,RP500=T,RP399=T");
    LoadReportSchemes();
    EXPECT_EQ(ids(), QList<int>({0, 402, 426}));
    EXPECT_EQ(ReportSchemes().at(1).Example, QStringLiteral("报表402"));

    G().OperatorRights = QStringLiteral("ALL=T");
    LoadReportSchemes();
    EXPECT_EQ(ids(), QList<int>({0, 400, 402, 426}));
    EXPECT_EQ(AisConnectionUses(), 0);
}

TEST_P(ReportSchemeList, ReadFailureShowsItAndLeavesNoSchemes)
{
    addSchemes({{400, "方案"}});
    G().OperatorRights = QStringLiteral("ALL=T");
    LoadReportSchemes();
    ASSERT_EQ(ReportSchemes().size(), 2);
    {
        AisUse use(false);
        use.connection().exec(QStringLiteral("DROP TABLE OUTINI"));
    }
    G().ProductName = QStringLiteral("Lumaire");
    test::DialogScript script;
    script.message(QStringLiteral("打开OUTINI表失败！\r\n"));
    LoadReportSchemes();
    EXPECT_TRUE(script.finished());
    ASSERT_EQ(script.shownMessages.size(), 1);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("Lumaire"));
    EXPECT_EQ(ReportSchemes().size(), 1);
    EXPECT_EQ(AisConnectionUses(), 0);
}

SALON_ENGINE_TESTS(ReportSchemeList);

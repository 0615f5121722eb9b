// The card register through its toolbar, with the record dialog answered through its seam.
#include "billform.h"
#include "cardfixture.h"
#include "cardseams.h"
#include "dialogscript.h"
#include "frmcard.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableView>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

namespace {
QString S(const char* s) { return QString::fromUtf8(s); }
}

class CardRegister : public test::CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        AisUse use(false);
        Connection& c = use.connection();
        c.exec(S("INSERT INTO MMClient (FNo, FName) VALUES ('M002', '张'), ('M003', '张三丰'), ('M004', 'O''Neil')"));
        c.exec(S("INSERT INTO MMCard (FCardNo, FClientNo, FCardState, FSnprc) VALUES ('0000000201', 'M002', '收回', 5), "
                 "('0000000202', '', '收回', 5), ('0000000203', 'M003', '使用', 5), ('0000000204', 'M004', '使用', 5), "
                 "('0000000205', '', '待售', 5)"));
    }
    void TearDown() override
    {
        CardServices() = {};
        CardFixture::TearDown();
    }
    QString state(const char* no)
    {
        AisUse use(false);
        return use.connection().scalar(S("SELECT FCardState FROM MMCard WHERE FCardNo = ?"), {S(no)}).toString();
    }
    int cards()
    {
        AisUse use(false);
        return use.connection().scalar(S("SELECT COUNT(*) FROM MMCard")).toInt();
    }
};

TEST_P(CardRegister, FiltersSortsAndFinds)
{
    test::DialogScript script;
    CardListArgs args{S("MMCard")};
    FrmCard f(args);
    ASSERT_EQ(args.Kind, S("MMCard"));
    EXPECT_EQ(f.windowTitle(), S("会员卡资料 — 记录数：8 | 筛选：全部 | 排序：会员卡号"));
    EXPECT_EQ(f.currentCardNo(), S("0000000077"));
    f.command(S("停用"));
    EXPECT_EQ(f.rowCount(), 1);
    EXPECT_TRUE(f.windowTitle().endsWith(S(" | 筛选：已停用卡浏览 | 排序：会员卡号")));
    struct Case {
        const char* typed;
        int rows;
    };
    const Case holders[] = {{"张*", 4}, {"张?", 2}, {"张", 1}, {"o'neil", 1}, {"%丰", 1}};
    for (const Case& k : holders) {
        script.input(S(k.typed));
        f.command(S("持有人"));
        EXPECT_EQ(f.rowCount(), k.rows) << k.typed;
    }
    EXPECT_TRUE(f.windowTitle().contains(S("筛选：持有人='%丰'")));
    // Sorted by holder, a find by holder stops at the first of the holder's cards.
    f.command(S("ALL"));
    f.command(S("SORT_NAME"));
    EXPECT_TRUE(f.windowTitle().endsWith(S("排序：持有人,会员卡号")));
    script.input(S("张三"));
    f.command(S("SEEK_持有人"));
    EXPECT_EQ(f.currentCardNo(), S("0000000077"));
    // Letter case plays no part in a find, as in the holder filter.
    script.input(S("o'neil"));
    f.command(S("SEEK_持有人"));
    EXPECT_EQ(f.currentCardNo(), S("0000000204"));
    // A card number typed short is not padded; a cancelled box does nothing.
    script.input(S("12345")).message(S("指定的会员卡不存在。"));
    f.command(S("SEEK_会员卡"));
    script.input(std::nullopt);
    f.command(S("SEEK_会员卡"));
    // Every find and the holder filter ask with the box's corner at a third of the screen.
    for (const ui::InputRequest& r : script.shownInputs)
        EXPECT_EQ(r.place, std::optional(QPointF(1.0 / 3, 1.0 / 3))) << r.title.toStdString();
    EXPECT_TRUE(script.finished());
}

TEST_P(CardRegister, EditStateAndDeletes)
{
    QList<RecordDialogArgs> asked;
    QString answerState;
    SetRecordDialogOpener([&](RecordDialogArgs& a, QWidget*) {
        asked << a;
        if (a.Kind == u"MMCARD_EDIT") {
            a.Values[1] = S("01");
            a.Values[3] = QString();  // price cleared
            a.Values[4] = S("88");
            a.Values[6] = S("Yes");
            a.Values[8] = QString();
        } else {
            a.Values[1] = answerState;
        }
        a.Kind = S("OK");
    });
    test::DialogScript script;
    CardListArgs args{S("MMCard")};
    FrmCard f(args);
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000203")));
    f.command(S("修改"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].Values[0], S("0000000203"));
    EXPECT_EQ(asked[0].Values[3], S("5"));
    EXPECT_EQ(f.currentCardNo(), S("0000000203"));
    {
        AisUse use(false);
        Recordset r = use.connection().query(S("SELECT * FROM MMCard WHERE FCardNo = '0000000203'"));
        EXPECT_TRUE(r.isNull(S("FSnprc")));
        EXPECT_EQ(r.decimal(S("FInitMoney")), Decimal::fromInt(88));
        EXPECT_TRUE(r.boolean(S("FAddFlag")));
        EXPECT_EQ(r.text(S("FCardTypeNo")), S("01"));
    }
    // States: a card for sale is refused before the dialog; a card taken back goes back into use,
    // with its member or without one.
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000205")));
    script.message(S("处于待售状态，不能修改！"));
    f.command(S("状态"));
    EXPECT_EQ(asked.size(), 1);
    answerState = S("使用");
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000202")));
    f.command(S("状态"));
    EXPECT_EQ(state("0000000202"), S("使用"));
    EXPECT_EQ(f.currentCardNo(), S("0000000202"));
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000201")));
    f.command(S("状态"));
    EXPECT_EQ(state("0000000201"), S("使用"));
    EXPECT_EQ(f.currentCardNo(), S("0000000201"));
    // Deletes: a card in use is refused; DEL_收回 under the 待售 filter deletes nothing; under 全部
    // it deletes the taken-back card without member.
    {
        AisUse use(false);
        use.connection().exec(S("UPDATE MMCard SET FCardState = '收回' WHERE FCardNo = '0000000202'"));
    }
    f.command(S("ALL"));
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000201")));
    script.message(S("已经被使用，不能删除！"));
    f.command(S("DEL_ONE"));
    f.command(S("待售"));
    script.message(S("删除所有收回的会员卡吗？"), ui::Answer::Yes);
    f.command(S("DEL_收回"));
    EXPECT_EQ(cards(), 8);
    f.command(S("ALL"));
    script.message(S("删除所有收回的会员卡吗？"), ui::Answer::Yes);
    f.command(S("DEL_收回"));
    EXPECT_EQ(cards(), 7);
    // Only the selected cards for sale go.
    QModelIndexList picked;
    for (const char* no : {"0000000099", "0000000203"}) {
        ASSERT_TRUE(f.LocateCard(S("会员卡"), S(no)));
        picked << f.grid()->currentIndex();
    }
    f.grid()->selectionModel()->clearSelection();
    for (const QModelIndex& i : picked)
        f.grid()->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    script.message(S("删除所有选择的待售会员卡吗？"), ui::Answer::Yes);
    f.command(S("DEL_选择待售"));
    EXPECT_EQ(cards(), 6);
    EXPECT_EQ(state("0000000203"), S("使用"));
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000205")));
    script.message(S("删除会员卡'0000000205'吗？"), ui::Answer::Yes);
    f.command(S("删除"));
    EXPECT_EQ(cards(), 5);
    EXPECT_TRUE(script.finished());
}

// Only rows the operator selects count as selected: neither the opening, nor a find, nor a list read
// again selects the current row, so 删除选择的待售卡 then deletes nothing.
TEST_P(CardRegister, OnlyRowsTheOperatorSelectsAreDeleted)
{
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0000000001', '待售')"));
    }
    test::DialogScript script;
    CardListArgs args{S("MMCard")};
    FrmCard f(args);
    show(f);
    ASSERT_EQ(f.currentCardNo(), S("0000000001"));
    script.message(S("删除所有选择的待售会员卡吗？"), ui::Answer::Yes);
    f.command(S("DEL_选择待售"));
    EXPECT_EQ(cards(), 9);
    script.input(S("0000000205")).message(S("删除所有选择的待售会员卡吗？"), ui::Answer::Yes);
    f.command(S("SEEK_会员卡"));
    ASSERT_EQ(f.currentCardNo(), S("0000000205"));
    f.command(S("DEL_选择待售"));
    EXPECT_EQ(cards(), 9);
    // A click on a row selects it.
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000205")));
    QTableView* grid = f.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
    script.message(S("删除所有选择的待售会员卡吗？"), ui::Answer::Yes);
    f.command(S("DEL_选择待售"));
    EXPECT_EQ(cards(), 8);
    EXPECT_EQ(state("0000000205"), QString());
    EXPECT_TRUE(script.finished());
}

// The register's bill keys open their bills for a new bill, and the list is read again when they close.
TEST_P(CardRegister, BillKeysOpenNewBillsAndReadTheListAgain)
{
    setting(S("FCurrPeriod"), 202612);
    test::DialogScript script;
    CardListArgs args{S("MMCard")};
    FrmCard f(args);
    ASSERT_EQ(args.Kind, S("MMCard"));
    int rows = f.rowCount();
    QStringList opened;
    auto bill = [&](QDialog& d) {
        auto* form = qobject_cast<BillForm*>(&d);
        EXPECT_NE(form, nullptr) << d.objectName().toStdString();
        if (form) opened << d.objectName() + S(" ") + form->kind().billName + S(" ") + form->editState();
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES (?, '待售')"), {S("00000009%1").arg(opened.size())});
        return int(QDialog::Rejected);
    };
    script.message(S("要进行添加卡的信息吗？")).form(bill).form(bill).form(bill);
    for (const char* key : {"初始化", "销售", "充值"}) {
        f.command(S(key));
        EXPECT_EQ(f.rowCount(), ++rows) << key;
    }
    EXPECT_EQ(opened, (QStringList{S("FrmCardInit 初始化单 增加"), S("FrmCardSend 销售单 增加"), S("FrmCardAdd 充减单 增加")}));
    // A bill that refuses to open ends the command: the list is not read again and the current card
    // stays current.
    G().OperatorRights = S("KZL=T");
    ASSERT_TRUE(f.LocateCard(S("会员卡"), S("0000000203")));
    {
        AisUse use(false);
        use.connection().exec(S("INSERT INTO MMCard (FCardNo, FCardState) VALUES ('0000000999', '待售')"));
    }
    script.message(S("要进行添加卡的信息吗？")).message(S("权限")).message(S("权限")).message(S("权限"));
    for (const char* key : {"初始化", "销售", "充值"}) {
        f.command(S(key));
        EXPECT_EQ(f.rowCount(), rows) << key;
        EXPECT_EQ(f.currentCardNo(), S("0000000203")) << key;
    }
    EXPECT_TRUE(script.finished());
}

TEST_P(CardRegister, RefusedWithoutTheRight)
{
    G().OperatorRights = S("KXS=T");
    test::DialogScript script;
    script.message(S("您无“会员卡资料维护”权限！"));
    CardListArgs args{S("MMCard")};
    FrmCard f(args);
    EXPECT_EQ(args.Kind, S("ERROR"));
    EXPECT_TRUE(script.finished());
}

SALON_ENGINE_TESTS(CardRegister);

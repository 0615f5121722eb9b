/*
 * Checks that registering the master-data commands connects their words to list windows, and that
 * a caller can open the list through an installed opener with its own argument record. Scripted
 * dialogs stand in for the operator, answering each window or message in the order queued. The
 * command registry and the opener are shared by the whole program, so each test starts by
 * registering what it needs and the fixture clears both afterwards.
 */
#include "dispatcher.h"
#include "dlgset.h"
#include "mdfixture.h"
#include "mdregistration.h"

#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace salon;

namespace {
class MasterCommands : public test::MasterDataFixture {
protected:
    void TearDown() override
    {
        ResetCommandRegistry();
        SetMasterListOpener({});
        MasterDataFixture::TearDown();
    }
};
SALON_ENGINE_TESTS(MasterCommands);
} // namespace

TEST_P(MasterCommands, BasicDataWordsOpenTheirLists)
{
    RegisterMasterDataCommands();
    for (const char* w : {"大类设置", "小类设置", "仓\u3000库", "工作端", "部\u3000门", "员\u3000工", "供应商", "客\u3000户",
                          "卡片类型设置", "卡类型设置", "生日提醒查询", "收入类型设置", "支出类型设置", "手牌类型设置", "会员资料_",
                          "商\u3000\u3000品", "商品项目", "服务项目", "库存查询", "警戒库存查询"})
        EXPECT_TRUE(IsCommandConnected(QString::fromUtf8(w))) << w;

    G().DeskWord = QStringLiteral("床位");
    QStringList captions;
    test::DialogScript script;
    auto close = [&](QDialog& d) {
        captions.append(d.windowTitle());
        d.reject();
        return int(QDialog::Rejected);
    };
    // Three forms, then one message: the last word dispatched below opens no window but still
    // counts as done.
    script.form(close).form(close).form(close).message(QStringLiteral("指定数据表不存在！"));
    EXPECT_EQ(DispatchCommand(QStringLiteral("仓\u3000库")), DispatchOutcome::Done);
    EXPECT_EQ(DispatchCommand(QStringLiteral("床位类型设置")), DispatchOutcome::Done);  // the desk word's own name
    EXPECT_EQ(DispatchCommand(QStringLiteral("商\u3000\u3000品")), DispatchOutcome::Done);
    EXPECT_EQ(DispatchCommand(QStringLiteral("生产厂商")), DispatchOutcome::Done);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("仓库管理"), QStringLiteral("床位属性管理"), QStringLiteral("全部商品资料 - 基础资料")}));
}

// Forms below this library (the card forms) open the list through the common seam on a record of
// their own; the shared record stays as it was.
TEST_P(MasterCommands, TheSeamOpensTheListOnTheCallersRecord)
{
    exec(QStringLiteral("INSERT INTO MMStorage (FStorageNo, FName, FFlag) VALUES ('001', '总仓', 'N'), ('002', '分仓', 'Y')"));
    test::DialogScript script;
    // Whatever an earlier test of this program installed: the list is not installed yet.
    SetMasterListOpener({});
    // With no opener installed the call reports a message and marks the caller's record ERROR.
    MasterListArgs missing{QStringLiteral("MMStorage")};
    script.message(QStringLiteral("资料列表窗口没有安装！"));
    OpenMasterList(missing);
    EXPECT_EQ(missing.Result, QStringLiteral("ERROR"));

    RegisterMasterDataCommands();
    // A marker value in the shared record, compared at the end to show that the call left it
    // alone.
    MasterListArgsRecord() = MasterListArgs{QStringLiteral("shared")};
    MasterListArgs pick{QStringLiteral("MMStorage"), {}, QStringLiteral("获取编码"), QStringLiteral("002")};
    script.form([](QDialog& d) {
        // Closing by the button still hands back the row's number and name in the two pick fields,
        // with CANCELOK as the result.
        d.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
        return int(QDialog::Accepted);
    });
    OpenMasterList(pick);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(pick.Result, QStringLiteral("CANCELOK"));
    EXPECT_EQ(pick.Pick1 + pick.Pick2, QStringLiteral("002分仓"));
    EXPECT_EQ(MasterListArgsRecord().Kind, QStringLiteral("shared"));
}

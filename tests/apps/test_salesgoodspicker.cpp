// The sales bill's F3 as the programs install it: the goods list, and after it the code it hands
// back looked up in the line editor, with the cursor on the quantity.
#include "aisconnection.h"
#include "dialogscript.h"
#include "dispatcher.h"
#include "enginetest.h"
#include "frmsales.h"
#include "globals.h"
#include "profile.h"
#include "programs.h"
#include "settings.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace salon;

namespace {

class SalesGoodsPicker : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AisUse use(false);
        Connection& c = use.connection();
        G().PosNo = QStringLiteral("01");
        G().OperatorName = QStringLiteral("Ann");
        c.exec(QStringLiteral("DELETE FROM MMPos WHERE FPosNo = '01'"));
        c.exec(QStringLiteral("INSERT INTO MMPos (FPosNo, FName, FBillNo) VALUES ('01', 'desk', 'WM-01-200705010042')"));
        c.exec(QStringLiteral("DELETE FROM MMBillGroup WHERE FBillType = '销货单'"));
        c.exec(QStringLiteral("INSERT INTO MMBillGroup (FBillType, FGroup, FCode, FOrder, FStartup) VALUES ('销货单', '外卖', 'WM', 1, TRUE)"));
        c.exec(QStringLiteral("UPDATE MMAisSet SET FClientLED_Rule = '不启用'"));
        ASSERT_TRUE(LoadAisSettings());
        ResetCommandRegistry();
        SetUpBackOffice();
    }
    void TearDown() override
    {
        ResetCommandRegistry();
        Profile() = ProgramProfile();
        test::EngineTest::TearDown();
    }
};

// A cashier without the goods right: the list refuses to open and hands back no code, which is looked
// up as a list closed on no row is (the editors emptied without a word); the cursor goes to the quantity.
TEST_P(SalesGoodsPicker, AListThatCannotOpenEmptiesTheEditorsAndMovesToTheQuantity)
{
    G().OperatorRights = QStringLiteral("WM=T");
    SalesFormArgs args;
    test::DialogScript script;
    FrmSales form(args, {});
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_F7);
    auto* code = form.findChild<QLineEdit*>(QStringLiteral("编码"));
    ASSERT_EQ(QApplication::focusWidget(), code);
    QTest::keyClicks(code, QStringLiteral("S01"));
    script.message(QStringLiteral("您无“商品编码查询”权限！"));
    QTest::keyClick(code, Qt::Key_F3);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(form.text(QStringLiteral("编码")), QString());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("数量"));
}

SALON_ENGINE_TESTS(SalesGoodsPicker);

} // namespace

// The pictures of the account bills' toolbar: each button's own, and the save button's picture
// going with its caption between browsing (开单) and a new bill (保存).
#include "accountfixture.h"
#include "aisconnection.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "toolbarpictures.h"
#include "frmgatherbill.h"
#include "frmpaymentbill.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

using namespace salon;
using namespace salon::accounts;

using test::S;

class AccountBillToolbar : public test::AccountFixture {};

SALON_ENGINE_TESTS(AccountBillToolbar);

TEST_P(AccountBillToolbar, EachButtonShowsItsPictureAndTheSavePictureFollowsTheMode)
{
    test::DialogScript script;
    BillFormArgs args{S("开单"), {}, {}, {}, {}, S("应收帐款单")};
    FrmGatherBill f(args);
    f.load();
    show(f);
    const QSize size = f.size();
    const auto action = [&f](const char* key) { return f.findChild<QAction*>(S("tb_") + S(key)); };
    const auto* bar = f.findChild<QToolBar*>(S("ToolBar"));
    ASSERT_TRUE(bar);
    const QList<std::pair<const char*, const char*>> pictures = {{"上一张", "back"}, {"下一张", "next"},  {"定位", "locate"},
                                                                 {"钱箱", "open"},   {"打印", "printer"}, {"往来帐", "locate"},
                                                                 {"关闭", "close"}};
    for (const auto& [key, image] : pictures) {
        ASSERT_TRUE(action(key)) << key;
        EXPECT_TRUE(test::ShowsPicture(action(key), image)) << key;
        const auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action(key)));
        ASSERT_TRUE(button) << key;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << key;
    }
    // A new bill saves with its picture; browsing (even where no bill is found) the button reads
    // 开单 with the new-bill picture, and pressed starts the next bill.
    QAction* save = action("保存");
    ASSERT_EQ(args.Mode, S("开单"));
    EXPECT_EQ(save->text(), S("保存"));
    EXPECT_TRUE(test::ShowsPicture(save, "save"));
    action("上一张")->trigger();
    ASSERT_EQ(args.Mode, S("浏览"));
    EXPECT_EQ(save->text(), S("开单"));
    EXPECT_TRUE(test::ShowsPicture(save, "new"));
    save->trigger();
    ASSERT_EQ(args.Mode, S("开单"));
    EXPECT_TRUE(test::ShowsPicture(save, "save"));
    EXPECT_EQ(f.size(), size);

    BillFormArgs payment{S("开单"), {}, {}, {}, {}, S("其他收入单")};
    FrmPaymentBill p(payment);
    p.load();
    show(p);
    EXPECT_TRUE(test::ShowsPicture(p.findChild<QAction*>(S("tb_类型")), "copy"));
    EXPECT_TRUE(test::ShowsPicture(p.findChild<QAction*>(S("tb_保存")), "save"));
    EXPECT_TRUE(script.finished());
}

// The pictures of the card value bills' toolbar, with the card options' new-page picture.
#include "cardfixture.h"
#include "dialogscript.h"
#include "formdriving.h"
#include "frmcardadd.h"
#include "toolbarpictures.h"

#include <QAction>

using namespace salon;
using namespace salon::cards;
using namespace salon::billform;

class CardBillToolbar : public test::CardFixture {};

SALON_ENGINE_TESTS(CardBillToolbar);

TEST_P(CardBillToolbar, EachButtonShowsItsPicture)
{
    test::DialogScript script;
    // The form is built for the mode 开单 and the bill kind 充值单, and load() has to run before its
    // toolbar actions are looked up.
    BillFormArgs args{QStringLiteral("开单"), {}, {}, QStringLiteral("202612"), {}, QStringLiteral("充值单")};
    FrmCardAdd f(args);
    f.load();
    show(f);
    // A form that left this mode on loading would make the comparison below meaningless, so the
    // test ends here.
    ASSERT_EQ(args.Mode, QStringLiteral("开单"));
    // Each pair is a toolbar key and the image expected on its action.
    const QList<std::pair<const char*, const char*>> pictures = {{"钱箱", "open"}, {"打印", "printer"}, {"页面", "page"},
                                                                 {"首张单", "top"}, {"上一张", "back"}, {"下一张", "next"},
                                                                 {"末张单", "end"}, {"设置", "new"}};
    for (const auto& [key, image] : pictures) EXPECT_TRUE(test::ShowsPicture(f.toolbarAction(QString::fromUtf8(key)), image)) << key;
    EXPECT_TRUE(script.finished());
}

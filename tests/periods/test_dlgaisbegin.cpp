// The start-of-use wizard and its command.
#include "dialogscript.h"
#include "dispatcher.h"
#include "periodfixtures.h"
#include "withcommands.h"
#include "dlgaisbegin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace salon;

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
}

class AccountSetStartWizard : public test::WithCommands<test::AccountSetStartTest> {};

TEST_P(AccountSetStartWizard, TheWizardChecksTheDateAndStartsFromTheNavigationPagesCommand)
{
    RegisterPeriodCommands();
    test::DialogScript s;
    s.form([](QDialog& d) {
        auto& w = static_cast<dlgAisBegin&>(d);
        auto find = [&d](const char* name) { return d.findChild<QWidget*>(QString::fromLatin1(name)); };
        auto* date = static_cast<QLineEdit*>(find("TxtStartDate"));
        auto* count = static_cast<QSpinBox*>(find("SpinCount"));
        auto* year = static_cast<QSpinBox*>(find("SpinYear"));
        auto* period = static_cast<QSpinBox*>(find("SpinPeriod"));
        EXPECT_EQ(w.page(), 1);
        // A fixed dialog with its picture on the left.
        EXPECT_EQ(d.minimumSize(), d.maximumSize());
        EXPECT_TRUE(find("Image1"));
        if (!find("Image1")) return d.result();
        bool hint = false;
        for (QLabel* l : d.findChildren<QLabel*>()) hint = hint || l->text() == S("按继续按钮开始准备启用新帐套。");
        EXPECT_TRUE(hint);
        EXPECT_FALSE(find("CmdBack")->isEnabled());
        EXPECT_FALSE(find("OptAny")->isEnabled());
        EXPECT_FALSE(count->isEnabled());
        w.commandClick(1);
        EXPECT_EQ(w.page(), 2);

        // The date follows the period; a fixed count lowers a period beyond it.
        static_cast<QRadioButton*>(find("OptFixed"))->setChecked(true);
        year->setValue(2026);
        period->setValue(11);
        EXPECT_EQ(date->text(), S("2026-11-01"));
        count->setValue(4);
        EXPECT_EQ(period->value(), 4);
        EXPECT_EQ(date->text(), S("2026-04-01"));
        // A count that leaves the period as it is keeps a typed date; so does the natural months'
        // count of 12.
        date->setText(S("2026-04-15"));
        count->setValue(20);
        EXPECT_EQ(date->text(), S("2026-04-15"));
        static_cast<QRadioButton*>(find("OptNatural"))->setChecked(true);
        EXPECT_EQ(count->value(), 12);
        EXPECT_EQ(date->text(), S("2026-04-15"));

        // The date box takes the keys of a date.
        date->clear();
        QTest::keyClicks(date, S("2026/4-0a3 :"));
        EXPECT_EQ(date->text(), S("20264-03 :"));
        date->setText({});
        w.commandClick(1);
        date->setText(S("2026-02-30"));
        w.commandClick(1);
        EXPECT_EQ(w.page(), 2);
        date->setText(S("2026/4/3"));
        w.commandClick(1);
        EXPECT_EQ(w.page(), 3);
        EXPECT_EQ(static_cast<QPushButton*>(find("CmdNext"))->text(), S("完成(&S)"));
        w.commandClick(1);
        return d.result();
    });
    s.message(S("帐套启用起始日期不能为空！"));
    s.message(S("帐套启用起始日期无效！"));
    EXPECT_EQ(DispatchCommand(S("启用帐套")), DispatchOutcome::Done);
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(AisBeginArgs().Result, S("OK"));
    EXPECT_EQ(calendar(), S("2026|202604|2026|202604|12|2026-04-03|2026-04-03|2026-04-03|") + variantText(QVariant(true)));
    EXPECT_TRUE(GetAisSetting(S("FInitFlag")).toBool());

    // Without the right the wizard refuses before it is shown; 取消 writes nothing.
    G().OperatorRights = S("XX=T");
    s.message(S("启用帐套"));
    EXPECT_EQ(OpenAisBeginWizard(), S("ERROR"));
    G().OperatorRights = S("ALL=T");
    s.form([](QDialog& d) {
        static_cast<dlgAisBegin&>(d).commandClick(2);
        return d.result();
    });
    EXPECT_EQ(OpenAisBeginWizard(), S("CANCEL"));
    EXPECT_TRUE(s.finished());
    // The close box closes it and leaves the result as it was.
    s.form([](QDialog& d) {
        d.close();
        return d.result();
    });
    EXPECT_EQ(OpenAisBeginWizard(), QString());
    EXPECT_TRUE(s.finished());
}

SALON_ENGINE_TESTS(AccountSetStartWizard);

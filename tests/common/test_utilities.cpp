/*
 * Covers general helpers that need no account set: GUID texts, trimming, error and exit dialogs,
 * stored program settings, the choice of a host address and money formats. Dialogs are answered by
 * a DialogScript, which also records text, title, icon and buttons for checking. Some tests change
 * the globals in G() or the path of QSettings; they save the old value first and put it back at
 * the end, because later tests in the same process share them.
 */
#include "dialogscript.h"
#include "globals.h"
#include "utilities.h"

#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;

TEST(Utilities, NewGuidTextIsInRegistryForm)
{
    const QString a = NewGuidText();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(a)
                    .hasMatch())
        << a.toStdString();
    EXPECT_NE(a, NewGuidText());
}

// Only the ordinary blanks at the two ends go; a full-width blank or a line break stays.
TEST(Utilities, TrimBlanksTakesOffTheOrdinaryBlanksAtTheEnds)
{
    EXPECT_EQ(TrimBlanks(QStringLiteral("  会员日  ")), QStringLiteral("会员日"));
    // QString::trimmed would fail here, as it also removes full-width blanks and line breaks.
    EXPECT_EQ(TrimBlanks(QStringLiteral("　　会员日\r\n")), QStringLiteral("　　会员日\r\n"));
    EXPECT_EQ(TrimBlanks(QStringLiteral("   ")), QString());
}

TEST(Utilities, ShowErrorShowsPromptErrorOrBoth)
{
    const struct {
        QString prompt, error, shown;
    } cases[] = {
        {QStringLiteral("保存失败"), QStringLiteral("disk full"), QStringLiteral("保存失败\r\ndisk full")},
        {QStringLiteral("保存失败"), QString(), QStringLiteral("保存失败")},
        {QString(), QStringLiteral("disk full"), QStringLiteral("disk full")},
    };
    for (const auto& c : cases) {
        test::DialogScript script;
        script.message(c.shown);
        // The result tells whether a message was shown. Prompt and error are joined by CR LF only
        // when both are present; with neither, as checked after the loop, there is no dialog and
        // the result is False.
        EXPECT_TRUE(ShowError(c.prompt, c.error, QStringLiteral("单据")));
        ASSERT_EQ(script.shownMessages.size(), 1);
        EXPECT_EQ(script.shownMessages[0].text, c.shown);
        EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("单据"));
    }
    test::DialogScript none;
    EXPECT_FALSE(ShowError(QString(), QString()));
    EXPECT_TRUE(none.shownMessages.isEmpty());
}

TEST(Utilities, ConfirmExitAsksUnderTheProductName)
{
    const QString saved = G().ProductName;
    G().ProductName = QStringLiteral("Lumaire");
    test::DialogScript script;
    script.message(QStringLiteral("是否确认退出本系统？"), ui::Answer::Yes).message(QString(), ui::Answer::No);
    // 0 means the exit goes ahead, so the result must not be read as a Boolean yes. The second
    // queued answer is No and has to give something other than 0.
    EXPECT_EQ(ConfirmExit(), 0);
    EXPECT_NE(ConfirmExit(), 0);
    EXPECT_EQ(script.shownMessages[0].title, QStringLiteral("Lumaire"));
    EXPECT_EQ(script.shownMessages[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(script.shownMessages[0].icon, ui::Icon::Question);
    G().ProductName = saved;
}

TEST(Utilities, SettingsUnderTheProgramsKeyRoundTrip)
{
    QTemporaryDir home;
    // Sends the ini files to a temporary folder, so the test neither reads nor changes the user's
    // own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    const QString savedRoot = G().RegistryRoot;
    G().RegistryRoot = QStringLiteral("Software\\Fernwick\\MR4.0");

    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft"), QStringLiteral("-1")), QStringLiteral("-1"));
    EXPECT_TRUE(RegWriteString(QStringLiteral("MainLeft"), QStringLiteral("1200")));
    // QSettings reads an unquoted comma in an ini file as a list separator, so this text shows
    // that a value with a comma comes back whole.
    EXPECT_TRUE(RegWriteString(QStringLiteral("备注"), QStringLiteral("前台, 收银")));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QStringLiteral("1200"));
    EXPECT_EQ(RegReadString(QStringLiteral("备注")), QStringLiteral("前台, 收银"));
    // The leading Software part of the key is dropped; the next part becomes the folder and the
    // last one the ini file's name.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Fernwick/MR4.0.ini"))));

    // A value that is not a text reads as the default.
    ProgramSettings()->setValue(QStringLiteral("List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    // The list stored above is not joined into a text; the caller gets its default, just as for a
    // missing value.
    EXPECT_EQ(RegReadString(QStringLiteral("List"), QStringLiteral("d")), QStringLiteral("d"));

    // Another key keeps its own values.
    const QString other = QStringLiteral("Software\\Fernwick\\DS4.0\\Windows");
    EXPECT_TRUE(RegWriteString(QStringLiteral("MainLeft"), QStringLiteral("7"), other));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft"), {}, other), QStringLiteral("7"));
    EXPECT_EQ(RegReadString(QStringLiteral("MainLeft")), QStringLiteral("1200"));

    G().RegistryRoot = savedRoot;
    // QSettings has no call to ask for the path in use, so the standard configuration folder is
    // set again in place of a saved value.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

TEST(Utilities, LocalHostAddress)
{
    const QHostAddress a(QStringLiteral("192.168.1.10")), b(QStringLiteral("10.0.0.5")),
        loop(QStringLiteral("127.0.1.1")), v6(QStringLiteral("fe80::1"));
    // The first address listed is not simply taken, and the IPv6 one is passed over. The second
    // list counts only when the first has nothing but loopback addresses; if that has no better
    // one either, the loopback address of the first list is returned.
    EXPECT_EQ(PickHostAddress({a, b, v6}, {}), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(PickHostAddress({loop}, {QHostAddress::LocalHost, a, v6}), QStringLiteral("192.168.1.10"));
    EXPECT_EQ(PickHostAddress({loop}, {QHostAddress::LocalHost}), QStringLiteral("127.0.1.1"));

    test::DialogScript none;
    QString name, address;
    // The real answer depends on the machine running the test, so only its presence is checked.
    ASSERT_TRUE(GetLocalHostIp(name, address));
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(address.isEmpty());
}

// Money in the account set's format: the text around the digits kept, '0' decimals always shown,
// '#' decimals only when not trailing zeros, ',' grouping thousands; no pattern gives nothing.
TEST(Utilities, FormatMoneyFollowsTheMoneyFormat)
{
    struct Case {
        const char* format;
        const char* value;
        const char* text;  // nullptr: no text
    };
    // Halves round away from zero: -1234567.125 becomes -1,234,567.13 and 2.5 becomes 3. The minus
    // sign stands before the digits, after the currency sign. Apostrophes around a format are not
    // printed. A format without a digit place, such as 元 alone, yields no text.
    const Case cases[] = {
        {"￥#,##0.00", "1099.5", "￥1,099.50"},
        {"￥#,##0.00", "-1234567.125", "￥-1,234,567.13"},
        {"'#0.00元'", "12", "12.00元"},
        {"#,##0.##", "12.5", "12.5"},
        {"#,##0.##", "1200", "1,200"},
        {"0.0#", "3.456", "3.46"},
        {"0.0#", "3", "3.0"},
        {"0", "2.5", "3"},
        {"", "1", nullptr},
        {"元", "1", nullptr},
    };
    for (const Case& k : cases) {
        const std::optional<QString> text = FormatMoney(*Decimal::parse(QString::fromLatin1(k.value)), QString::fromUtf8(k.format));
        if (k.text) {
            // value_or turns a missing text into a readable mismatch, where dereferencing an empty
            // optional would be undefined.
            EXPECT_EQ(text.value_or(QStringLiteral("(none)")), QString::fromUtf8(k.text)) << k.format << ' ' << k.value;
        } else {
            EXPECT_FALSE(text.has_value()) << k.format;
        }
    }
}

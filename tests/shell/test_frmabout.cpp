/*
 * Builds the about box and the wait box and checks the widgets inside them, found by object name.
 * The about box reads its branding while it is constructed, so the fixture first makes a settings
 * database in a temporary folder, and a test changes or deletes that database before it builds the
 * box. The wait box takes its text and font from the global record behind WaitArgs(), which is
 * filled before construction and is empty again once the box is destroyed.
 */
#include "cipher.h"
#include "dialogscript.h"
#include "frmabout.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "uiseam.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace salon;

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        setInstallationFolder(home_.path());
        ResetProgramValues();
        InitProgramValues(QStringLiteral("后台"));
        ASSERT_EQ(Installer::createPosConfig(home_.path(), PosConfigOptions()), QString());
    }

    // The text fields go in enciphered, the picture as raw bytes, and the mode as a "方式=" entry.
    // The UPDATE has no WHERE and inserts nothing, so it relies on the branding row that
    // createPosConfig has made.
    void setBranding(const QString& logoMode, const QByteArray& logo)
    {
        Connection c;
        ASSERT_EQ(c.open(ConnectionInfo::sqlite(PosConfigPath())), QString());
        c.exec(QStringLiteral("UPDATE MMOemSet SET FLogoPicSet = ?, FLogoPic = ?, FCorpName = ?, FCorpInfo = ?"),
               {Encipher(QStringLiteral("方式=") + logoMode), logo, Encipher(QStringLiteral("丽姿公司")),
                Encipher(QStringLiteral("电话：0000"))});
    }

    static QByteArray png()
    {
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        return bytes;
    }

    QTemporaryDir home_;
};

TEST_F(AboutBox, ShowsTheBrandingAndTheLogoOnlyWhenAsked)
{
    {
        frmAbout box;  // the installer's branding row is empty
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("版本： V3000"));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("行业管理软件"));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("LabCorpName"))->text(), QString());
        EXPECT_FALSE(box.hasLogo());
    }
    struct Case {
        QString mode;
        QByteArray logo;
        bool shown;
    };
    // The first eight bytes of a PNG are just its signature, so the cut picture cannot decode.
    // Both P1 texts describe a one-pixel bitmap; the trailing blank makes nine bytes out of eight
    // and lifts the second one over the size limit.
    const Case cases[] = {{QStringLiteral("自定义图片"), png(), true},
                          {QStringLiteral("默认"), png(), false},
                          {QStringLiteral("自定义图片"), png().left(8), false},
                          // The smallest pictures: one of 8 bytes is too small even where it decodes.
                          {QStringLiteral("自定义图片"), QByteArray("P1 1 1 1"), false},
                          {QStringLiteral("自定义图片"), QByteArray("P1 1 1 1 "), true}};
    for (const Case& c : cases) {
        setBranding(c.mode, c.logo);
        frmAbout box;
        EXPECT_EQ(box.hasLogo(), c.shown) << c.mode.toStdString() << c.logo.size();
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("LabCorpName"))->text(), QStringLiteral("丽姿公司"));
        EXPECT_EQ(box.findChild<QPlainTextEdit*>(QStringLiteral("txtCorpInfo"))->toPlainText(), QStringLiteral("电话：0000"));
    }
}

TEST_F(AboutBox, MissingSettingsFileStillOpensTheBox)
{
    QFile::remove(PosConfigPath());
    // The script must stand before the box is built, because the message comes up inside the
    // constructor.
    test::DialogScript script;
    script.message(QStringLiteral("打开POS设置数据库错误。"));
    frmAbout box;
    EXPECT_EQ(script.shownMessages.value(0).title, G().ProductName);
}

TEST(WaitBox, TrimsItsRecordAndEmptiesItAfterwards)
{
    // The inner block ends the box's life before the record is looked at again. With both font
    // fields empty the label falls back to 15 points, bold.
    WaitArgs() = {QStringLiteral("  正在生成报表数据，请稍等...  "), QString(), QString()};
    {
        FrmWait wait;
        auto* line = wait.findChild<QLabel*>(QStringLiteral("lblBT"));
        EXPECT_EQ(line->text(), QStringLiteral("正在生成报表数据，请稍等..."));
        EXPECT_EQ(line->font().pointSizeF(), 15.0);
        EXPECT_TRUE(line->font().bold());
    }
    EXPECT_EQ(WaitArgs().Text + WaitArgs().FontName + WaitArgs().FontSize, QString());
    {
        WaitBox box;
        auto* line = box.form()->findChild<QLabel*>(QStringLiteral("lblBT"));
        EXPECT_EQ(line->text(), QStringLiteral("正在进行数据处理，请稍等......"));
        EXPECT_TRUE(box.form()->isVisible());
    }
    WaitArgs() = {QString(), QStringLiteral("楷体"), QStringLiteral(" 11 ")};
    FrmWait wait;
    EXPECT_EQ(wait.findChild<QLabel*>(QStringLiteral("lblBT"))->font().pointSizeF(), 11.0);
    // The size is trimmed in the record itself and is still there while the box lives, so the
    // emptying belongs to the box's destruction.
    EXPECT_EQ(WaitArgs().FontSize, QStringLiteral("11"));
}

// The programs' long work shows this box through the dialog seam's wait scope.
TEST(WaitBox, IsTheBoxOfTheLongWork)
{
    InstallWaitBox();
    const auto shown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<FrmWait*>(w); box && box->isVisible())
                return box->findChild<QLabel*>(QStringLiteral("lblBT"))->text();
        return QString();
    };
    {
        const ui::WaitScope wait(QStringLiteral("正在备份数据库［ais］，请稍等......"));
        EXPECT_EQ(shown(), QStringLiteral("正在备份数据库［ais］，请稍等......"));
    }
    EXPECT_EQ(shown(), QString());
    // The shower is global and would outlast this test, so it is taken out again.
    ui::setWaitShower({});
}

#include "aisconnection.h"
#include "enginetest.h"
#include "globals.h"
#include "installation.h"
#include "installer.h"
#include "passwords.h"
#include "posconfig.h"

#include <QFile>
#include <QFileInfo>

using namespace salon;

class NewInstallation : public test::EngineTest {};

TEST_P(NewInstallation, IsCreatedAndOpens)
{
    // The fixture made this installation with the installer: POS_CONFIG.QB and the account set.
    EXPECT_TRUE(QFileInfo::exists(PosConfigPath()));
    EXPECT_TRUE(QFileInfo::exists(InstallationSettingsPath()));
    Connection pos;
    ASSERT_EQ(OpenDatabase(QStringLiteral("ACCESS"), pos, PosConfigPath(), false), QString());
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMPosSet")).toInt(), 1);
    EXPECT_EQ(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMOemSet")).toInt(), 1);
    EXPECT_GE(pos.scalar(QStringLiteral("SELECT COUNT(*) FROM MMCreateObject WHERE FJET <> '' AND FSQL <> ''")).toInt(), 15);

    AisUse use(false);
    ASSERT_TRUE(use.ok()) << use.error().toStdString();
    Connection& c = AisConnection();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM MMAisSet")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT FDBVersion FROM MMAisSet")).toString(), QStringLiteral("2.056"));
    EXPECT_GE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM MMBillGroup WHERE FBillType = '销售单'")).toInt(), 1);
    const Recordset admin = c.query(QStringLiteral("SELECT * FROM DBUser WHERE FUserName = ?"), {QStringLiteral("admin")});
    ASSERT_EQ(admin.rowCount(), 1);
    EXPECT_EQ(admin.text(QStringLiteral("FPOWER")), QStringLiteral("ALL=T"));
    EXPECT_TRUE(VerifyPassword(InstallSettings::get().InitialAdminPassword, admin.text(QStringLiteral("FUserPassword"))));
    EXPECT_TRUE(c.scalar(QStringLiteral("SELECT 1 FROM POS WHERE FPosNo = ?"), {G().PosNo}).isValid());
    // Every shipped object is there.
    for (const QString& t : {QStringLiteral("MMEmployee"), QStringLiteral("IC人数"), QStringLiteral("OUTINI"), QStringLiteral("MMFieldInfo")})
        EXPECT_TRUE(c.tableExists(t)) << t.toStdString();
    for (const QString& v : {QStringLiteral("GY_SYSTEM"), QStringLiteral("GY_JS"), QStringLiteral("GY_FWS"), QStringLiteral("GY_YYY")})
        EXPECT_TRUE(c.viewExists(v)) << v.toStdString();

    // An account-set file is for its owner alone, like the backups and the password file.
    if (engine() == Engine::SQLite) {
        const QString file = home_->filePath(QStringLiteral("second.db"));
        ASSERT_EQ(Installer::createAccountSet(ConnectionInfo::sqlite(file)), QString());
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
        EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);
    }
}

TEST_P(NewInstallation, RefusesToOverwrite)
{
    EXPECT_FALSE(Installer::createPosConfig(InstallationFolder(), PosConfigOptions()).isEmpty());
    EXPECT_FALSE(Installer::createAccountSet(accountSet_).isEmpty());
    AisUse use(false);
    EXPECT_TRUE(use.ok());  // still intact
}

SALON_ENGINE_TESTS(NewInstallation);

/*
 * Finds the folder of this installation, derives the paths of its files from it, and reads
 * salon.ini once into a process-wide cache. A folder given by the program or by --home goes before
 * SALON_HOME, which goes before the user's data location. Changing the folder, reloading or
 * writing the default file empties the cache, and the next get() reads again.
 */
#include "installation.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <optional>

namespace salon {
namespace {
QString g_folder;
std::optional<InstallSettings> g_settings;
} // namespace

QString InstallationFolder()
{
    if (!g_folder.isEmpty()) return g_folder;
    const QString env = qEnvironmentVariable("SALON_HOME");
    if (!env.isEmpty()) return QDir::cleanPath(QDir(env).absolutePath());
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/salon");
}

void setInstallationFolder(const QString& folder)
{
    // Made absolute now, so that a later change of the working directory does not move it. An
    // empty folder brings back the lookup by environment and data location.
    g_folder = folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
    g_settings.reset();
}

bool takeHomeOption(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The first --home decides. As the last argument, with no folder after it, it is passed
        // over and the result is false.
        if (a == u"--home" && i + 1 < argc) {
            setInstallationFolder(QString::fromLocal8Bit(argv[i + 1]));
            return true;
        }
        if (a.startsWith(QStringLiteral("--home="))) {
            setInstallationFolder(a.mid(7));
            return true;
        }
    }
    return false;
}

QString PosConfigPathIn(const QString& folder) { return folder + QStringLiteral("/POS_CONFIG.QB"); }
QString PosConfigPath() { return PosConfigPathIn(InstallationFolder()); }
QString InstallationSettingsPath() { return InstallationFolder() + QStringLiteral("/salon.ini"); }
QString PgPasswordFilePath() { return InstallationFolder() + QStringLiteral("/pgpass"); }

// The reference points into the cache: do not keep it across setInstallationFolder(), reload() or
// writeDefaults(), which may destroy the object.
const InstallSettings& InstallSettings::get()
{
    if (!g_settings) {
        QSettings s(InstallationSettingsPath(), QSettings::IniFormat);
        s.beginGroup(QStringLiteral("Installation"));
        InstallSettings v;
        v.DatabasePassword = s.value(QStringLiteral("DatabasePassword")).toString();
        // toInt() gives 0 for a missing key or a text that is no number, so such an entry raises
        // no error here.
        v.CipherEncipherExponent = s.value(QStringLiteral("CipherEncipherExponent")).toInt();
        v.CipherDecipherExponent = s.value(QStringLiteral("CipherDecipherExponent")).toInt();
        v.CipherModulus = s.value(QStringLiteral("CipherModulus")).toInt();
        v.InitialPasswordCipher = s.value(QStringLiteral("InitialPasswordCipher")).toString();
        v.InitialAdminPassword = s.value(QStringLiteral("InitialAdminPassword")).toString();
        g_settings = v;
    }
    return *g_settings;
}

void InstallSettings::reload() { g_settings.reset(); }

bool InstallSettings::writeDefaults(const QString& folder, QString* error)
{
    const QString target = folder + QStringLiteral("/salon.ini");
    // An existing file is left as it is and counts as success, so the call can be repeated without
    // losing settings.
    if (QFile::exists(target)) return true;
    QFile src(QStringLiteral(":/schema/salon.ini"));
    if (!src.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("安装设置模板缺失。");
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(src.readAll()) < 0) {
        if (error) *error = QStringLiteral("不能写入“%1”：%2").arg(target, out.errorString());
        return false;
    }
    out.close();
    // The file has keys for passwords, so access is narrowed to its owner.
    out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // Values cached before the file existed would otherwise stay in use.
    g_settings.reset();
    return true;
}

} // namespace salon

#pragma once
// The installation folder (the "program folder" where "POS_CONFIG.QB", the settings file, the
// backup folder and the manual lie) and the installation's settings.
#include <QString>

namespace salon {

// Chosen by, in this order: setInstallationFolder (the --home option), the environment variable
// SALON_HOME, or the per-user data folder shared by both programs.
QString InstallationFolder();
void setInstallationFolder(const QString& folder);
// Reads "--home DIR" or "--home=DIR" from the program's arguments; returns true when found.
bool takeHomeOption(int argc, char** argv);

QString PosConfigPathIn(const QString& folder);  // the workstation file of a folder: folder + "/POS_CONFIG.QB"
QString PosConfigPath();          // the installation folder's
QString InstallationSettingsPath(); // installation folder + "/salon.ini"
QString PgPasswordFilePath();     // installation folder + "/pgpass" (owner-only)

// The installation's settings; read from salon.ini on first use (or after reload()).
struct InstallSettings {
    QString DatabasePassword;
    int CipherEncipherExponent = 0;
    int CipherDecipherExponent = 0;
    int CipherModulus = 0;
    QString InitialPasswordCipher;
    QString InitialAdminPassword;

    static const InstallSettings& get();
    static void reload();
    // Writes the shipped default settings file into a folder that has none.
    static bool writeDefaults(const QString& folder, QString* error);
};

} // namespace salon

#pragma once
// Program-wide values: set by start-up, read by every form. One instance per program run.
#include "decimal.h"

#include <QString>

namespace salon {

struct ShiftValues {
    Decimal FloatCash;
    QString ShiftId;
};

struct ProgramValues {
    // Fixed values, texts and alphabets.
    QString ProgramRole;  // "后台" (Merolin) or "前台" (Dessaly)
    QString Base64Alphabet;
    QString FreeMark;
    QString ParamSeparator;
    QString ServiceItemsWord;
    QString TimedServiceItemsWord;

    // Branding.
    QString ProductName;
    QString CompanyName;
    QString ProductVersion;
    QString IndustryCode;
    QString DeskWordSetting;
    QString DeskWord;
    int AppVersionMajor = 0;
    int AppVersionMinor = 0;
    int AppVersionRevision = 0;
    QString ProductKey;
    QString RegistryRoot;

    // Module and feature switches.
    bool ModuleCards = false, ModuleGoods = false, ModuleServices = false, ModulePos = false,
         ModuleStorages = false, ModuleCountCards = false;
    bool ShowEndTimeFields = false;
    bool ModuleClients = false, ModulePackages = false;
    bool FeatureAdvancedPoints = false, FeatureAdvancedDiscount = false, FeatureIntroducer = false,
         FeatureConsumeToStoredValue = false, FeaturePointsRedemption = false, FeaturePointsUpgrade = false;

    // Workstation and account set (from MMPosSet of "POS_CONFIG.QB").
    QString PosNo;
    QString StorageNo;
    QString SqlServerName;
    QString SqlUserName;
    QString SqlPassword;  // never stored in MMPosSet: the PostgreSQL password lies in the password file
    QString ConfiguredDatabase;
    QString DataFolder;
    QString AisDatabaseName;
    QString AisCaption;

    // The logged-in operator.
    QString OperatorName;
    QString OperatorLevel;
    QString OperatorRights;
    QString OperatorNo;
    ShiftValues ShiftInfo;
    QString OperatorPassword;

    // Account-set settings derived at loading.
    bool KeepReturnedLines = false;
};

ProgramValues& G();

// The fixed values, branding defaults and switches that start-up sets first, for the program
// of the given role ("后台" or "前台"). Workstation and operator values are left as they are.
void InitProgramValues(const QString& programRole);

// Brings every value back to empty, 0 or false (tests; a program starts that way).
void ResetProgramValues();

// Sets the operator values from a login: level "A" only for the name "ADMIN" exactly; the float
// cash is the leading number of its text.
void SetOperator(const QString& name, const QString& no, const QString& rights, const QString& storedPassword,
                 const QString& floatCashText = {}, const QString& shiftId = {});

// The values of the connection-settings path of start-up: ADMIN with the right SJYSZ only.
void SetConnectionSettingsOperator();

// ProductKey and RegistryRoot from IndustryCode and ProductVersion.
void UpdateProductKey();

// "True"/"False": the text of a flag where a rule compares texts.
QString FlagText(bool value);
// The words a flag is written as in SQL text on both engines.
inline QString SqlTrue() { return QStringLiteral("TRUE"); }
inline QString SqlFalse() { return QStringLiteral("FALSE"); }

} // namespace salon

/*
 * Keeps one program-wide record of settings and the current operator, which the functions here
 * change in place through G(). InitProgramValues fills in the constants, version and feature
 * switches for a program role and has the product key derived from them. The operator functions
 * write the identity, level and rights into the same record, independently of that set-up.
 */
#include "globals.h"

namespace salon {

ProgramValues& G()
{
    // Built on the first call and never replaced: a reset assigns over it, so references taken
    // earlier stay valid and see the new values.
    static ProgramValues values;
    return values;
}

void ResetProgramValues() { G() = ProgramValues(); }

void InitProgramValues(const QString& programRole)
{
    ProgramValues& g = G();
    const QChar c255(0xFF);
    g.ProgramRole = programRole;
    g.Base64Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    g.FreeMark = QString(c255) + QStringLiteral("免") + c255;
    // Three characters, a comma between two U+00FF, so a plain comma inside a parameter does not
    // match it.
    g.ParamSeparator = QString(c255) + u',' + c255;
    g.ServiceItemsWord = QStringLiteral("服务项目");
    g.TimedServiceItemsWord = QStringLiteral("计时服务项目");
    g.ProductName = QStringLiteral("行业管理软件");
    g.CompanyName.clear();
    g.ProductVersion = QStringLiteral("3000");
    g.IndustryCode = QStringLiteral("SALN");
    g.DeskWordSetting.clear();
    g.DeskWord.clear();
    // Any role other than this exact text gets version 4.0.0.
    if (programRole == u"前台") {
        g.AppVersionMajor = 3;
        g.AppVersionMinor = 0;
        g.AppVersionRevision = 1;
    } else {
        g.AppVersionMajor = 4;
        g.AppVersionMinor = 0;
        g.AppVersionRevision = 0;
    }
    // Must follow the assignments of IndustryCode and ProductVersion, as the key is joined from
    // them.
    UpdateProductKey();
    g.ModuleCards = g.ModuleGoods = g.ModuleServices = g.ModulePos = g.ModuleStorages = g.ModuleCountCards = true;
    g.ShowEndTimeFields = false;
    g.ModuleClients = g.ModulePackages = false;
    g.FeatureAdvancedPoints = g.FeatureAdvancedDiscount = g.FeatureIntroducer = g.FeatureConsumeToStoredValue =
        g.FeaturePointsRedemption = g.FeaturePointsUpgrade = true;
}

void UpdateProductKey()
{
    ProgramValues& g = G();
    // "SALN" and "3000" give "SALN3000". Both results are stored copies, so call this again after
    // changing either part.
    g.ProductKey = g.IndustryCode + g.ProductVersion;
    g.RegistryRoot = QStringLiteral("Software\\Fernwick\\") + g.ProductKey;
}

void SetOperator(const QString& name, const QString& no, const QString& rights, const QString& storedPassword,
                 const QString& floatCashText, const QString& shiftId)
{
    ProgramValues& g = G();
    g.OperatorName = name;
    // The comparison is case-sensitive: "admin" gets level B.
    g.OperatorLevel = name == u"ADMIN" ? QStringLiteral("A") : QStringLiteral("B");
    g.OperatorRights = rights;
    g.OperatorNo = no;
    g.OperatorPassword = storedPassword;
    g.ShiftInfo.FloatCash = Decimal::leadingNumber(floatCashText);
    g.ShiftInfo.ShiftId = shiftId;
}

void SetConnectionSettingsOperator()
{
    // OperatorNo and ShiftInfo keep whatever they held before.
    ProgramValues& g = G();
    g.OperatorName = QStringLiteral("ADMIN");
    g.OperatorLevel = QStringLiteral("A");
    g.OperatorRights = QStringLiteral("SJYSZ=T");
    g.OperatorPassword.clear();
}

QString FlagText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace salon

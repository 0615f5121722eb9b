/*
 * Checks table keys against two sets of names: the shipped object scripts, gathered on first use,
 * and a fixed list of period keys.
 */
#include "reportsource.h"

#include "objectscripts.h"
#include "reporttables.h"

#include <QHash>
#include <QStringList>

namespace salon::reports {

namespace {

// The catalogue's objects by upper-cased name.
const QHash<QString, QString>& catalogue()
{
    // A local static, so the scripts are walked once; of two names differing only in case, the
    // later one stays.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const ObjectScript& s : ShippedObjectScripts()) h.insert(s.FObjectName.toUpper(), s.FObjectName);
        return h;
    }();
    return names;
}

} // namespace

// Passes the values, which keep the scripts' own spelling, not the upper-cased hash keys.
QString ReportSourceObject(const QString& tableKey) { return ReportTableObject(tableKey, catalogue().values()); }

bool IsPeriodTableKey(const QString& tableKey)
{
    static const QStringList keys{"JINHUO", "JINHUODETAIL", "SALES", "SALESDETAIL", "CAGATHERING", "CAPAYMENT",
                                  "GLINGATHER", "GLPAYOUT", "ICCARDINIT", "ICCARDADD", "ICCARDMARK", "ICCARDSEND",
                                  "DIAOBO", "DIAOBODETAIL", "RUKU", "RUKUDETAIL", "LING", "LINGDETAIL", "PANDIAN",
                                  "PANDIANDETAIL", "TIAOJIA", "TIAOJIADETAIL", "JRJC", "JRJCDETAIL"};
    // " sales " matches SALES; an empty key gives false.
    return keys.contains(tableKey.trimmed().toUpper());
}

} // namespace salon::reports

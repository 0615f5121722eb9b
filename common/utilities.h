#pragma once
// Small shared procedures: GUID texts, the error box, the exit question, the program's settings key,
// the account set's periods and the local host's name and address. What works on widgets (the status
// text, the period chooser, drawing) is in formutilities.h.
#include "aiscalendar.h"
#include "decimal.h"
#include <QHostAddress>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace salon {

class DbError;

// A new GUID in registry form: 38 characters, braces, hyphens, upper-case digits.
QString NewGuidText();

// The text without the ordinary blanks at its two ends; other white space (full-width blanks, tabs,
// line breaks) stays.
QString TrimBlanks(const QString& text);

// The error box (critical icon): the prompt, the error description, or both on two lines.
// Returns true when a box was shown; an empty prompt and no error show nothing.
bool ShowError(const QString& prompt, const QString& error = {}, const QString& title = {});
bool ShowError(const QString& prompt, const DbError& error, const QString& title = {});

// The exit question of the back-office program: 0 when the operator confirms, non-zero to cancel.
int ConfirmExit();

// The program's settings under a key "Software\Company\Product" (default: RegistryRoot). The key's
// second part is the organisation and the rest the application of a QSettings in INI form.
std::unique_ptr<QSettings> ProgramSettings(const QString& key = {});
// A text value; the default when it is missing or not a text.
QString RegReadString(const QString& name, const QString& defaultValue = {}, const QString& key = {});
// Writes a text value; true when it was stored.
bool RegWriteString(const QString& name, const QString& data, const QString& key = {});

// The account set's own periods (aiscalendar.h): FStartYear, FStartPeriod, FCurrYear, FCurrPeriod and
// FPeriodsPerYear of the settings cache.
PeriodRange AisPeriodRange();

// The local host's name and IPv4 address (shown to people setting up a shared database).
// A failure shows its message and returns false.
bool GetLocalHostIp(QString& hostName, QString& address);
// The address GetLocalHostIp gives: the last IPv4 address of the host's lookup; when that gives
// only loopback addresses, the last IPv4 address of the network interfaces that is not loopback.
QString PickHostAddress(const QList<QHostAddress>& lookedUp, const QList<QHostAddress>& interfaces);

// An amount in the money format of the settings (FCurrencyFormat, e.g. "￥#,##0.00"): the text
// around the digits kept, the decimals of its pattern (four at most, half away from zero), ","
// grouping thousands. std::nullopt when the format is empty or holds no digit pattern.
std::optional<QString> FormatMoney(Decimal value, const QString& moneyFormat);

} // namespace salon

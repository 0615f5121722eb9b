#pragma once
// The print settings of a bill type or report: lines of key=value (the print settings text),
// stored in MMBillGroup.FPrnSetup for a bill type and in the OUTINI row of node "打印" for a report.
// The keys, their defaults, the paper table and the print styles per bill type are defined here
// once; the dialog and every print read the same defaults.
#include "decimal.h"
#include "printsettingsstore.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace salon {
class Connection;
}

namespace salon::print {

// A key of the print settings text with the box it is edited in.
struct PrintKey {
    const char* key;  // UTF-8
    QString defaultValue;
};

// Every key the dialog edits, in the order its boxes are walked (new keys are appended in this
// order), with its default. The printer-dependent keys P, W and H have no fixed default here.
const QList<PrintKey>& PrintKeys();
// The default of a key ("" for keys without one).
QString PrintKeyDefault(const QString& key);

// Whose defaults a key missing from the text takes: the dialog's, or those a print keeps for itself
// (the page prints of bills read their header and body fonts at 12 points; the receipts print
// in line mode with small fonts, a 1 mm margin and two blank lines fed).
enum class KeyDefaults { Dialog, PagePrint, ReceiptPrint };

// Reading a settings text with one set of defaults.
class PrintSettings {
public:
    PrintSettings() = default;
    explicit PrintSettings(QString text, KeyDefaults defaults = KeyDefaults::Dialog)
        : text_(std::move(text)), defaults_(defaults)
    {
    }

    const QString& text() const { return text_; }
    // The key's value, or its default when absent (an empty value stays empty).
    QString value(const QString& key) const;
    // The leading number of the value (a text without one counts 0).
    Decimal number(const QString& key) const;
    // The number taken to the nearest whole number, a half to even.
    int whole(const QString& key) const;
    // A multi-line value (页眉, 页脚) with its line separators turned back into CR LF.
    QString lines(const QString& key) const;

private:
    QString text_;
    KeyDefaults defaults_ = KeyDefaults::Dialog;
};

// Values with line breaks are stored on one line, each CR LF replaced by the parameter separator.
QString EncodeLines(const QString& value);
QString DecodeLines(const QString& value);

// The paper table of the dialog: 14 fixed rows and the custom row (code 256).
struct PaperRow {
    QString name;
    int code;
    double widthMm;
    double heightMm;
};
const QList<PaperRow>& PaperTable();
constexpr int CustomPaperCode = 256;

// The print styles (key DR) offered per bill type; a numeric bill type is a report.
struct BillTypeLayout {
    QStringList styles;
    QStringList receiptOptions;  // keys of the receipt options shown
    bool report = false;
    bool showLineCount = true;   // the box 打印单品行数
};
BillTypeLayout LayoutOfBillType(const QString& billType);

} // namespace salon::print

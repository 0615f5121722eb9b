// The sales form's receipt: its style and kind, the printer that prints it, printing the bill again.
#include "frmsales.h"
#include "frmsalesparts.h"

#include "aisconnection.h"
#include "billformsave.h"
#include "billprintstyles.h"
#include "cardacceptance.h"
#include "cardseams.h"
#include "carddata.h"
#include "catalog.h"
#include "dlgprnsetup.h"
#include "entryfields.h"
#include "formutilities.h"
#include "frmlogin.h"
#include "globals.h"
#include "lookups.h"
#include "params.h"
#include "profile.h"
#include "prompts.h"
#include "receipt.h"
#include "reportwindow.h"
#include "salesbillno.h"
#include "salesconnect.h"
#include "salesposting.h"
#include "settings.h"
#include "uiseam.h"
#include "utilities.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace salon {

using namespace salesform;

// Turns a sales draft and the print settings text into a receipt. The settings text gives the
// style and back end, and a style that is not a receipt ends the job with a message and an empty
// result. The draft gives the bill's kind and its desks, whose arrival times are read from the
// database before printing starts. printAgain sends either the draft itself or a copy without
// desks through the form's print seam.
std::optional<ReceiptStyle> SalesReceiptStyle(const QString& settingsText, const QString& title)
{
    const billform::BillPrintStyle r = billform::BillPrintStyleOf(settingsText, QStringLiteral("75mm"));
    if (!r.receipt()) {
        ui::MsgBox(QStringLiteral("不支持指定打印模式！"), ui::Buttons::Ok, ui::Icon::Information, title);
        return std::nullopt;
    }
    return ReceiptStyle{r.style, r.backEnd};
}

// The bill name wins; without one the draft's word decides, or the calculation's word when that is
// empty. The return words are tested before the desks, so 退消 with desk lines stays a return. With
// the word 外卖, lines without a desk give 销售单, while a single line with a desk gives 顾客结帐单.
QString SalesReceiptKind(const SalesDraft& d)
{
    if (!d.billName.isEmpty()) return d.billName;
    const QString word = d.word.isEmpty() ? d.calc.word : d.word;
    if (word == u"退消") return QStringLiteral("顾客消费退单");
    if (word == u"退卖") return QStringLiteral("销售退货单");
    if (word == u"消费" || std::any_of(d.calc.lines.cbegin(), d.calc.lines.cend(), [](const SalesLine& l) { return !l.source.deskNo.isEmpty(); }))
        return QStringLiteral("顾客结帐单");
    return QStringLiteral("销售单");
}

namespace {
// A failure on the way to the printer, in the options' words where they give some.
void printFailure(const QString& description, const QString& title, const print::JobOptions& options)
{
    // Text and title are replaced independently. The description is kept under the options' text,
    // so the cause still shows.
    ui::ShowCritical(options.failureText.isEmpty() ? description : options.failureText + QStringLiteral("\r\n") + description,
                     options.failureTitle.isEmpty() ? title : options.failureTitle);
}
} // namespace

// The returned function captures nothing and works from its arguments alone, so it can be kept and
// called later.
FrmSales::Printer SalesReceiptPrinter()
{
    return [](const SalesDraft& d, const QString& settingsText, const print::JobOptions& options) {
        // The message has already been shown here, so the job just ends, before the database is
        // touched.
        const auto style = SalesReceiptStyle(settingsText);
        if (!style) return false;
        QStringList desks;
        // Keeps each desk once, in the order of the lines: desks A, B, none, A give A, B.
        for (const SalesLine& line : d.calc.lines)
            if (const QString& desk = line.source.deskNo; !desk.isEmpty() && !desks.contains(desk)) desks << desk;
        // The receipt lists each desk with the time its guest came.
        std::optional<QStringList> listed;
        // Without desks the list stays unset and no query is made. If the query fails, nothing is
        // printed.
        if (!desks.isEmpty()) {
            try {
                listed = print::CheckoutDesks(d.billNo, desks);
            } catch (const DbError& e) {
                printFailure(e.description(), QStringLiteral("打印单据"), options);
                return false;
            }
        }
        return print::PrintSalesReceipt(SalesReceiptKind(d), d.billNo, settingsText, listed,
                                        style->backEnd, style->style, options);
    };
}

// Needs a bill that was just saved or a stored one being browsed; otherwise returns false. A form
// without a print seam counts as printed.
bool FrmSales::printAgain(const print::JobOptions& options)
{
    if (!saved_ && !browsing()) return false;
    if (!seams_.print) return true;
    // A stored bill opened here prints without the list of its desks; a checkout just saved lists them.
    if (browsing()) {
        // The desks are blanked in a copy, so draft_ keeps its own. With SalesReceiptPrinter this
        // leaves the desk list unset, and the kind then rests on the bill name or the word.
        SalesDraft stored = draft_;
        for (SalesLine& line : stored.calc.lines) line.source.deskNo.clear();
        return seams_.print(stored, printSettings(), options);
    }
    return seams_.print(draft_, printSettings(), options);
}

} // namespace salon

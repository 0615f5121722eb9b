/*
 * Fills the print, print settings and cash drawer hooks of the bill forms with functions of the
 * printing layer, so the forms reach it through BillServices alone. It has to run before a form
 * uses these hooks.
 */
#include "billformprinting.h"

#include "billform.h"
#include "billprints.h"
#include "dlgprnsetup.h"
#include "printer.h"
#include "stockbillprint.h"
#include "uiseam.h"

namespace salon::print {

void ConnectBillFormPrinting()
{
    // The printing layer shows its own messages; the forms get nothing further to say.
    billform::BillServices().print = [](const billform::BillPrintRequest& r) {
        JobOptions options;
        if (r.output == u"预览") options.output = PageOutput::Preview;
        if (r.output == u"PDF") options = {PageOutput::Pdf, r.pdfFile};
        // An empty billName marks a bill known by its type, printed by PrintCashBill; otherwise
        // the stock bill page is used.
        if (r.billName.isEmpty()) PrintCashBill(r.billType, r.serial, r.settings, options);
        else PrintStockBillPage(r.billName, r.serial, r.settings, options);
        return QString();
    };
    billform::BillServices().printSetup = [](const QString& billType, QString& settings) {
        PrintSetupArgs args{QString(), QString(), settings, billType};
        DlgPrnSetup dialog(args);
        // The dialog's constructor reports a failed load through args, so this is checked before
        // showing it.
        if (args.Result == u"ERROR") return false;
        ui::ShowModal(dialog);
        settings = args.SetupText;
        return true;
    };
    billform::BillServices().cashDrawer = [](const QString& way, const QString& settings) {
        OpenCashDrawer(way, settings);
        return QString();
    };
}

} // namespace salon::print

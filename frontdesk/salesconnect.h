#pragma once
// Connects the sales bill form to the posting, the receipt print and the desk checkout.
#include "db.h"
#include "deskcheckout.h"
#include "frmsales.h"
#include "salesbill.h"

#include <optional>

namespace salon {

// The bill the posting stores for a draft of the form. The card's stored value is read from `c`.
SalesBill SalesBillFromDraft(Connection& c, const SalesDraft& draft);

// Reads a stored sales bill (period "*" = any) as the form shows it, every amount positive.
bool LoadStoredSalesBill(Connection& c, const QString& period, const QString& group, const QString& num, SalesDraft& draft);

// The key of a stored sales bill within the period ("*" = any): the bill of serial `serial`, or with
// serial 0 the bill of `word` and `number`. std::nullopt when there is none. The moves over the
// stored bills find their serial through the bill window's own (BillFormBase::findStoredBill).
struct StoredSalesBillKey {
    QString period, group, num;
    int serial = 0;
};
std::optional<StoredSalesBillKey> ReadStoredSalesBillKey(Connection& c, const QString& period, const QString& word,
                                                         const QString& number, int serial = 0);

// Checks and posts a draft in one transaction; false with the refusal or failure in error.
// With `desks` (a desk checkout), the bill settles the desks they name, and with `closing` it
// closes them in the same transaction.
struct DeskBillLoad;
struct DeskClosing;
bool PostSalesDraft(Connection& c, const SalesDraft& draft, QString& error, const DeskBillLoad* desks = nullptr,
                    const DeskClosing* closing = nullptr);

// The seams the programs run the form with: the posting, the checkout's desk loading and the print.
// A desk checkout's bill closes its settled desks as `closing` says.
FrmSales::Seams RealSalesSeams(const std::optional<DeskClosing>& closing = std::nullopt);

// Installs the real form behind the sales command and the desk checkout, and the cancellation
// bill writer; called once at program start-up.
void ConnectSalesForm();

} // namespace salon

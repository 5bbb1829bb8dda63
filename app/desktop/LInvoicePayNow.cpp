#include "app/desktop/LInvoicePayNow.h"

#include "app/data/LDocuments.h"
#include "app/data/LInvoicePayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/desktop/LPayNowDlg.h"
#include "app/desktop/ProcessDialogs.h"
#include "llib/gen/LCharsets.h"
#include "llib/qt/LAlert.h"

#include <cstring>

bool SavePayment(QWidget* parentView, LProfile& business, LInvoice& invoice) {
    // A draft takes no payment.
    if (invoice.IsDraft()) {
        PopupBoxInfo(parentView, kPayNowDraftRefused, kPayNowRefusedCaption);
        return false;
    }
    // Nothing is owed.
    const long long owed = LInvoiceGetAmountOwed(business, invoice);
    if (owed <= 0)
        return false;
    // How it is paid.
    LPayNowDlg dialog(business, "", owed);
    if (!dialog.Open(parentView))
        return false;
    // The payment, then the customer's oldest due date.
    char key[kLFixedBufferSize];
    if (!LInvoiceRecordPayment(business, invoice, dialog.amount, dialog.szMethod,
                               dialog.szChequeNumber, key)) {
        PopupBoxInfo(parentView, kPayNowNotRecorded, kPayNowRefusedCaption);
        return false;
    }
    LCoreDataRetotalCustomerData retotal{&business, {}};
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    LCharsetsCopyCut(retotal.szCustomer, sizeof retotal.szCustomer, customer, strlen(customer));
    LProcessDialog<LCoreDataRetotalCustomerData> progress(kPayNowRetotalCaption, retotal);
    progress.Open(parentView);
    return true;
}

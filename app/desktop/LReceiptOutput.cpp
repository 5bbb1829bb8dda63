/*
 * Sends out payment receipts by handing the work to the shared print and send routines. Printing
 * builds its own data object, while e-mail, fax and PDF pass a send member that tells the shared
 * routine what kind of document the key names. The shared routine's result is returned unchanged.
 */
#include "app/desktop/LReceiptOutput.h"

#include "app/net/LOutputTemplates.h"
#include "app/net/LSendBodies.h"

bool LPaymentPrint(LProfile& business, const char* key, QWidget* parent) {
    LPaymentPrinterData data(business, key);
    return LQVPrintToPrinterCopySettings(business, parent, data);
}

// E-mail alone tells refunds from payments, through the member it passes; fax and PDF use the
// payment member for both.
bool LPaymentEmail(LProfile& business, const char* key, const char* address, bool useGivenAddress,
                   bool promptIfInvalid, QWidget* parent, bool refunds) {
    // A given address is never asked about.
    return LSendDocumentEmail(
        refunds ? LSendRefundMember() : LSendPaymentMember(), business, key,
        LSendRecipientOf(address, useGivenAddress, false, promptIfInvalid && !useGivenAddress),
        parent, nullptr, nullptr);
}

bool LPaymentFax(LProfile& business, const char* key, QWidget* parent) {
    return LSendDocumentFax(LSendPaymentMember(), business, key, parent, nullptr);
}

bool LPaymentSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendPaymentMember(), business, key, parent, folder);
}

bool LPaymentSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                               const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendPaymentMember(), business, key, parent, folder);
}

/*
 * Sends, prints or saves a document by handing the business, its number and the kind's member,
 * such as LSendInvoiceMember(), to a sender shared by the kinds, so the wrappers differ mainly in
 * that member. Printing goes another way: a printer data object is built from the business and
 * number and given to LQVPrintToPrinterCopySettings. Nothing is kept here between calls, and the
 * shared function's result is returned unchanged. Only printing an invoice has a further step, its
 * log entry.
 */
#include "app/net/LDocumentSend.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendBodies.h"

// The address and the three prompt choices travel as one recipient value. Their order in
// LSendRecipientOf must match the parameters, since two swapped bools would still compile. The
// null after parent stands where LQuoteEmail passes a ready body.
bool LInvoiceEmail(LProfile& business, const char* number, const char* address,
                   bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                   char* errorText) {
    return LSendDocumentEmail(
        LSendInvoiceMember(), business, number,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent, nullptr,
        errorText);
}

bool LInvoiceFax(LProfile& business, const char* number, QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendInvoiceMember(), business, number, parent, errorText);
}

bool LInvoicePrint(LProfile& business, const char* number, QWidget* parent) {
    LInvoicePrinterData data(business, number);
    // Printing comes before the log because its outcome is what the log records, a false as well
    // as a true.
    bool printed = LQVPrintToPrinterCopySettings(business, parent, data);
    LInvoice invoice;
    // A record that does not open only loses its log entry; a print that succeeded still returns
    // true.
    if (LInvoiceOpen(business, invoice, number))
        LInvoicePrintLog(invoice, printed);
    return printed;
}

// folder goes on as writable memory because the sender stores the chosen folder in it, so a
// constant string cannot serve; LInvoiceSaveToPDFInFolder takes a const one.
bool LInvoiceSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendInvoiceMember(), business, number, parent, folder);
}

bool LInvoiceSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                               const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendInvoiceMember(), business, number, parent, folder);
}

// Unlike LInvoicePrint, no log entry follows, so the record is not opened here.
bool LOrderPrint(LProfile& business, const char* number, QWidget* parent) {
    LOrderPrinterData data(business, number);
    return LQVPrintToPrinterCopySettings(business, parent, data);
}

bool LQuotePrint(LProfile& business, const char* number, QWidget* parent) {
    LQuotePrinterData data(business, number);
    return LQVPrintToPrinterCopySettings(business, parent, data);
}

bool LOrderFax(LProfile& business, const char* number, QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendOrderMember(), business, number, parent, errorText);
}

bool LQuoteFax(LProfile& business, const char* number, QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendQuoteMember(), business, number, parent, errorText);
}

bool LCreditNoteFax(LProfile& business, const char* number, QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendCreditNoteMember(), business, number, parent, errorText);
}

bool LOrderEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent, char* errorText) {
    return LSendDocumentEmail(
        LSendOrderMember(), business, number,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent, nullptr,
        errorText);
}

bool LQuoteEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent, char* errorText) {
    // The added body argument selects the longer overload. It is empty, which keeps the built
    // message, and the temporary lives until the call has returned.
    return LQuoteEmail(business, number, address, useGivenAddress, alwaysPrompt, promptIfInvalid,
                       parent, LStringLongTemplate<char>(), errorText);
}

bool LQuoteEmail(LProfile& business, const char* number, const char* address, bool useGivenAddress,
                 bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                 const LStringLongTemplate<char>& body, char* errorText) {
    return LSendDocumentEmail(
        LSendQuoteMember(), business, number,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent,
        body.c_str(), errorText);
}

bool LCreditNoteEmail(LProfile& business, const char* number, QWidget* parent, char* errorText) {
    // With useGivenAddress false the empty address is not used and the customer's own is.
    // alwaysPrompt is true, which leaves promptIfInvalid nothing to add.
    return LSendDocumentEmail(LSendCreditNoteMember(), business, number,
                              LSendRecipientOf("", false, true, false), parent, nullptr, errorText);
}

bool LOrderSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendOrderMember(), business, number, parent, folder);
}

bool LQuoteSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendQuoteMember(), business, number, parent, folder);
}

bool LCreditNoteSaveToPDF(LProfile& business, const char* number, QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendCreditNoteMember(), business, number, parent, folder);
}

bool LOrderSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                             const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendOrderMember(), business, number, parent, folder);
}

bool LQuoteSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                             const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendQuoteMember(), business, number, parent, folder);
}

bool LCreditNoteSaveToPDFInFolder(LProfile& business, const char* number, QWidget* parent,
                                  const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendCreditNoteMember(), business, number, parent,
                                          folder);
}

/*
 * Sends one customer's shipping label to the printer, by e-mail, by fax or into a PDF. Printing
 * builds the printer data here and goes straight to the print call; the other ways hand the shared
 * send functions the label's member and the customer key, with the typed notes as the last
 * argument.
 */
#include "app/desktop/LCustomerShipLabels.h"

#include "app/net/LOutputTemplates.h"
#include "app/net/LSendBodies.h"

bool LCustomerShipLabelPrint(LProfile& business, const char* customer, const char* notes,
                             QWidget* parent) {
    LCustomerShipLabelPrinterData data(business, customer, notes);
    return LQVPrintToPrinterCopySettings(business, parent, data);
}

// The address and its three flags are packed into one recipient value, so the rules for asking are
// applied in LSendDocumentEmail and not here.
bool LCustomerShipLabelEmail(LProfile& business, const char* customer, const char* notes,
                             const char* address, bool useGivenAddress, bool alwaysPrompt,
                             bool promptIfInvalid, QWidget* parent, char* errorText) {
    return LSendDocumentEmail(
        LSendCustomerShipLabelMember(), business, customer,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent, nullptr,
        errorText, notes);
}

bool LCustomerShipLabelFax(LProfile& business, const char* customer, const char* notes,
                           QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendCustomerShipLabelMember(), business, customer, parent, errorText,
                            notes);
}

// folder is both input and output, unlike in the variant below, which takes it as const.
bool LCustomerShipLabelSaveToPDF(LProfile& business, const char* customer, const char* notes,
                                 QWidget* parent, char* folder) {
    return LSendDocumentSaveToPDF(LSendCustomerShipLabelMember(), business, customer, parent,
                                  folder, notes);
}

bool LCustomerShipLabelSaveToPDFInFolder(LProfile& business, const char* customer,
                                         const char* notes, QWidget* parent, const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendCustomerShipLabelMember(), business, customer,
                                          parent, folder, notes);
}

/*
 * Gives the shipping documents their entry points and hands the work to shared code. The e-mail,
 * fax and PDF functions differ mainly in the LSend...Member() value they pass, which selects the
 * document, and they return the shared function's result unchanged. A shipping label's notes
 * travel as the last argument; the packing slip and the delivery statement leave it out. Printing
 * is the exception: it builds its printer data here. Nothing is kept between calls.
 */
#include "app/desktop/LShippingDocuments.h"

#include "app/net/LOutputTemplates.h"
#include "app/net/LSendBodies.h"

bool LShipLabelPrint(LProfile& business, const char* key, const char* notes, QWidget* parent) {
    // Null notes become an empty string here, while the other label functions pass the pointer on
    // as it came.
    LShipLabelPrinterData data(business, key, notes ? notes : "");
    return LQVPrintToPrinterCopySettings(business, parent, data);
}

bool LPackingSlipEmail(LProfile& business, const char* key, const char* address,
                       bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid,
                       QWidget* parent, char* errorText) {
    // The address and the three flags become one recipient value. All three flags are bool, so
    // swapping two of them still compiles.
    return LSendDocumentEmail(
        LSendPackingSlipMember(), business, key,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent, nullptr,
        errorText);
}

bool LShipLabelEmail(LProfile& business, const char* key, const char* notes, const char* address,
                     bool useGivenAddress, bool alwaysPrompt, bool promptIfInvalid, QWidget* parent,
                     char* errorText) {
    return LSendDocumentEmail(
        LSendShipLabelMember(), business, key,
        LSendRecipientOf(address, useGivenAddress, alwaysPrompt, promptIfInvalid), parent, nullptr,
        errorText, notes);
}

bool LDeliveryStatementEmail(LProfile& business, const char* key, QWidget* parent) {
    // No given address, always prompt, no prompt for an invalid address. The last null is the
    // error text, which this function does not offer its callers.
    return LSendDocumentEmail(LSendDeliveryStatementMember(), business, key,
                              LSendRecipientOf("", false, true, false), parent, nullptr, nullptr);
}

bool LPackingSlipFax(LProfile& business, const char* key, QWidget* parent, char* errorText) {
    return LSendDocumentFax(LSendPackingSlipMember(), business, key, parent, errorText);
}

bool LShipLabelFax(LProfile& business, const char* key, const char* notes, QWidget* parent,
                   char* errorText) {
    return LSendDocumentFax(LSendShipLabelMember(), business, key, parent, errorText, notes);
}

bool LDeliveryStatementFax(LProfile& business, const char* key, QWidget* parent) {
    return LSendDocumentFax(LSendDeliveryStatementMember(), business, key, parent, nullptr);
}

bool LPackingSlipSaveToPDF(LProfile& business, const char* key, QWidget* parent, char* folder) {
    // The folder is writable because the chosen one comes back in it; the InFolder functions take
    // it const and return no choice.
    return LSendDocumentSaveToPDF(LSendPackingSlipMember(), business, key, parent, folder);
}

bool LDeliveryStatementSaveToPDF(LProfile& business, const char* key, QWidget* parent,
                                 char* folder) {
    return LSendDocumentSaveToPDF(LSendDeliveryStatementMember(), business, key, parent, folder);
}

bool LShipLabelSaveToPDF(LProfile& business, const char* key, const char* notes, QWidget* parent,
                         char* folder) {
    return LSendDocumentSaveToPDF(LSendShipLabelMember(), business, key, parent, folder, notes);
}

bool LPackingSlipSaveToPDFInFolder(LProfile& business, const char* key, QWidget* parent,
                                   const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendPackingSlipMember(), business, key, parent, folder);
}

bool LShipLabelSaveToPDFInFolder(LProfile& business, const char* key, const char* notes,
                                 QWidget* parent, const char* folder) {
    return LSendDocumentSaveToPDFInFolder(LSendShipLabelMember(), business, key, parent, folder,
                                          notes);
}

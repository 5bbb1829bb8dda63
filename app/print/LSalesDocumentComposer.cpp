/*
 * Supplies the composer template with the address texts and the page label it asks for once the
 * document is open. It also compiles that template here for three document types on three
 * surfaces.
 */
#include "app/print/LSalesDocumentComposer.h"

void LSalesDocumentGetAddresses(const LSalesDocumentKind& kind, const LRecord& document,
                                const LInvoiceOptions& invoiceOptions, LStyledAddress& billTo,
                                LStyledAddress& shipTo) {
    // The kind decides first: a credit note gets no title whatever the option says.
    bool titles = kind.addressTitles && !invoiceOptions.GetOptionBool("HideBillShipLabels");
    // Bill-to: the customer's name and the document's address.
    if (titles)
        invoiceOptions.GetOptionText("BillingAddressTitle", billTo.title);
    document.GetString("Customer", "", billTo.name);
    document.GetString("Address", "", billTo.address);
    // Ship-to: the shipping address as it is.
    shipTo.shown = kind.shipTo;
    // The shown flag, set just above, keeps the composer from measuring the unfilled block.
    if (!kind.shipTo)
        return;
    if (titles)
        invoiceOptions.GetOptionText("ShippingAddressTitle", shipTo.title);
    document.GetString("ShippingAddress", "", shipTo.address);
}

void LSalesDocumentGetPageFooterLabel(const LSalesDocumentKind& kind, const char* key,
                                      char* label) {
    // Order 12 gives "注文番号12の"; the credit note's empty format ignores the key and leaves an empty
    // label.
    tplsnprintf(label, kLFixedBufferSize, kind.pageFooterLabelFormat, key);
}

// Each line pairs with an extern template declaration in the header, which stops including files
// from instantiating it themselves; a declaration without its line here fails to link.
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LOrderPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LOrderPrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LOrderPrinterData&);
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LQuotePrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LQuotePrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LQuotePrinterData&);
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LCreditNotePrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LCreditNotePrinterData&);
template void PrintingFunction<TemplatePrintPreviewSurface>(TemplatePrintPreviewSurface&,
                                                            LCreditNotePrinterData&);

/*
 * Copies the invoice fields a shipping label shows into plain buffers and emits the label's
 * drawing code for PDF and printer surfaces.
 */
#include "app/print/LShippingLabelComposer.h"

bool LShipLabelReadInvoice(LProfile& profile, const char* key, LShipLabelInvoice& out) {
    LInvoice invoice;
    if (!LInvoiceOpen(profile, invoice, key))
        return false;
    invoice.GetString("Customer", "", out.customer);
    if (invoice.GetBool("ShippingAddressRequired", false))
        invoice.GetString("ShippingAddress", "", out.address);
    if (out.address.IsEmpty())
        invoice.GetString("Address", "", out.address);
    invoice.GetString("OrderNumber", "", out.orderNumber);
    return true;
}

// The header declares both extern, so without these lines users could fail to link.
template void PrintingFunction<LPDFWriter>(LPDFWriter&, LShipLabelPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LShipLabelPrinterData&);

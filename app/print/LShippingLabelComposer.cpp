#include "app/print/LShippingLabelComposer.h"

#include "app/data/LCustomer.h"
#include "llib/gen/LFileStore.h"

void LShipLabelGetRecipientHeading(LProfile& profile, const char* customerName, char* heading) {
    char contact[kLFixedBufferSize] = {};
    LCustomer customer;
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers);
    if (customerName[0] && customers.Open(customer, customerName)) {
        customer.GetString("Contact", "", contact);
        if (!contact[0])
            customer.GetString("ContactFirst", "", contact);
    }
    tplsnprintf(heading, kLFixedBufferSize, "%s%s", kLShipLabelRecipientHeading, contact);
}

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

template void PrintingFunction<LPDFWriter>(LPDFWriter&, LShipLabelPrinterData&);
template void PrintingFunction<LPrintSurface>(LPrintSurface&, LShipLabelPrinterData&);

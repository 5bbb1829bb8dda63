#pragma once
// The record writes of recording an invoice that need no window, shared by the editors:
// stock moved once after the invoice was saved, the customer record an invoice writes, the
// numbering counter after a recorded number, and the methods stored for next time.

#include "app/data/LStock.h"

class LInvoice;
class LProfile;
class LRecord;
class LTaxOptions;

// Adds each change to the stock of its item when the item manages its inventory, each
// under the item's lock.
void LItemChangeQuantities(LProfile& profile, const LQVItemQuantityMap& changes);

// "Number" of option record "Invoice" becomes the number that ends the key, plus one.
bool LInvoiceSetNumberAfter(LProfile& profile, const char* key);

// The customer fields an invoice writes ("Customers", keyed by the name).
struct LInvoiceCustomerFields {
    const char* name = "";
    const char* salesPerson = "";
    const char* billTo = "";
    const char* shipTo = "";
    bool sameAsBilling = true;
    int paymentTerms = 2;
    int paymentTermsDays = 0;
    // The editor's record method; 0 leaves LastMethod as it is.
    int recordMethod = 0;
    const char* invoiceKey = "";
};

// Writes the fields into the customer record under its lock: Active for a customer that
// exists, SalesPerson and CustomerCountryCode for a new one, the addresses, terms,
// LastMethod (never changed from 2) and LastInvoice, only when the key names a recorded
// invoice. False when it cannot be written.
bool LCustomerSaveFromInvoice(LProfile& profile, const LInvoiceCustomerFields& fields);

// The customer's LastMethod (and the business's PreferredMethod) a record method leaves:
// 1 print, 2 e-mail, 4 gives 5, 5 gives 4, 10 PDF; 0 for the other methods, which leave
// it as it is.
int LInvoiceStoredMethodOf(int recordMethod);

// The shipping tax named taxName: "ShippingTaxName", and "ShippingTaxRate" as "%s/%s/%d"
// (rates "%.6lf" with a point); a combined tax ("TaxCombined<i>" of the tax of that name
// holding "+") also "ShippingCombinedTaxName" and both its rates.
void LInvoiceWriteShippingTax(const LTaxOptions& taxOptions, LRecord& invoice,
                              const char* taxName);
// "ShippingAddressRequired": "1" when "ShippingAddress" is not empty and differs from
// "Address", else "0".
void LDocumentSetShippingAddressRequired(LRecord& document);

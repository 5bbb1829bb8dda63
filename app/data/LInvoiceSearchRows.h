#pragma once
// The rows that list one customer's invoices on the customer sheet: date, key,
// salesperson and total, one row per invoice of a list. Texts are shown as stored; only a
// total that reads as a whole number of minor units is formatted as money, any other
// total text is shown unchanged.

#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"

#include <string>
#include <vector>

// The invoices of one list of a business ("Invoices" or "InvoicesDrafts").
class LInvoiceList : public LAppDataBaseList<LInvoice> {
public:
    LInvoiceList(const LProfile& profile, const char* listName)
        : LAppDataBaseList<LInvoice>(profile, listName) {}
};

struct LInvoiceSearchRow {
    std::string date;
    std::string key;
    std::string salesPerson;
    std::string total;
};

// Appends a row for every invoice of the list whose "Customer" is the customer ignoring
// case, in the list's order.
void LInvoiceSearchAddRows(const LProfile& profile, const LInvoiceList& list, const char* customer,
                           std::vector<LInvoiceSearchRow>& rows);

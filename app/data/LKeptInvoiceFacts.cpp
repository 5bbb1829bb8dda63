#include "app/data/LKeptInvoiceFacts.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"

namespace {

LInvoiceCustomerFacts FactsOf(LInvoice& invoice) {
    LInvoiceCustomerFacts facts;
    char customer[kLFixedBufferSize];
    invoice.GetString("Customer", "", customer);
    facts.customer = customer;
    LCharsetsLowerCase(customer);
    facts.loweredCustomer = customer;
    facts.total = invoice.GetInt64("Total", 0);
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    facts.dated = date[0] != 0;
    if (facts.dated)
        facts.due = LInvoiceCalculateDueDate(invoice);
    return facts;
}

} // namespace

std::shared_ptr<const LKeptRecords<LInvoiceCustomerFacts>>
LKeptInvoiceCustomerFacts(const LProfile& profile) {
    return LKeptRecordFactsInAnyOrder<LInvoiceCustomerFacts, LInvoice>(
        profile.GetInvoices(), "invoice customers", "", FactsOf);
}

time_t LInvoiceCustomerFactsDue(const LInvoiceCustomerFacts& facts) {
    return facts.dated ? facts.due : LClockGetTime();
}

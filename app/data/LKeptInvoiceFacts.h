#pragma once
// What the customers' totals and the payment windows' invoice lists need of each recorded
// invoice, kept per invoice file (LKeptRecordFacts.h): a customer's invoices are found
// without reading every invoice of the business.

#include "app/data/LKeptRecordFacts.h"

#include <ctime>
#include <memory>
#include <string>

class LProfile;

struct LInvoiceCustomerFacts {
    // "Customer" as read into a field buffer, and lowered as customer keys compare.
    std::string customer;
    std::string loweredCustomer;
    long long total = 0;
    // An invoice without a date falls due whenever it is asked (LInvoiceCalculateDueDate).
    bool dated = false;
    time_t due = 0;
};

std::shared_ptr<const LKeptRecords<LInvoiceCustomerFacts>>
LKeptInvoiceCustomerFacts(const LProfile& profile);

// The invoice's due date as LInvoiceCalculateDueDate answers it now.
time_t LInvoiceCustomerFactsDue(const LInvoiceCustomerFacts& facts);

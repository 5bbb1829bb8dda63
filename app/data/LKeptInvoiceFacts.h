#pragma once
// What the customers' totals and the payment windows' invoice lists need of each recorded
// invoice, kept per invoice file (LKeptRecordFacts.h) and indexed per customer: a
// customer's invoices are found without reading, or looking through, every invoice of the
// business.

#include "app/data/LKeptRecordFacts.h"

#include <ctime>
#include <functional>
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
    // "Date" as stored.
    std::string date;
    // The amount paid the invoice holds; unknown when it is the sum of its allocations.
    bool paidKnown = true;
    long long paid = 0;
};

// The invoice's due date as LInvoiceCalculateDueDate answers it now.
time_t LInvoiceCustomerFactsDue(const LInvoiceCustomerFacts& facts);
// The invoice's amount paid as LInvoice::GetAmountPaid answers it.
long long LInvoiceCustomerFactsPaid(LProfile& profile,
                                    const LKeptRecord<LInvoiceCustomerFacts>& invoice);

// Calls visit with each recorded invoice whose customer is the given key, compared as
// customer keys compare (lowered), in no particular order.
void LKeptForEachInvoiceOfCustomer(
    const LProfile& profile, const char* customer,
    const std::function<void(const LKeptRecord<LInvoiceCustomerFacts>&)>& visit);

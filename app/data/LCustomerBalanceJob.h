#pragma once
// The customer list's recomputation of "Balance" and "OldestDue" for many customers at
// once: one pass over the invoices, payments and credit notes for all of them. Customers
// are matched by their exact name here, unlike the one-customer routines of
// LCustomerBalance.h, and nothing is written before every document was read, so a stop
// leaves the customers as they were.

#include "llib/gen/LProcessInterface.h"

#include <ctime>
#include <string>
#include <vector>

class LProfile;

// One customer of a run.
struct CustomerData {
    static constexpr time_t kNoDue = 0x7FFFFFFFFFFFFFFF;

    time_t tOldestDue = kNoDue;
    long long iAmount = 0;
    // The sum left the 64-bit range: the customer's balance is not written.
    bool bOverflow = false;
};

// Balance = opening balance + invoice totals - payments + refunds - credit notes, and the
// earliest due date of the open dated invoices, for each named customer that exists.
// Stopped (1) only while reading, before any customer is written.
LProcessResult LCustomerCalculateBalanceDueDate(LProcessInterface& process, LProfile& profile,
                                                const std::vector<std::string>& customers);

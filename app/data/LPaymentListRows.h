#pragma once
// The rows of the payment list and the refund list: the records of "Payments" whose
// IsRefund matches the list, filtered by customer and period, with the texts of their
// columns. Nothing here needs a window.

#include "app/data/LListFilter.h"
#include "app/data/LSalesListRows.h"

#include <string>

class LProfile;

inline constexpr const char* kLPaymentListName = "PaymentList";

enum LPaymentListCols : int {
    kLPaymentListColDate = 0,
    kLPaymentListColNumber = 1,
    kLPaymentListColCustomer = 2,
    kLPaymentListColMethod = 3,
    kLPaymentListColAmount = 4,
    kLPaymentListColInvoices = 5,
    kLPaymentListColReference = 6,
    kLPaymentListColCount
};

struct LPaymentListQuery {
    bool refund = false;
    LListFilter filter;
    // Only records of exactly this "Customer"; empty for every customer.
    std::string customer;
};

// In the store's order; each row's amount is "Amount".
LSalesListRows LPaymentListQueryRows(LProfile& profile, const LPaymentListQuery& query);

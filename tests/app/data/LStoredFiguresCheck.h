#pragma once
// The stored figures of a business checked against what the data layer computes from its
// documents: every customer's "Balance" and "OldestDue" and every recorded invoice's
// "AmountPaid".

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LDocuments.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"

#include <gtest/gtest.h>

namespace tallion_test {

inline void ExpectStoredFiguresFromRecords(LProfile& business) {
    LForEachRecord<LCustomer>(
        LFileStoreListBase(business.GetDataStore(), kLListCustomers), [&](LCustomer& customer) {
            long long balance = 0;
            EXPECT_TRUE(LCustomerCalculateBalance(business, customer, false, balance));
            EXPECT_EQ(customer.GetInt64("Balance", 0), balance) << customer.GetPrimaryKey();
            char oldestDue[kLFixedBufferSize], stored[kLFixedBufferSize];
            LCustomerCalculateOldestDueDate(business, customer, oldestDue);
            customer.GetString("OldestDue", "", stored);
            EXPECT_STREQ(stored, oldestDue) << customer.GetPrimaryKey();
            return true;
        });
    LForEachRecord<LInvoice>(business.GetInvoices(), [&](LInvoice& invoice) {
        // A copy without the cache (unbound: nothing is saved) rebuilds the paid amount
        // from the allocations.
        LInvoice rebuilt;
        rebuilt.CopyRecord(invoice);
        rebuilt.SetKeys(invoice.GetPrimaryKey(), "");
        rebuilt.DeleteField("AmountPaid");
        EXPECT_EQ(invoice.GetInt64("AmountPaid", 0), rebuilt.GetAmountPaid(business))
            << invoice.GetPrimaryKey();
        return true;
    });
}

} // namespace tallion_test

/*
 * Turns shares into two comma lists in an operation's record and back, and works out what a share
 * may still be when the operation is finished later. An invoice and its amount belong together
 * only by their position, so both lists are written in one loop and read in step.
 */
#include "app/data/LAllocationShares.h"

#include "app/data/LMoneyArithmetic.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LRecord.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>

namespace {

// Writing and reading share these names; changing one would leave the shares of records already
// stored unread.
constexpr const char* kShareInvoicesField = "ShareInvoices";
constexpr const char* kShareAmountsField = "ShareAmounts";

} // namespace

void LAllocationSharesWrite(LRecord& arguments, const LAllocationShares& shares) {
    LStringLongTemplate<char> invoices, amounts;
    for (const LAllocationShare& share : shares) {
        LCommaSeparatedListAppendDirect(invoices, share.invoice.c_str());
        LCommaSeparatedListAppend(amounts, std::to_string(share.amount).c_str());
    }
    arguments.SetString(kShareInvoicesField, invoices.c_str());
    arguments.SetString(kShareAmountsField, amounts.c_str());
}

LAllocationShares LAllocationSharesRead(const LRecord& arguments) {
    LStringLongTemplate<char> invoices, amounts;
    arguments.GetString(kShareInvoicesField, "", invoices);
    arguments.GetString(kShareAmountsField, "", amounts);
    return LAllocationSharesFromLists(invoices.c_str(), amounts.c_str());
}

LAllocationShares LAllocationSharesFromLists(const char* invoices, const char* amounts) {
    LAllocationShares shares;
    LCommaSeparatedListIteratorTemplate<char> invoice(invoices), amount(amounts);
    // The lists A,B,C and 100,200 give A 100 and B 200; C has no amount and is dropped.
    for (; !invoice.IsFinished() && !amount.IsFinished(); invoice.Next(), amount.Next())
        shares.push_back({invoice.GetItem().c_str(), ttoi64template(amount.GetItem().c_str())});
    return shares;
}

// The first share counts if an invoice is named twice. A result of 0 does not tell a missing
// invoice from a share of 0.
long long LAllocationSharesOf(const LAllocationShares& shares, const char* invoice) {
    for (const LAllocationShare& share : shares)
        if (share.invoice == invoice)
            return share.amount;
    return 0;
}

long long LAllocationShareAsFinished(long long wanted, long long total, long long paid,
                                     long long current) {
    // With a total of 1000, 700 paid and 200 of that from this document, others paid 500 and 500
    // is owed apart: a wanted 600 becomes 500, a wanted 300 stays. If others paid more than the
    // total this is negative, and the result is 0.
    const long long owedApart =
        LMoneySubtractSaturated(total, LMoneySubtractSaturated(paid, current));
    return std::max(0LL, std::min(wanted, owedApart));
}

#pragma once
// The shares of an allocation as an operation's intent keeps them: the invoices a payment or
// credit note is left applying to and the amount on each, decided before the first write, so
// that an operation finished after a kill applies what the user gave it.

#include <string>
#include <vector>

class LRecord;

struct LAllocationShare {
    std::string invoice;
    long long amount = 0;
};
using LAllocationShares = std::vector<LAllocationShare>;

// Into and out of an intent's fields, invoices and amounts side by side.
void LAllocationSharesWrite(LRecord& arguments, const LAllocationShares& shares);
LAllocationShares LAllocationSharesRead(const LRecord& arguments);
// From a document's comma lists of invoices and amounts (the shorter list ends it).
LAllocationShares LAllocationSharesFromLists(const char* invoices, const char* amounts);
// The share's amount, 0 for an invoice the list does not name.
long long LAllocationSharesOf(const LAllocationShares& shares, const char* invoice);

// What a share on the paid side may be when an operation is finished after a kill: at most
// what the invoice owes apart from the document's current share (another payment may have
// paid it since), never below 0.
long long LAllocationShareAsFinished(long long wanted, long long total, long long paid,
                                     long long current);

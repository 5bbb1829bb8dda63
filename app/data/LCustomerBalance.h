#pragma once
// The running figures of a customer record, kept up to date by the operations that record,
// apply and delete documents and payments, and rebuilt from the documents on request:
// "Balance" (minor units owed), "OldestDue" (the due date of the oldest open invoice) and
// "LastInvoice". Customers are keyed by name; documents and payments name them in their
// "Customer" field, which the walks here compare ignoring case.

#include "app/data/LCustomer.h"
#include "llib/gen/LProcessInterface.h"

#include <ctime>
#include <string>
#include <vector>

class LCreditNote;
class LInvoice;
class LProfile;

// Adds delta to the "Balance" of an open customer record and saves it at once. The
// record's pending changes are saved first; the balance then changes in the record file
// under one exclusive lock, so that a change made meanwhile by another process is kept,
// and the record shows the new value. A record that is not open, a customer whose file
// is gone and a balance that would overflow change nothing (false).
bool LCustomerChangeBalance(LProfile& profile, LCustomer& customer, long long delta);
// The same for the customer of that key; false, creating nothing, when there is none.
bool LCustomerChangeBalance(LProfile& profile, const char* customer, long long delta);
// The customer of the document owes its "Total" more, or less for a credit note.
void LInvoiceRecordCustomerBalance(LProfile& profile, const LInvoice& invoice);
void LCreditNoteRecordCustomerBalance(LProfile& profile, LCreditNote& creditNote);

// Whether two customer keys name the same customer: equal ignoring case.
bool LCustomerKeysEqual(const char* key, const char* other);
// Whether the record's "Customer" is that key byte for byte, as the allocation walks
// compare.
bool LRecordIsOfCustomer(const LRecord& record, const char* customer);

// The balance from the documents: invoice totals less payments and credit notes, plus
// refunds when includeRefunds; no opening balance. 0 for a customer record that is not
// open; false when the sum does not fit 64 bits. Nothing is stored.
bool LCustomerCalculateBalance(LProfile& profile, const LCustomer& customer, bool includeRefunds,
                               long long& balance);

// The balance of LCustomerCalculateBalance and the date of LCustomerCalculateOldestDueDate
// of several customers, in one walk of each list instead of one per customer (an import that
// touched many): figures[i] is of keys[i]; fits is false where the balance does not fit.
struct LCustomerFigures {
    long long balance = 0;
    bool fits = true;
    char szOldestDue[kLFixedBufferSize] = {};
};
void LCustomersCalculateFigures(LProfile& profile, const std::vector<std::string>& keys,
                                bool includeRefunds, std::vector<LCustomerFigures>& figures);

// What the customer's refunds paid back beyond what its credit notes booked on the refunded
// invoices, customers compared byte for byte: credit it had and has no more, out of its
// payments' unapplied amounts first, then out of its credit notes', each at most what they
// leave unapplied.
struct LCustomerRefundedCredit {
    long long payments = 0;
    long long creditNotes = 0;
};
LCustomerRefundedCredit LCustomerCalculateRefundedCredit(LProfile& profile, const char* customer);

// Add to total the credit the customer can still use: what its payments (not refunds) have
// not applied, and what its credit notes have not applied, less what its refunds paid back
// of it (LCustomerCalculateRefundedCredit); customers are compared byte for byte here.
// Nothing is added for a customer record that is not open, or a key without record. total
// is not cleared first; sums stop at the ends of the 64-bit range.
void LCustomerCalculateUnallocatedPayments(LProfile& profile, const LCustomer& customer,
                                           long long& total);
void LCustomerCalculateUnallocatedPayments(LProfile& profile, const char* customer,
                                           long long& total);
void LCustomerCalculateUnallocatedCreditNotes(LProfile& profile, const LCustomer& customer,
                                              long long& total);
void LCustomerCalculateUnallocatedCreditNotes(LProfile& profile, const char* customer,
                                              long long& total);

// The earliest due date, "%.4d-%.2d-%.2d", of the customer's unpaid and partly paid
// invoices; empty when there is none. Nothing happens for a null buffer or a customer
// record that is not open.
void LCustomerCalculateOldestDueDate(LProfile& profile, const LCustomer& customer, char* date);
// Stores that date in the customer's "OldestDue"; nothing when the customer has no record.
void LCustomerUpdateOldestDueDate(LProfile& profile, const char* customer);

// The job that recomputes a customer's "OldestDue" after its invoices' paid amounts moved.
struct LCoreDataRetotalCustomerData {
    LProfile* pProfile;
    char szCustomer[kLFixedBufferSize];
};

// Stores the date of LCustomerCalculateOldestDueDate as the customer's "OldestDue": the
// invoices say what is still owed, so credit applied or a payment left unapplied counts as
// it is, whatever the balance. A customer with no record (renamed or deleted meanwhile) gets
// none. Stops between invoices when asked, leaving the date as it was.
LProcessResult Process(LProcessInterface& process, LCoreDataRetotalCustomerData& job);

// The key of the customer's invoice with the latest date (ties go to the greatest key),
// into kLFixedBufferSize bytes; empty when there is none, untouched for a customer record
// that is not open.
void LCustomerFindLastInvoice(LProfile& profile, const LCustomer& customer, char* key);
// Stores it in the customer's "LastInvoice".
void LCustomerUpdateLastInvoice(LProfile& profile, const char* customer);

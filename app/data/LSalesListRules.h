#pragma once
// The order and quote lists' rules over the selected documents: which conversions the
// selection allows, the customer a combined conversion proposes, and deleting.

#include <string>
#include <vector>

class LProfile;

// Every key names a recorded order (drafts do not count) not yet invoiced; the keys are
// checked in order up to the first that fails. No keys: false.
bool LOrderListCanConvert(LProfile& profile, const std::vector<std::string>& keys);

struct LQuoteConversions {
    bool toOrder = false;
    bool toInvoice = false;
};
// From the start given: a draft or a quote that does not open clears both, one already
// ordered or invoiced clears the order, one invoiced clears the invoice too.
LQuoteConversions LQuoteListConversions(LProfile& profile, const std::vector<std::string>& keys,
                                        LQuoteConversions start);

// The documents of a combined conversion, in list order.
struct LListCustomerChoice {
    // The first non-empty customer.
    std::string proposed;
    // The distinct non-empty customers, joined by ",".
    std::string customers;
    // Every key, joined by ",".
    std::string keys;
    // More than one distinct customer.
    bool mixed = false;
};
struct LListKeyAndCustomer {
    std::string key;
    std::string customer;
};
LListCustomerChoice LListCollectCustomers(const std::vector<LListKeyAndCustomer>& rows);

// Deletes the orders; with the inventory link client on, an order not invoiced and not a
// draft first gives its quantities back to the inventory link. True when such a change was
// queued. busy (when given) tells whether an order was left because its claim was not had
// in time.
bool LOrderListDeleteKeys(LProfile& profile, const std::vector<std::string>& keys,
                          bool* busy = nullptr);
// Deletes the quotes; false when one was left because its claim was not had in time.
bool LQuoteListDeleteKeys(LProfile& profile, const std::vector<std::string>& keys);

// Whether a credit note can be applied to invoices: a draft cannot, nor one whose amount
// is applied in full.
enum class LCreditNoteApplyCheck { kDraft, kMissing, kFullyApplied, kCanApply };
LCreditNoteApplyCheck LCreditNoteListCanApply(LProfile& profile, const std::string& key);
// Takes the recorded credit note off every invoice it is applied to; false for a draft or
// a key that names no recorded credit note.
bool LCreditNoteListTakeBack(LProfile& profile, const std::string& key);

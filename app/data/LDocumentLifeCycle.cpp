#include "app/data/LDocumentLifeCycle.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"

#include <cstring>

namespace {

constexpr int kPaymentTermsCashOnDelivery = 1;
constexpr int kPaymentTermsOnAccount = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr const char* kStartOfDay = "00:00:00";

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

// Step 6 of recording.
void DropDraft(LProfile& profile, const LQVDocumentLists& type, LQVItemCollectionRecord& draft,
               bool keepDraft) {
    char key[kLFixedBufferSize];
    utf8strlcpy(key, draft.GetPrimaryKey(), sizeof key);
    draft.Invalidate();
    if (keepDraft)
        return;
    List(profile, type.pszDrafts).Delete(key);
    LQVDecrementDraftNumber(profile, type.type);
}

// Records a draft of an order, quote or credit note; afterSave runs between the save and
// the draft's removal.
bool RecordDraft(LProfile& profile, const LQVDocumentLists& type, LQVItemCollectionRecord& draft,
                 LQVItemCollectionRecord& recorded, char* key, bool keepDraft,
                 void (*afterSave)(LProfile&, LQVItemCollectionRecord&)) {
    if (!LQVCopyToNewRecorded(profile, type.type, draft, recorded, key, nullptr))
        return false;
    if (afterSave)
        afterSave(profile, recorded);
    DropDraft(profile, type, draft, keepDraft);
    return true;
}

// The customer's oldest due date moves back to due when that is earlier.
void NoteOldestDue(LCustomer& customer, time_t due) {
    char oldest[kLFixedBufferSize];
    customer.GetString("OldestDue", "", oldest);
    time_t oldestTime = 0;
    if (oldest[0])
        LDateTime::SetDateTime(oldestTime, oldest, kStartOfDay);
    if (oldest[0] && oldestTime <= due)
        return;
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(due, date);
    customer.SetString("OldestDue", date);
}

void CopyTextField(LRecord& target, const LRecord& source, const char* field) {
    LStringLongTemplate<char> text;
    source.GetString(field, "", text);
    target.SetString(field, text.c_str());
}

// The lines of an order or quote into an invoice; a line's former tax index becomes the
// first rate of that tax.
void CopyLines(LInvoice& invoice, const LQVItemCollectionRecord& source, LProfile& profile) {
    LTaxOptions taxOptions;
    LOptionRecordOpen(profile, taxOptions);
    int count = source.GetItemCount();
    for (int i = 0; i < count; ++i) {
        CopyTextField(invoice, source, LQVItemField(i, "Code"));
        CopyTextField(invoice, source, LQVItemField(i, "Description"));
        invoice.SetFloat(LQVItemField(i, "Qty"), source.GetItemQty(i));
        double rate = 0, rate2 = 0;
        bool compound = false;
        int formerIndex = source.GetItemTaxRate(i, rate, rate2, compound);
        if (formerIndex >= 0) {
            int taxNumber =
                formerIndex != 0 ? formerIndex - 1 : taxOptions.GetOptionInt("DefaultRate");
            taxOptions.GetTaxRate(taxNumber, rate, rate2, compound);
            rate2 = 0;
            compound = false;
        }
        invoice.SetItemTaxRate(i, rate, rate2, compound);
        CopyTextField(invoice, source, LQVItemField(i, "TaxName"));
        invoice.SetInt64(LQVItemField(i, "UnitValue"), source.GetItemUnitValue(i));
        invoice.SetInt(LQVItemField(i, "UnitValueDigits"), source.GetItemUnitValueDigits(i));
        invoice.SetFloat(LQVItemField(i, "Discount"), source.GetItemDiscount(i));
    }
    invoice.SetInt("ItemCount", count);
}

} // namespace

bool LInvoiceRecord(LProfile& profile, char* key, bool keepDraft, const char* wanted,
                    bool noRecurring) {
    // 1. The invoice, and its customer takes its salesperson.
    LInvoice invoice;
    if (!LInvoiceOpen(profile, invoice, key))
        return false;
    LCustomer customer;
    char customerKey[kLFixedBufferSize];
    invoice.GetString("Customer", "", customerKey);
    bool hasCustomer = customerKey[0] && List(profile, kLListCustomers).Open(customer, customerKey);
    if (hasCustomer)
        CopyTextField(customer, invoice, "SalesPerson");
    // 2. A draft is recorded.
    if (profile.GetInvoicesDrafts().TestRecordExists(key)) {
        LInvoice recorded;
        if (!LQVCopyToNewRecorded(profile, kLQVDocumentInvoice, invoice, recorded, key, wanted))
            return false;
        LInvoiceRecordCustomerBalance(profile, recorded);
        DropDraft(profile, LQVGetDocumentLists(kLQVDocumentInvoice), invoice, keepDraft);
        if (hasCustomer) {
            NoteOldestDue(customer, LInvoiceCalculateDueDate(recorded));
            customer.SetString("LastInvoice", key);
        }
        return true;
    }
    // 3. A template generates an invoice.
    return !noRecurring && profile.GetInvoicesRecurring().TestRecordExists(key) &&
           LRecurringRecord(profile, invoice, key);
}

bool LOrderRecord(LProfile& profile, char* key, bool keepDraft, bool noRecurring) {
    LOrder order, recorded;
    if (!LOrderOpen(profile, order, key))
        return false;
    if (profile.GetOrdersDrafts().TestRecordExists(key))
        return RecordDraft(profile, LQVGetDocumentLists(kLQVDocumentOrder), order, recorded, key,
                           keepDraft, nullptr);
    return !noRecurring && profile.GetOrdersRecurring().TestRecordExists(key) &&
           LRecurringOrderRecord(profile, order, key);
}

bool LQuoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LQuote quote, recorded;
    return LQuoteOpen(profile, quote, key) && profile.GetQuotesDrafts().TestRecordExists(key) &&
           RecordDraft(profile, LQVGetDocumentLists(kLQVDocumentQuote), quote, recorded, key,
                       keepDraft, nullptr);
}

bool LCreditNoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LCreditNote creditNote, recorded;
    auto moveBalance = [](LProfile& business, LQVItemCollectionRecord& document) {
        LCreditNoteRecordCustomerBalance(business, static_cast<LCreditNote&>(document));
    };
    return LCreditNoteOpen(profile, creditNote, key) &&
           profile.GetCreditNotesDrafts().TestRecordExists(key) &&
           RecordDraft(profile, LQVGetDocumentLists(kLQVDocumentCreditNote), creditNote, recorded,
                       key, keepDraft, moveBalance);
}

void LInvoiceDelete(LProfile& profile, const char* key) {
    // 1. A draft.
    const LFileStoreListBase& drafts = profile.GetInvoicesDrafts();
    LInvoice draft;
    if (drafts.Open(draft, key)) {
        LInvoiceResetQuoteOrderStatus(profile, draft, false);
        draft.Invalidate();
        drafts.Delete(key);
    }
    // 2. A template.
    if (profile.GetInvoicesRecurring().TestRecordExists(key))
        profile.GetInvoicesRecurring().Delete(key);
    // 3. A recorded invoice, with everything it changed.
    const LFileStoreListBase& recorded = profile.GetInvoices();
    LInvoice invoice;
    if (recorded.Open(invoice, key)) {
        char customer[kLFixedBufferSize];
        invoice.GetString("Customer", "", customer);
        long long reduction;
        if (LMoneyNegate(invoice.GetInt64("Total", 0), reduction))
            LCustomerChangeBalance(profile, customer, reduction);
        LInvoiceResetQuoteOrderStatus(profile, invoice, true);
        LInvoiceUnapplyAllCreditNotes(profile, invoice);
        LInvoiceUnapplyAllPayments(profile, invoice);
        LInvoiceUnapplyAllRefunds(profile, invoice);
        invoice.Invalidate();
        recorded.Delete(key);
        LCustomerUpdateOldestDueDate(profile, customer);
        LCustomerUpdateLastInvoice(profile, customer);
    }
    // 4. A preview.
    profile.GetInvoiceTempStorage().Delete(key);
}

void LQVDeleteInvoice(const char* key, LProfile& profile) {
    LInvoice invoice;
    if (!LInvoiceOpen(profile, invoice, key))
        return;
    LStringLongTemplate<char> payments;
    LInvoiceGetPaymentRef(profile, invoice, payments);
    invoice.Invalidate();
    LInvoiceDelete(profile, key);
    LFileStoreListBase list = List(profile, kLListPayments);
    for (LCommaSeparatedListIteratorTemplate<char> it(payments); !it.IsFinished(); it.Next()) {
        LPayment payment;
        if (list.Open(payment, it.GetItem().c_str()))
            LPaymentApply(payment, profile);
    }
}

void LOrderDelete(LProfile& profile, const char* key) {
    LOrderResetInvoiceOrder(profile, key);
    const LFileStoreListBase& drafts = profile.GetOrdersDrafts();
    LOrder draft;
    if (drafts.Open(draft, key)) {
        LOrderResetQuoteStatus(profile, draft, false);
        draft.Invalidate();
        drafts.Delete(key);
    }
    if (profile.GetOrdersRecurring().TestRecordExists(key))
        profile.GetOrdersRecurring().Delete(key);
    const LFileStoreListBase& recorded = profile.GetOrders();
    LOrder order;
    if (recorded.Open(order, key)) {
        LOrderResetQuoteStatus(profile, order, true);
        order.Invalidate();
        recorded.Delete(key);
    }
    profile.GetOrderTempStorage().Delete(key);
}

void LQuoteDelete(LProfile& profile, const char* key) {
    LQuoteResetInvoiceInvoiceOrder(profile, key);
    if (profile.GetQuotesDrafts().TestRecordExists(key))
        profile.GetQuotesDrafts().Delete(key);
    if (profile.GetQuotes().TestRecordExists(key))
        profile.GetQuotes().Delete(key);
    profile.GetQuoteTempStorage().Delete(key);
}

void LCreditNoteDelete(LProfile& profile, const char* key) {
    if (profile.GetCreditNotesDrafts().TestRecordExists(key))
        profile.GetCreditNotesDrafts().Delete(key);
    const LFileStoreListBase& recorded = profile.GetCreditNotes();
    LCreditNote creditNote;
    if (recorded.Open(creditNote, key)) {
        LCoreDataCreditNoteApply(profile, creditNote, -1);
        creditNote.Flush();
        LCreditNoteUnapply(creditNote, profile);
        creditNote.Invalidate();
        recorded.Delete(key);
    }
    profile.GetCreditNoteTempStorage().Delete(key);
}

void LInvoiceResetQuoteOrderStatus(LProfile& profile, LInvoice& invoice, bool recorded) {
    char orderKey[kLFixedBufferSize], quoteKey[kLFixedBufferSize];
    invoice.GetString("OrderNumber", "", orderKey);
    invoice.GetString("QuoteNumber", "", quoteKey);
    if (recorded)
        LInvoiceChangeQuantity(profile, invoice, 1);
    LOrder order;
    if (orderKey[0] && LOrderOpen(profile, order, orderKey)) {
        if (recorded)
            LOrderChangeQuantity(profile, order, -1);
        order.SetInt("Status", kLOrderStatusOpen);
    }
    LQuote quote;
    if (quoteKey[0] && LQuoteOpen(profile, quote, quoteKey))
        quote.SetInt("Status", orderKey[0] ? kLQuoteStatusOrdered : kLQuoteStatusOpen);
}

void LOrderResetQuoteStatus(LProfile& profile, LOrder& order, bool recorded) {
    if (order.GetInt("Status", kLOrderStatusOpen) != kLOrderStatusInvoiced && recorded)
        LOrderChangeQuantity(profile, order, 1);
    char quoteKey[kLFixedBufferSize];
    order.GetString("QuoteNumber", "", quoteKey);
    if (!quoteKey[0])
        return;
    int orders = 0;
    for (const LFileStoreListBase* list : {&profile.GetOrdersDrafts(), &profile.GetOrders()}) {
        LForEachRecord<LRecord>(*list, [&](LRecord& other) {
            char value[kLFixedBufferSize];
            other.GetString("QuoteNumber", "", value);
            orders += strcmp(value, quoteKey) == 0 ? 1 : 0;
            return true;
        });
    }
    LQuote quote;
    if (orders == 1 && LQuoteOpen(profile, quote, quoteKey))
        quote.SetInt("Status", kLQuoteStatusOpen);
}

void LOrderResetInvoiceOrder(LProfile& profile, const char* key) {
    if (key[0])
        LChangeFieldOfEach(List(profile, kLListInvoices), "OrderNumber", key, "");
}

void LQuoteResetInvoiceInvoiceOrder(LProfile& profile, const char* key) {
    if (!key[0])
        return;
    LChangeFieldOfEach(List(profile, kLListInvoices), "QuoteNumber", key, "");
    LChangeFieldOfEach(List(profile, kLListOrders), "QuoteNumber", key, "");
}

bool LInvoice::LoadFromDraft(LProfile& profile, const char* key) {
    LInvoice draft;
    if (!profile.GetInvoicesDrafts().Open(draft, key))
        return false;
    CopyRecord(draft);
    return true;
}

bool LInvoice::LoadFromOrder(LProfile& profile, const char* key) {
    LOrder order;
    if (!profile.GetOrders().Open(order, key))
        return false;
    CopyTextField(*this, order, "Customer");
    CopyTextField(*this, order, "Date");
    int terms = order.GetInt("PaymentTerms", kPaymentTermsOnAccount);
    bool knownTerms = terms == 0 || terms == kPaymentTermsCashOnDelivery;
    SetInt("PaymentTerms", knownTerms ? terms : kPaymentTermsOnAccount);
    SetInt("PaymentTermsDays", order.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays));
    SetInt("TaxRate", order.GetInt("TaxRate", 0));
    for (const char* field : {"SalesPerson", "Address", "ShippingAddress", "CustomerPO", "ShipBy",
                              "TrackingRef", "Notes", "NotesIternal"})
        CopyTextField(*this, order, field);
    CopyLines(*this, order, profile);
    SetString("OrderNumber", key);
    CopyTextField(*this, order, "QuoteNumber");
    return true;
}

bool LInvoice::LoadFromQuote(LProfile& profile, const char* key) {
    LQuote quote;
    if (!profile.GetQuotes().Open(quote, key))
        return false;
    CopyTextField(*this, quote, "Customer");
    SetInt("TaxRate", quote.GetInt("TaxRate", 0));
    for (const char* field : {"SalesPerson", "Address", "ShippingAddress", "Notes", "NotesIternal"})
        CopyTextField(*this, quote, field);
    SetInt("PaymentTerms", kPaymentTermsOnAccount);
    SetInt("PaymentTermsDays", kDefaultPaymentTermsDays);
    CopyLines(*this, quote, profile);
    SetString("QuoteNumber", key);
    return true;
}

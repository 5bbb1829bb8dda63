#include "app/data/LDocumentLifeCycle.h"

#include "app/data/LCustomerBalance.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LMoneyArithmetic.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/data/LSortedInvoiceList.h"
#include "app/data/LStock.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <climits>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* kDraftNumberField = "DraftNumber";
constexpr const char* kNumberField = "Number";
constexpr const char* kDraftKeyPrefix = "DFT";
// Document numbers never read like draft or recurring keys: such a prefix gets "-".
constexpr const char* kReservedPrefixes[] = {"DFT", "RCR"};
constexpr const char* kReservedPrefixSeparator = "-";
constexpr const char* kSyncSection = "Sync";
constexpr const char* kSyncDevicePrefixKey = "SyncDevicePrefix";

constexpr int kPaymentTermsCashOnDelivery = 1;
constexpr int kPaymentTermsOnAccount = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr const char* kDueTime = "01:00:00";
constexpr const char* kStartOfDay = "00:00:00";
constexpr time_t kSecondsPerDay = 86400;

// The lists and option record of one document type.
struct DocumentType {
    LQVDocumentType type;
    const char* pszRecorded;
    const char* pszRecurring; // null: the type has no templates
    const char* pszDrafts;
    const char* pszOptionRecord;
    LQVTempRecordStorage& (LProfile::*previews)();
};

constexpr DocumentType kInvoiceType = {kLQVDocumentInvoice,     kLListInvoices,
                                       kLListInvoicesRecurring, kLListInvoicesDrafts,
                                       kLInvoiceOptionsRecord,  &LProfile::GetInvoiceTempStorage};
constexpr DocumentType kOrderType = {kLQVDocumentOrder,     kLListOrders,
                                     kLListOrdersRecurring, kLListOrdersDrafts,
                                     kLOrderOptionsRecord,  &LProfile::GetOrderTempStorage};
constexpr DocumentType kQuoteType = {
    kLQVDocumentQuote,  kLListQuotes,         nullptr,
    kLListQuotesDrafts, kLQuoteOptionsRecord, &LProfile::GetQuoteTempStorage};
constexpr DocumentType kCreditNoteType = {
    kLQVDocumentCreditNote,  kLListCreditNotes,         nullptr,
    kLListCreditNotesDrafts, kLCreditNoteOptionsRecord, &LProfile::GetCreditNoteTempStorage};
constexpr const DocumentType* kDocumentTypes[] = {&kInvoiceType, &kOrderType, &kQuoteType,
                                                  &kCreditNoteType};

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

LQVTempRecordStorage& Previews(LProfile& profile, const DocumentType& type) {
    return (profile.*type.previews)();
}

// Takes the counter's value and stores it + 1, under the option record's lock, so that no
// other thread or process takes the same value.
bool TakeNumber(const LProfile& profile, const char* optionRecord, const char* field, int& number) {
    bool taken = false;
    bool written = List(profile, kLListMisc).Update(optionRecord, [&](LRecord& record) {
        number = LOptionGetInt(record, optionRecord, field);
        taken = number < INT_MAX;
        if (taken)
            record.SetInt(field, number + 1);
        return taken;
    });
    return written && taken;
}

// "%s%d" of prefix and number; false when it does not fit a key.
bool FormatKey(char* key, const char* prefix, int number) {
    char text[2 * kLFixedBufferSize];
    size_t length = tplsnprintf(text, sizeof text, "%s%d", prefix, number);
    if (length >= kLFixedBufferSize)
        return false;
    memcpy(key, text, length + 1);
    return true;
}

// A wanted key that is the next number takes that number.
void AdvanceWhenNext(const LProfile& profile, const char* optionRecord, const char* prefix,
                     const char* wanted) {
    List(profile, kLListMisc).Update(optionRecord, [&](LRecord& record) {
        int number = LOptionGetInt(record, optionRecord, kNumberField);
        char key[kLFixedBufferSize];
        if (number == INT_MAX || !FormatKey(key, prefix, number) || strcmp(key, wanted) != 0)
            return false;
        record.SetInt(kNumberField, number + 1);
        return true;
    });
}

bool CreateDraft(LProfile& profile, LQVItemCollectionRecord& document, const DocumentType& type) {
    return LQVCreateUnderNextNumber(profile, document, List(profile, type.pszDrafts),
                                    type.pszOptionRecord, kDraftNumberField, kDraftKeyPrefix);
}

bool CreateTemp(LProfile& profile, LQVItemCollectionRecord& document, const DocumentType& type) {
    LQVTempRecordStorage& previews = Previews(profile, type);
    for (;;) {
        char key[kLFixedBufferSize];
        if (!LQVTakeKey(profile, type.pszOptionRecord, kDraftNumberField, kDraftKeyPrefix, key))
            return false;
        if (!previews.FindRecord(key))
            return previews.CreateNewRecord(document, key);
    }
}

bool CreateRecorded(LProfile& profile, LQVItemCollectionRecord& document, const DocumentType& type,
                    const char* wanted) {
    // 1. and 2. The prefix.
    char prefix[kLFixedBufferSize];
    LQVGetNumberPrefix(profile, type.pszOptionRecord, prefix);
    LFileStoreListBase list = List(profile, type.pszRecorded);
    // 3. A wanted key.
    if (wanted && wanted[0] && !list.TestRecordExists(wanted)) {
        AdvanceWhenNext(profile, type.pszOptionRecord, prefix, wanted);
        list.CreateNewRecordExclusive(document, wanted);
        return true;
    }
    // 4. and 5. The next free number.
    return LQVCreateUnderNextNumber(profile, document, list, type.pszOptionRecord, kNumberField,
                                    prefix);
}

bool OpenDocument(LProfile& profile, LQVItemCollectionRecord& document, const DocumentType& type,
                  const char* key) {
    document.Invalidate();
    if (!key[0])
        return false;
    for (const char* list : {type.pszRecorded, type.pszRecurring, type.pszDrafts})
        if (list && List(profile, list).Open(document, key))
            return true;
    return Previews(profile, type).Open(document, key);
}

// Copies the draft into a new recorded document and saves it; key becomes its key. When
// the copy cannot be saved nothing is written and key is left as it was.
bool CopyDraftToRecorded(LProfile& profile, const DocumentType& type,
                         const LQVItemCollectionRecord& draft, LQVItemCollectionRecord& recorded,
                         char* key, const char* wanted) {
    // 1. to 4.; a number that another process took meanwhile is given up for the next.
    LFileStoreListBase list = List(profile, type.pszRecorded);
    for (const char* want = wanted;; want = nullptr) {
        if (!CreateRecorded(profile, recorded, type, want))
            return false;
        recorded.CopyRecord(draft);
        LFileStoreSaveResult result = list.Save(recorded, true);
        if (result == kLFileStoreSaved) {
            recorded.ClearUnsavedChanges();
            utf8strlcpy(key, recorded.GetPrimaryKey(), kLFixedBufferSize);
            return true;
        }
        recorded.ClearUnsavedChanges();
        recorded.Invalidate();
        if (result != kLFileStoreKeyTaken)
            return false;
    }
}

// Step 6 of recording.
void DropDraft(LProfile& profile, const DocumentType& type, LQVItemCollectionRecord& draft,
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
bool RecordDraft(LProfile& profile, const DocumentType& type, LQVItemCollectionRecord& draft,
                 LQVItemCollectionRecord& recorded, char* key, bool keepDraft,
                 void (*afterSave)(LProfile&, LQVItemCollectionRecord&)) {
    if (!CopyDraftToRecorded(profile, type, draft, recorded, key, nullptr))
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

template <class Document>
void SetStatusOfEach(LProfile& profile, const char* keys, int status,
                     bool (*open)(LProfile&, Document&, const char*)) {
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        Document document;
        if (open(profile, document, it.GetItem().c_str()))
            document.SetInt("Status", status);
    }
}

} // namespace

bool LQVTakeKey(const LProfile& profile, const char* optionRecord, const char* field,
                const char* prefix, char* key) {
    int number;
    return TakeNumber(profile, optionRecord, field, number) && FormatKey(key, prefix, number);
}

void LQVGetNumberPrefix(const LProfile& profile, const char* optionRecord, char* prefix) {
    if (IsSyncToCloudActive()) {
        LUserSettingGetString(kSyncSection, kSyncDevicePrefixKey, "", prefix);
    } else {
        LRecord options;
        LOptionRecordOpen(profile, options, optionRecord);
        LOptionGetText(options, optionRecord, "NumberPrefix", prefix);
    }
    for (const char* reserved : kReservedPrefixes)
        if (strcasecmp(prefix, reserved) == 0)
            strcat(prefix, kReservedPrefixSeparator);
}

bool LQVCreateUnderNextNumber(const LProfile& profile, LQVItemCollectionRecord& document,
                              const LFileStoreListBase& list, const char* optionRecord,
                              const char* field, const char* prefix) {
    for (;;) {
        char key[kLFixedBufferSize];
        if (!LQVTakeKey(profile, optionRecord, field, prefix, key))
            return false;
        if (list.TestRecordExists(key))
            continue;
        list.CreateNewRecordExclusive(document, key);
        return true;
    }
}

bool LInvoiceCopyToNewRecorded(LProfile& profile, const LInvoice& source, LInvoice& recorded,
                               char* key) {
    return CopyDraftToRecorded(profile, kInvoiceType, source, recorded, key, nullptr);
}

bool LOrderCopyToNewRecorded(LProfile& profile, const LOrder& source, LOrder& recorded, char* key) {
    return CopyDraftToRecorded(profile, kOrderType, source, recorded, key, nullptr);
}

bool LInvoiceCreateDraft(LProfile& profile, LInvoice& invoice) {
    return CreateDraft(profile, invoice, kInvoiceType);
}

bool LOrderCreateDraft(LProfile& profile, LOrder& order) {
    return CreateDraft(profile, order, kOrderType);
}

bool LQuoteCreateDraft(LProfile& profile, LQuote& quote) {
    return CreateDraft(profile, quote, kQuoteType);
}

bool LCreditNoteCreateDraft(LProfile& profile, LCreditNote& creditNote) {
    return CreateDraft(profile, creditNote, kCreditNoteType);
}

void LQVDecrementDraftNumber(LProfile& profile, int type) {
    if (type < kLQVDocumentInvoice || type > kLQVDocumentCreditNote)
        return;
    const char* optionRecord = kDocumentTypes[type]->pszOptionRecord;
    List(profile, kLListMisc).Update(optionRecord, [optionRecord](LRecord& record) {
        int number = LOptionGetInt(record, optionRecord, kDraftNumberField);
        if (number == INT_MIN)
            return false;
        record.SetInt(kDraftNumberField, number - 1);
        return true;
    });
}

bool LInvoiceCreateTemp(LProfile& profile, LInvoice& invoice) {
    return CreateTemp(profile, invoice, kInvoiceType);
}

bool LOrderCreateTemp(LProfile& profile, LOrder& order) {
    return CreateTemp(profile, order, kOrderType);
}

bool LQuoteCreateTemp(LProfile& profile, LQuote& quote) {
    return CreateTemp(profile, quote, kQuoteType);
}

bool LCreditNoteCreateTemp(LProfile& profile, LCreditNote& creditNote) {
    return CreateTemp(profile, creditNote, kCreditNoteType);
}

bool LInvoiceCreateRecorded(LProfile& profile, LInvoice& invoice, const char* wanted) {
    return CreateRecorded(profile, invoice, kInvoiceType, wanted);
}

bool LOrderCreateRecorded(LProfile& profile, LOrder& order) {
    return CreateRecorded(profile, order, kOrderType, nullptr);
}

bool LQuoteCreateRecorded(LProfile& profile, LQuote& quote) {
    return CreateRecorded(profile, quote, kQuoteType, nullptr);
}

bool LCreditNoteCreateRecorded(LProfile& profile, LCreditNote& creditNote) {
    return CreateRecorded(profile, creditNote, kCreditNoteType, nullptr);
}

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
        if (!CopyDraftToRecorded(profile, kInvoiceType, invoice, recorded, key, wanted))
            return false;
        LInvoiceRecordCustomerBalance(profile, recorded);
        DropDraft(profile, kInvoiceType, invoice, keepDraft);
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
        return RecordDraft(profile, kOrderType, order, recorded, key, keepDraft, nullptr);
    return !noRecurring && profile.GetOrdersRecurring().TestRecordExists(key) &&
           LRecurringOrderRecord(profile, order, key);
}

bool LQuoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LQuote quote, recorded;
    return LQuoteOpen(profile, quote, key) && profile.GetQuotesDrafts().TestRecordExists(key) &&
           RecordDraft(profile, kQuoteType, quote, recorded, key, keepDraft, nullptr);
}

bool LCreditNoteRecord(LProfile& profile, char* key, bool keepDraft) {
    LCreditNote creditNote, recorded;
    auto moveBalance = [](LProfile& business, LQVItemCollectionRecord& document) {
        LCreditNoteRecordCustomerBalance(business, static_cast<LCreditNote&>(document));
    };
    return LCreditNoteOpen(profile, creditNote, key) &&
           profile.GetCreditNotesDrafts().TestRecordExists(key) &&
           RecordDraft(profile, kCreditNoteType, creditNote, recorded, key, keepDraft, moveBalance);
}

bool LInvoiceOpen(LProfile& profile, LInvoice& invoice, const char* key) {
    return OpenDocument(profile, invoice, kInvoiceType, key);
}

bool LOrderOpen(LProfile& profile, LOrder& order, const char* key) {
    return OpenDocument(profile, order, kOrderType, key);
}

bool LQuoteOpen(LProfile& profile, LQuote& quote, const char* key) {
    return OpenDocument(profile, quote, kQuoteType, key);
}

bool LCreditNoteOpen(LProfile& profile, LCreditNote& creditNote, const char* key) {
    return OpenDocument(profile, creditNote, kCreditNoteType, key);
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

int LInvoiceGetStatus(LInvoice& invoice, LProfile& profile) {
    long long total = invoice.GetInt64("Total", 0);
    long long paid = invoice.GetAmountPaid(profile);
    if (total == 0)
        return kLInvoiceStatusZeroTotal;
    if (paid == 0)
        return kLInvoiceStatusUnpaid;
    return paid < total ? kLInvoiceStatusPartlyPaid : kLInvoiceStatusPaid;
}

void LQuoteSetStatus(LProfile& profile, const char* keys, int status) {
    SetStatusOfEach<LQuote>(profile, keys, status, LQuoteOpen);
}

void LOrderSetStatus(LProfile& profile, const char* keys, int status) {
    SetStatusOfEach<LOrder>(profile, keys, status, LOrderOpen);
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

time_t LInvoiceCalculateDueDate(const LInvoice& invoice) {
    // Terms are compared unsigned: negative ones count as on account.
    unsigned terms = static_cast<unsigned>(invoice.GetInt("PaymentTerms", kPaymentTermsOnAccount));
    long long days = terms >= kPaymentTermsOnAccount
                         ? invoice.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays)
                         : 0;
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    if (!date[0])
        return LClockGetTime();
    time_t due = 0;
    LDateTime::SetDateTime(due, date, kDueTime);
    return due + static_cast<time_t>(days * kSecondsPerDay);
}

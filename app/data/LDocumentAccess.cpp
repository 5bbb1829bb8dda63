/*
 * Hands out keys for sales documents and binds document views to their records, with one table row
 * per document type behind thin public wrappers. A new draft or recorded key comes from a counter
 * raised under the option record's lock and is then claimed by creating the record exclusively; if
 * another writer claimed it first, the helper goes back for a further number. Numbers passed over
 * in this way are not given back, so gaps can occur. Previews leave the counters alone and search
 * downwards from 0. Opening tries the recorded, recurring and draft lists before the previews.
 */
#include "app/data/LDocumentAccess.h"

#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVDraftOwner.h"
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
// Bounds the search for a preview key to "DFT0" down to "DFT-999".
constexpr int kSampleKeyTries = 1000;
// Draft and template keys start here; 0 and below are the previews'.
constexpr int kFirstCounterNumber = 1;
// Document numbers never read like draft or recurring keys: such a prefix gets "-".
constexpr const char* kReservedPrefixes[] = {"DFT", "RCR"};
constexpr const char* kReservedPrefixSeparator = "-";
constexpr const char* kSyncSection = "Sync";
constexpr const char* kSyncDevicePrefixKey = "SyncDevicePrefix";

constexpr int kPaymentTermsOnAccount = 2;
constexpr int kDefaultPaymentTermsDays = 30;
constexpr const char* kDueTime = "01:00:00";
constexpr time_t kSecondsPerDay = 86400;

constexpr LQVDocumentLists kInvoiceType = {
    kLQVDocumentInvoice,  kLListInvoices,         kLListInvoicesRecurring,
    kLListInvoicesDrafts, kLInvoiceOptionsRecord, &LProfile::GetInvoiceTempStorage};
constexpr LQVDocumentLists kOrderType = {kLQVDocumentOrder,     kLListOrders,
                                         kLListOrdersRecurring, kLListOrdersDrafts,
                                         kLOrderOptionsRecord,  &LProfile::GetOrderTempStorage};
// A null recurring list marks a type without templates, so loops over the three lists must test
// for null before using a name.
constexpr LQVDocumentLists kQuoteType = {
    kLQVDocumentQuote,  kLListQuotes,         nullptr,
    kLListQuotesDrafts, kLQuoteOptionsRecord, &LProfile::GetQuoteTempStorage};
constexpr LQVDocumentLists kCreditNoteType = {
    kLQVDocumentCreditNote,  kLListCreditNotes,         nullptr,
    kLListCreditNotesDrafts, kLCreditNoteOptionsRecord, &LProfile::GetCreditNoteTempStorage};
// Indexed directly by LQVDocumentType, so the order must follow the enum's values: invoice 0,
// order 1, quote 2, credit note 3. A new type needs its row at the matching position.
constexpr const LQVDocumentLists* kDocumentTypes[] = {&kInvoiceType, &kOrderType, &kQuoteType,
                                                      &kCreditNoteType};

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

LQVTempRecordStorage& Previews(LProfile& profile, const LQVDocumentLists& type) {
    // The table holds a pointer to the profile's getter, not a store, so the same constant row
    // serves whichever profile is passed in.
    return (profile.*type.previews)();
}

// Takes the counter's value and stores it + 1, under the option record's lock, so that no
// other thread or process takes the same value. With restartBelowOne a value below 1 or at
// the largest number is taken as 1.
bool TakeNumber(const LProfile& profile, const char* optionRecord, const char* field, int& number,
                bool restartBelowOne = false) {
    bool taken = false;
    bool written = List(profile, kLListMisc).Update(optionRecord, [&](LRecord& record) {
        number = LOptionGetInt(record, optionRecord, field);
        // Restarting at the top as well as below 1 keeps a draft counter usable: a stored 0 or
        // INT_MAX hands out 1 and stores 2. Keys still in use from the earlier round are passed
        // over by LQVCreateUnderNextNumber.
        if (restartBelowOne && (number < kFirstCounterNumber || number == INT_MAX))
            number = kFirstCounterNumber;
        // INT_MAX is not handed out, because number + 1 would overflow. The callback then returns
        // false with the record unchanged, and the caller gets no number.
        taken = number < INT_MAX;
        if (taken)
            record.SetInt(field, number + 1);
        return taken;
    });
    // A number counts as taken only when the raised counter was stored as well; otherwise the next
    // caller would read the same value again.
    return written && taken;
}

// "%s%d" of prefix and number; false when it does not fit a key.
bool FormatKey(char* key, const char* prefix, int number) {
    // Twice the key size leaves room for a prefix that fills its own buffer plus the digits, so an
    // overlong key is measured and refused instead of being cut to a different key. The caller's
    // key is not touched in that case.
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
        // The wanted key is compared with the full text the counter would produce. With prefix "A"
        // and Number 7, "A7" moves the counter to 8, while "A9" leaves it at 7; when the counter
        // later reaches 9, TakeRecordedKey finds the record and goes on to 10.
        if (number == INT_MAX || !FormatKey(key, prefix, number) || strcmp(key, wanted) != 0)
            return false;
        record.SetInt(kNumberField, number + 1);
        return true;
    });
}

bool CreateDraft(LProfile& profile, LQVItemCollectionRecord& document,
                 const LQVDocumentLists& type) {
    // The final true asks for the owner lock and also lets the counter restart at 1, as drafts
    // must stay above the previews' keys.
    return LQVCreateUnderNextNumber(profile, document, List(profile, type.pszDrafts),
                                    type.pszOptionRecord, kDraftNumberField, kDraftKeyPrefix, true);
}

bool FindSampleKey(LProfile& profile, const LQVDocumentLists& type, char* key) {
    // Counting down from 0 keeps clear of draft keys, whose counter hands out 1 and above. The
    // second key tried is "DFT-1", since the minus sign comes from the number itself.
    for (int n = 0; n > -kSampleKeyTries; --n) {
        if (!FormatKey(key, kDraftKeyPrefix, n))
            return false;
        bool taken = Previews(profile, type).FindRecord(key) != nullptr;
        // Once the key is known to be taken, the remaining lists are not looked at.
        for (const char* list : {type.pszRecorded, type.pszRecurring, type.pszDrafts})
            taken = taken || (list && List(profile, list).TestRecordExists(key));
        if (!taken)
            return true;
    }
    return false;
}

bool CreateTemp(LProfile& profile, LQVItemCollectionRecord& document,
                const LQVDocumentLists& type) {
    char key[kLFixedBufferSize];
    return FindSampleKey(profile, type, key) &&
           Previews(profile, type).CreateNewRecord(document, key);
}

// Of the document number: the wanted key when no record holds it, else the next
// free number. No file is made.
bool TakeRecordedKey(LProfile& profile, const LQVDocumentLists& type, const char* wanted,
                     char* key) {
    // The prefix.
    char prefix[kLFixedBufferSize];
    LQVGetNumberPrefix(profile, type.pszOptionRecord, prefix);
    LFileStoreListBase list = List(profile, type.pszRecorded);
    // A wanted key.
    if (wanted && wanted[0] && !list.TestRecordExists(wanted)) {
        AdvanceWhenNext(profile, type.pszOptionRecord, prefix, wanted);
        utf8strlcpy(key, wanted, kLFixedBufferSize);
        return true;
    }
    // The next free number.
    do {
        // Each round stores a raised counter, so the loop moves past existing records and ends at
        // a free key or when the counter can give no more.
        if (!LQVTakeKey(profile, type.pszOptionRecord, kNumberField, prefix, key))
            return false;
    } while (list.TestRecordExists(key));
    return true;
}

// 5., with the key reserved at once: a wanted key that another writer took meanwhile gives
// the next free number.
bool CreateRecorded(LProfile& profile, LQVItemCollectionRecord& document,
                    const LQVDocumentLists& type, const char* wanted) {
    LFileStoreListBase list = List(profile, type.pszRecorded);
    // The wish holds for the first round only. Later rounds pass null and so take a fresh number
    // from the counter instead of trying the lost key again.
    for (const char* want = wanted;; want = nullptr) {
        char key[kLFixedBufferSize];
        if (!TakeRecordedKey(profile, type, want, key))
            return false;
        LFileStoreSaveResult result = list.CreateNewRecordReserved(document, key);
        // Only a key taken by someone else is worth another round; a different failure would not
        // be cured by a new number and ends the attempt.
        if (result != kLFileStoreKeyTaken)
            return result == kLFileStoreSaved;
    }
}

bool OpenDocument(LProfile& profile, LQVItemCollectionRecord& document,
                  const LQVDocumentLists& type, const char* key) {
    // The view is unbound first, so a failed open cannot leave it on the document it showed
    // before.
    document.Invalidate();
    if (!key[0])
        return false;
    // The business's held lists, when open, spare a look at their folders per document.
    for (const char* list : {type.pszRecorded, type.pszRecurring, type.pszDrafts}) {
        if (!list)
            continue;
        const LFileStoreListBase* held = profile.FindHeldList(list);
        // A held list replaces the folder lookup for that name and is not followed by one: when it
        // lacks the key, the search moves on to the next list.
        if (held ? held->Open(document, key) : List(profile, list).Open(document, key))
            return true;
    }
    return Previews(profile, type).Open(document, key);
}

// Copies the draft into a new recorded document and saves it; key becomes its key. When
// the copy cannot be saved nothing is written and key is left as it was.
bool CopyDraftToRecorded(LProfile& profile, const LQVDocumentLists& type,
                         const LQVItemCollectionRecord& draft, LQVItemCollectionRecord& recorded,
                         char* key, const char* wanted) {
    // A number that another process took meanwhile is given up for the next.
    for (const char* want = wanted;; want = nullptr) {
        // The number goes into a local buffer and reaches the caller's key only after the save
        // succeeded.
        char taken[kLFixedBufferSize];
        if (!TakeRecordedKey(profile, type, want, taken))
            return false;
        LFileStoreSaveResult result =
            LQVSaveNewRecorded(profile, type.type, draft, recorded, taken);
        if (result == kLFileStoreSaved) {
            utf8strlcpy(key, taken, kLFixedBufferSize);
            return true;
        }
        if (result != kLFileStoreKeyTaken)
            return false;
    }
}

template <class Document>
void SetStatusOfEach(LProfile& profile, const char* keys, int status,
                     bool (*open)(LProfile&, Document&, const char*)) {
    // The opener is passed in because each document type has its own open function. A key that
    // opens nothing is skipped and the rest of the list still runs.
    for (LCommaSeparatedListIteratorTemplate<char> it(keys); !it.IsFinished(); it.Next()) {
        Document document;
        if (open(profile, document, it.GetItem().c_str()))
            document.SetInt("Status", status);
    }
}

} // namespace

const LQVDocumentLists& LQVGetDocumentLists(LQVDocumentType type) {
    // There is no range check, so type must be one of the four enum values; functions that take a
    // plain int test it before indexing the table.
    return *kDocumentTypes[type];
}

bool LQVTakeKey(const LProfile& profile, const char* optionRecord, const char* field,
                const char* prefix, char* key) {
    int number;
    // Runs without the restart, so a stored value below 1 is used as it stands and INT_MAX yields
    // false. When the key is too long for its buffer the number has already been used up.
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
    // The comparison ignores case and keeps the typed spelling: "rcr" becomes "rcr-", so number 12
    // reads "rcr-12". The separator is appended in place, so the caller's buffer must have room
    // for it.
    for (const char* reserved : kReservedPrefixes)
        if (strcasecmp(prefix, reserved) == 0)
            strcat(prefix, kReservedPrefixSeparator);
}

bool LQVCreateUnderNextNumber(const LProfile& profile, LQVItemCollectionRecord& document,
                              const LFileStoreListBase& list, const char* optionRecord,
                              const char* field, const char* prefix, bool holdAsDraft) {
    for (;;) {
        char key[kLFixedBufferSize];
        int number = 0;
        // A counter of 0 gives number 1, stores 2 and, with the draft prefix, leads to "DFT1".
        if (!TakeNumber(profile, optionRecord, field, number, true) ||
            !FormatKey(key, prefix, number))
            return false;
        // The existence test comes first, so no owner lock is requested for a key already in use.
        // The lock is obtained before the record is created, so a new draft does not appear
        // without its owner.
        if (list.TestRecordExists(key) || (holdAsDraft && !LQVHoldDraft(list, key)))
            continue;
        LFileStoreSaveResult result = list.CreateNewRecordReserved(document, key);
        if (result != kLFileStoreKeyTaken)
            return result == kLFileStoreSaved;
    }
}

bool LQVTakeRecordedKey(LProfile& profile, LQVDocumentType type, const char* wanted, char* key) {
    return TakeRecordedKey(profile, *kDocumentTypes[type], wanted, key);
}

LFileStoreSaveResult LQVSaveNewRecorded(LProfile& profile, LQVDocumentType type,
                                        const LRecord& source, LRecord& recorded, const char* key) {
    LFileStoreListBase list = List(profile, kDocumentTypes[type]->pszRecorded);
    // Binding comes before copying, so that the copied fields land in the new record. The result
    // of the exclusive save then tells whether another writer got the key first.
    list.CreateNewRecordExclusive(recorded, key);
    recorded.CopyRecord(source);
    LFileStoreSaveResult result = list.Save(recorded, true);
    // Pending changes are dropped after a failure too, so the refused copy is not left waiting to
    // be written under a key that may belong to another record. The view is then unbound.
    recorded.ClearUnsavedChanges();
    if (result != kLFileStoreSaved)
        recorded.Invalidate();
    return result;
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

bool LQVCreateDraft(LProfile& profile, LQVItemCollectionRecord& document, LQVDocumentType type) {
    return CreateDraft(profile, document, LQVGetDocumentLists(type));
}

void LQVDecrementDraftNumber(LProfile& profile, int type) {
    // The type arrives as a plain int and becomes an array index, so values outside the enum are
    // ignored here.
    if (type < kLQVDocumentInvoice || type > kLQVDocumentCreditNote)
        return;
    const char* optionRecord = kDocumentTypes[type]->pszOptionRecord;
    List(profile, kLListMisc).Update(optionRecord, [optionRecord](LRecord& record) {
        // The step runs inside Update, so reading and lowering the counter cannot interleave with
        // another writer taking a number.
        return LQVStepDraftNumberBack(record, optionRecord);
    });
}

bool LQVStepDraftNumberBack(LRecord& options, const char* optionRecord) {
    // A counter of 5 becomes 4, 1 stays as it is and reports no change, and -3 is set to 1.
    const int number = LOptionGetInt(options, optionRecord, kDraftNumberField);
    // A counter below 1 is repaired as well.
    const int back = number > kFirstCounterNumber ? number - 1 : kFirstCounterNumber;
    if (back == number)
        return false;
    options.SetInt(kDraftNumberField, back);
    return true;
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

bool LFindSampleKey(LProfile& profile, int type, char* key) {
    // An out-of-range type returns false before the table is indexed, leaving key untouched.
    if (type < kLQVDocumentInvoice || type > kLQVDocumentCreditNote)
        return false;
    return FindSampleKey(profile, *kDocumentTypes[type], key);
}

bool LInvoiceCreateRecorded(LProfile& profile, LInvoice& invoice, const char* wanted) {
    // Only invoices pass a wish on from here; the other three types hand over null and so take the
    // counter's next free number.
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

void LQuoteSetStatus(LProfile& profile, const char* keys, int status) {
    SetStatusOfEach<LQuote>(profile, keys, status, LQuoteOpen);
}

void LOrderSetStatus(LProfile& profile, const char* keys, int status) {
    SetStatusOfEach<LOrder>(profile, keys, status, LOrderOpen);
}

time_t LInvoiceCalculateDueDate(const LInvoice& invoice) {
    // Terms are compared unsigned: negative ones count as on account.
    unsigned terms = static_cast<unsigned>(invoice.GetInt("PaymentTerms", kPaymentTermsOnAccount));
    // Terms 0 and 1 are due on the invoice date itself, whatever PaymentTermsDays holds. The long
    // long keeps the later multiplication by 86400 from overflowing an int.
    long long days = terms >= kPaymentTermsOnAccount
                         ? invoice.GetInt("PaymentTermsDays", kDefaultPaymentTermsDays)
                         : 0;
    char date[kLFixedBufferSize];
    invoice.GetString("Date", "", date);
    if (!date[0])
        return LClockGetTime();
    time_t due = 0;
    LDateTime::SetDateTime(due, date, kDueTime);
    // A Date of 10 January with 30 days gives 9 February. Starting at 01:00 keeps the result on
    // the intended day when the clocks go back an hour in between, as it then falls at 00:00.
    return due + static_cast<time_t>(days * kSecondsPerDay);
}

bool LQVCopyToNewRecorded(LProfile& profile, LQVDocumentType type,
                          const LQVItemCollectionRecord& source, LQVItemCollectionRecord& recorded,
                          char* key, const char* wanted) {
    return CopyDraftToRecorded(profile, *kDocumentTypes[type], source, recorded, key, wanted);
}

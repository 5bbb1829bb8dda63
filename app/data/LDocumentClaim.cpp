/*
 * Serialises changes to stored documents with keyed locks on one file per business. Each claim
 * takes the business key shared and then its own key exclusively, while a business hold takes the
 * business key exclusively and so shuts every claim out. Constructors do the waiting and throw
 * away the outcome, so a caller has to test IsHeld before it reads or writes. A claim set collects
 * keys first, then sorts and locks them in one call. A change that comes from an editor runs
 * Check, its own writes and Advance in that order, as the new revision is what makes versions
 * remembered elsewhere stale.
 */
#include "app/data/LDocumentClaim.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In the business's intents folder (LOperationJournal.h), which every process shares.
constexpr const char* kClaimsFolderName = ".Intents";
constexpr const char* kClaimsFileName = ".Claims.lock";
// The key of the whole business; a document's key is never 0 (LFileKeyLock::KeyOf).
constexpr uint64_t kBusinessKey = 0;

// The claims' lock file of a business folder (the business's own, also while it is staged).
bool ClaimsPath(const char* businessFolder, char* path) {
    char folder[kLFixedBufferSize];
    if (!LFile::MakeFilePathWhole(folder, businessFolder, kClaimsFolderName, ""))
        return false;
    // Another process may have made the folder first, so EEXIST counts as success. Only this last
    // level is made; the business folder must exist already.
    if (mkdir(folder, 0777) != 0 && errno != EEXIST)
        return false;
    return LFile::MakeFilePathWhole(path, folder, kClaimsFileName, "");
}

// A claim waits as a record's lock does: shortly on a thread that someone waits for.
bool ClaimKey(const LBusinessStore& business, const char* scope, const char* key,
              LFileKeyLock& businessShare, LFileKeyLock& lock) {
    char path[kLFixedBufferSize];
    // Both locks below get the whole time-out, so one claim can wait for about twice this value.
    const unsigned timeoutMs = LRecordLockTimeoutMs();
    // When the second lock fails, the business share is still held on return; the constructors
    // that call this release it.
    return ClaimsPath(business.GetDatabaseName(), path) &&
           businessShare.Lock(path, kBusinessKey, LFileKeyLock::kShared, timeoutMs) &&
           lock.Lock(path, LFileKeyLock::KeyOf(scope, key), LFileKeyLock::kExclusive, timeoutMs);
}

// The drafts, templates and recorded documents of a type share their keys' claims: a key
// moves between them (a draft recorded, a template generated) and one deletion removes it
// from all of them.
std::string ClaimScopeOf(const char* list) {
    std::string scope = list;
    // One suffix at most is cut: "InvoicesDrafts" gives "Invoices". A name that is nothing but the
    // suffix stays whole, so a scope never becomes empty here.
    for (const char* suffix : {"Drafts", "Recurring"}) {
        const size_t length = strlen(suffix);
        if (scope.size() > length && scope.compare(scope.size() - length, length, suffix) == 0) {
            scope.resize(scope.size() - length);
            break;
        }
    }
    return scope;
}

// Reads the options through the store, not from an open profile, whose digits may date from before
// another process changed them.
int StoredCurrencyDigits(const LBusinessStore& business) {
    LOptions options;
    LOptionRecordOpen(business, options);
    return LProfileCurrencyDigitsOf(options);
}

} // namespace

long long LDocumentGetRevision(const LRecord& document) {
    return document.GetInt64(kLQVRevisionField, 0);
}

// Changes only the record in hand and takes no lock; the caller keeps other writers out from its
// read to its write.
void LDocumentAdvanceRevision(LRecord& record) {
    record.SetInt64(kLQVRevisionField, LDocumentGetRevision(record) + 1);
}

// The digits are the open profile's, while Check compares with the stored options. A profile that
// is behind the store therefore gives a version that Check answers with kDigitsChanged.
LDocumentVersion LDocumentVersionOf(const LProfile& business, const LRecord& document) {
    return {LDocumentGetRevision(document), business.GetCurrencyProfile().iCurrencyDigits};
}

LDocumentVersion LDocumentVersionOfNew(const LProfile& business) {
    return {0, business.GetCurrencyProfile().iCurrencyDigits};
}

std::string LDocumentVersionText(const LDocumentVersion& version) {
    // The longest text is 20 characters of revision, the dot, 11 of digits and the terminator: 33
    // in all.
    char text[64];
    snprintf(text, sizeof text, "%lld.%d", version.revision, version.currencyDigits);
    return text;
}

bool LDocumentVersionParse(const char* text, LDocumentVersion& version) {
    long long revision = 0;
    int digits = 0, consumed = 0;
    // %n is not counted in the result, so two conversions mean success and consumed is set: "12.2"
    // gives 4, the terminator's place, while "12.2x" leaves the x there and is refused. The test
    // of the first character refuses the blanks and signs that %lld would skip or accept. version
    // is untouched on refusal.
    if (!text || sscanf(text, "%lld.%d%n", &revision, &digits, &consumed) != 2 ||
        text[consumed] != 0 || revision < 0 || digits < 0 || digits > kLMaxCurrencyDigits ||
        text[0] < '0' || text[0] > '9')
        return false;
    version = {revision, digits};
    return true;
}

bool LDocumentClaimsMakeLockFile(const char* businessFolder) {
    char path[kLFixedBufferSize];
    if (!ClaimsPath(businessFolder, path))
        return false;
    // Without O_EXCL or O_TRUNC an existing file is opened as it is, so the call can be repeated.
    const int descriptor = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

LBusinessHold::LBusinessHold(const LBusinessStore& business)
    : LBusinessHold(business.GetDatabaseName()) {}

// Waits for the full record lock time-out, not the per-thread one that claims use. When the path
// can't be made, the lock is never tried and IsHeld stays false.
LBusinessHold::LBusinessHold(const char* businessFolder) {
    char path[kLFixedBufferSize];
    if (ClaimsPath(businessFolder, path))
        m_lock.Lock(path, kBusinessKey, LFileKeyLock::kExclusive, kLRecordLockTimeoutMs);
}

LDocumentClaim::LDocumentClaim(const LBusinessStore& business, const char* list, const char* key)
    : m_business(business), m_list(list), m_key(key) {
    // A share left behind by a failed claim would keep a business hold waiting for nothing. The
    // lock uses the shared scope, while m_list keeps the real list name for reading and writing.
    if (!ClaimKey(business, ClaimScopeOf(list).c_str(), key, m_businessShare, m_document))
        m_businessShare.Unlock();
}

// Also false when the claim is not held, so false alone does not prove that the document is gone.
bool LDocumentClaim::Exists() const {
    return IsHeld() && LFileStoreListBase(m_business.GetDataStore(), m_list.c_str(), kLListKeyField)
                           .TestRecordExists(m_key.c_str());
}

LClaimState LDocumentClaim::Check(const LDocumentVersion& opened) const {
    if (!IsHeld())
        return LClaimState::kBusy;
    LRecord stored;
    if (!LFileStoreListBase(m_business.GetDataStore(), m_list.c_str(), kLListKeyField)
             .Open(stored, m_key.c_str()))
        return LClaimState::kGone;
    // Tested before the revision, because amounts made in other digits are wrong even when the
    // document itself did not change. An editor that opened 3.2 gets kDigitsChanged when the
    // business now has 0 digits, and kChanged when only the revision went to 4.
    if (StoredCurrencyDigits(m_business) != opened.currencyDigits)
        return LClaimState::kDigitsChanged;
    return LDocumentGetRevision(stored) == opened.revision ? LClaimState::kCurrent
                                                           : LClaimState::kChanged;
}

bool LDocumentClaim::Advance(LDocumentVersion* now) {
    if (!IsHeld())
        return false;
    long long revision = 0;
    const bool written =
        LFileStoreListBase(m_business.GetDataStore(), m_list.c_str(), kLListKeyField)
            .Update(m_key.c_str(), [&](LRecord& document) {
                // A document deleted by this change stays deleted.
                if (!document.GetFields().GetFirst())
                    return false;
                // Counted from the record as it is inside the update, not from the version the
                // editor opened.
                revision = LDocumentGetRevision(document) + 1;
                document.SetInt64(kLQVRevisionField, revision);
                return true;
            });
    if (written && now)
        *now = {revision, StoredCurrencyDigits(m_business)};
    return written;
}

void LClaimSet::AddCustomer(const char* key) {
    AddDocument(kLListCustomers, key);
}

void LClaimSet::AddDocument(const char* list, const char* key) {
    // Empty keys are dropped, so callers can pass a blank customer or order field unchecked.
    if (key && *key && !Find(list, key))
        m_pending.emplace_back(list, key);
}

bool LClaimSet::Claim() {
    // The pending list is emptied whatever the outcome. After a failure the keys not reached must
    // be added again, and claims already had stay held until Clear or the end of the set.
    auto pending = std::move(m_pending);
    m_pending.clear();
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) {
        const bool customerA = a.first == kLListCustomers, customerB = b.first == kLListCustomers;
        // Keys compare as text. Orders 7, customer 9 and customer 10 are claimed as customer 10,
        // customer 9, then order 7.
        return customerA != customerB ? customerA : a < b;
    });
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    for (const auto& [list, key] : pending) {
        if (Find(list.c_str(), key.c_str()))
            continue;
        // List elements do not move, so pointers from Find outlive later rounds. A failed claim is
        // taken out again, as Find treats everything in m_held as held.
        if (!m_held.emplace_back(m_business, list.c_str(), key.c_str()).IsHeld()) {
            m_held.pop_back();
            return false;
        }
    }
    return true;
}

// Pointers that Find returned are invalid afterwards.
void LClaimSet::Clear() {
    // The last claimed goes first.
    while (!m_held.empty())
        m_held.pop_back();
    m_pending.clear();
}

LDocumentClaim* LClaimSet::Find(const char* list, const char* key) {
    // Compares the exact list name, not the shared scope: a claim made through a drafts list is
    // not found under the recorded list.
    for (LDocumentClaim& claim : m_held)
        if (claim.m_list == list && claim.m_key == key)
            return &claim;
    return nullptr;
}

// The customer must be locked before the document, but only the document names it, hence the
// unclaimed read, the claims and the second read.
LClaimState LClaimWithCustomer(LClaimSet& claims, const char* list, const char* key,
                               const char* otherCustomer) {
    const LFileStoreListBase documents(claims.Business().GetDataStore(), list, kLListKeyField);
    // The customer of the stored document; empty when there is none.
    const auto customerOf = [&](std::string& customer) {
        LRecord document;
        if (!documents.Open(document, key))
            return false;
        char text[kLFixedBufferSize];
        document.GetString("Customer", "", text);
        customer = text;
        return true;
    };
    std::string before, after;
    bool stored = customerOf(before);
    // A document that moves between customers in the short time between the reads, over
    // and over, is as good as busy.
    for (int round = 0; round < 8; ++round) {
        claims.AddCustomer(before.c_str());
        claims.AddCustomer(otherCustomer);
        claims.AddDocument(list, key);
        if (!claims.Claim())
            return LClaimState::kBusy;
        const bool storedNow = customerOf(after);
        if (!storedNow && !stored)
            return LClaimState::kGone;
        if (storedNow && (!stored || after != before) &&
            !claims.Find(kLListCustomers, after.c_str())) {
            // The new customer can't be added behind the held document without breaking the shared
            // order, so everything is released, including claims the caller had in the set before.
            // If the document moved from A to B, the next round claims B first.
            claims.Clear();
            before = after;
            stored = true;
            continue;
        }
        return storedNow ? LClaimState::kCurrent : LClaimState::kGone;
    }
    return LClaimState::kBusy;
}

LKeyClaim::LKeyClaim(const LBusinessStore& business, const char* scope, const char* key) {
    // The scope is used as given, without cutting a suffix as document claims do.
    if (!ClaimKey(business, scope, key, m_businessShare, m_key))
        m_businessShare.Unlock();
}

std::string LClaimMessage(LClaimState state, const char* kindName) {
    char text[kLFixedBufferSize * 2];
    switch (state) {
    case LClaimState::kCurrent:
        return "";
    case LClaimState::kChanged:
        // The kind is passed once for each %s of the text: twice here and for kDigitsChanged, once
        // for the other two.
        tplsnprintf(text, sizeof text,
                    "この%sは、開いた後にほかのユーザーが変更しました。変更は保存されていません。"
                    "%sを開き直してから、もう一度変更してください。",
                    kindName, kindName);
        break;
    case LClaimState::kGone:
        tplsnprintf(text, sizeof text,
                    "この%sは、開いた後にほかのユーザーが削除しました。変更は保存されていません。",
                    kindName);
        break;
    case LClaimState::kDigitsChanged:
        tplsnprintf(text, sizeof text,
                    "開いた後に通貨の小数点以下の桁数が変更されたため、この%sは保存されていません。"
                    "%sを開き直してから、もう一度変更してください。",
                    kindName, kindName);
        break;
    case LClaimState::kBusy:
        tplsnprintf(text, sizeof text,
                    "ほかの処理がこの%sまたは会社のデータを変更中のため、保存できませんでした。"
                    "しばらくしてからもう一度お試しください。",
                    kindName);
        break;
    }
    return text;
}

std::string LClaimInvoiceDeletedMessage(const char* invoiceKey, const char* kindName) {
    char text[kLFixedBufferSize * 2];
    tplsnprintf(
        text, sizeof text,
        "請求書「%s」は、表示した後にほかのユーザーが削除しました。%sは記録されていません。",
        invoiceKey, kindName);
    return text;
}

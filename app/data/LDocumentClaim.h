#pragma once
// One change at a time. Every change of a stored document (a save of an edit, a recording
// over it, a deletion, a credit note applied, a payment) claims the document first and keeps
// the claim from its read to its last write: the desktop program, its threads and the
// service's requests each wait for the others' claims of the same document, and a business
// job that rewrites the whole business (currency digits, tax removal, restore, import)
// holds the business against every claim while it runs.
//
// A change that comes from an editor also checks that the document is still as the editor
// opened it: each stored document carries a revision ("Revision", 0 when missing), one up
// after every claimed change, and an editor remembers it, with the currency digits its
// amounts were made in, as the document's version. A stale version writes nothing.
//
// The claims of a business are keys of one lock file in its intents folder
// (LFileKeyLock.h); a thread that holds a claim may claim it again.

#include "llib/gen/LFileKeyLock.h"

#include <list>
#include <string>
#include <utility>
#include <vector>

class LBusinessStore;
class LProfile;
class LRecord;

inline constexpr const char* kLQVRevisionField = "Revision";

// What a business job that could not hold the business tells.
inline constexpr const char* kLBusinessBusyText =
    "ほかのユーザーがこの会社のデータを変更中のため、処理を開始できませんでした。"
    "しばらくしてからもう一度お試しください。";

// What an editor remembers of a document it opened.
struct LDocumentVersion {
    long long revision = 0;
    // The currency digits of the business when the editor made its amounts.
    int currencyDigits = 0;

    bool operator==(const LDocumentVersion&) const = default;
};

// The stored document's revision.
long long LDocumentGetRevision(const LRecord& document);
// Moves the record's revision one up, for a change that rewrites it beside the editors.
void LDocumentAdvanceRevision(LRecord& record);
// The version of a document as opened now, in the business's currency digits as the open
// business knows them.
LDocumentVersion LDocumentVersionOf(const LProfile& business, const LRecord& document);
// The version of a document not stored yet.
LDocumentVersion LDocumentVersionOfNew(const LProfile& business);
// The version as a form carries it ("<revision>.<digits>"), and back; a text of any other
// form is refused.
std::string LDocumentVersionText(const LDocumentVersion& version);
bool LDocumentVersionParse(const char* text, LDocumentVersion& version);

// What a claim found.
enum class LClaimState : int {
    kCurrent,       // claimed, and the document is as the editor opened it
    kChanged,       // someone else changed it since
    kGone,          // someone else deleted it since
    kDigitsChanged, // the currency's digits changed since the editor made its amounts
    kBusy,          // another change or a business job did not end in time
};

// Holds the whole business against every claim, for a job that rewrites it. Waits for the
// claims that run now up to the record lock time-out.
class LBusinessHold {
public:
    explicit LBusinessHold(const LBusinessStore& business);
    // The same for the business in folder.
    explicit LBusinessHold(const char* businessFolder);
    bool IsHeld() const { return m_lock.IsHeld(); }

private:
    LFileKeyLock m_lock;
};

class LDocumentClaim {
public:
    // Claims the document of key in list, waiting up to the record lock time-out for
    // another claim of it and for a business job (about a second on a thread that someone
    // waits for, LFileUserWait.h). A type's drafts, templates and recorded documents share
    // one claim per key.
    LDocumentClaim(const LBusinessStore& business, const char* list, const char* key);
    bool IsHeld() const { return m_document.IsHeld(); }

    // The document under the claim against the version the editor opened (kBusy when the
    // claim is not held).
    LClaimState Check(const LDocumentVersion& opened) const;
    // Whether the document is stored (a deletion finds it gone and does nothing).
    bool Exists() const;
    // The document's revision one up, after the change's writes; now (when given) receives
    // the version the editor holds from then on. False when it could not be written.
    bool Advance(LDocumentVersion* now = nullptr);

private:
    friend class LClaimSet;
    const LBusinessStore& m_business;
    std::string m_list;
    std::string m_key;
    LFileKeyLock m_businessShare;
    LFileKeyLock m_document;
};

// The claims of one change in the order that every change shares, so that two changes never
// wait for each other in a circle: its customers first, by key, then its documents, by list
// and key. A change that learns of more documents from what it read under its first claims
// (the invoices a payment paid) claims them in a second round; they belong to a customer it
// holds already, and every change that writes a customer's documents claims the customer
// first, so no other change holds them while waiting for a claim this one holds.
class LClaimSet {
public:
    explicit LClaimSet(const LBusinessStore& business) : m_business(business) {}

    void AddCustomer(const char* key);
    void AddDocument(const char* list, const char* key);
    // Claims what was added since the last round; false when a claim was not had in time
    // (then the change writes nothing).
    bool Claim();
    // Ends every claim of the set.
    void Clear();
    // The held claim of that document; null when the set does not hold it.
    LDocumentClaim* Find(const char* list, const char* key);
    const LBusinessStore& Business() const { return m_business; }

private:
    const LBusinessStore& m_business;
    std::list<LDocumentClaim> m_held;
    std::vector<std::pair<std::string, std::string>> m_pending;
};

// Claims the document of key in list into claims after its customer and the other customer
// named (a customer it moves to): the customer is read first, unclaimed, and read again once
// all are held; a document that moved to another customer meanwhile is claimed again with
// it. kCurrent when all are held; kGone when the document is not stored (its key and the
// other customer are held then); kBusy when a claim was not had in time.
LClaimState LClaimWithCustomer(LClaimSet& claims, const char* list, const char* key,
                               const char* otherCustomer = "");

// The same for a change that has no stored document to claim yet, and may make one: the
// key is any text that names what it changes (a form's once-only id).
class LKeyClaim {
public:
    LKeyClaim(const LBusinessStore& business, const char* scope, const char* key);
    bool IsHeld() const { return m_key.IsHeld(); }

private:
    LFileKeyLock m_businessShare;
    LFileKeyLock m_key;
};

// Makes the lock file of the claims of the business in folder when it is missing; false when
// it could not be made.
bool LDocumentClaimsMakeLockFile(const char* businessFolder);

// The message of a claim that did not go on, for a document of the kind named (請求書,
// 注文書, ...); empty for kCurrent.
std::string LClaimMessage(LClaimState state, const char* kindName);
// The message of a change of a document of the kind named that did not go on because an
// invoice it names, there when the window showed it, was deleted since.
std::string LClaimInvoiceDeletedMessage(const char* invoiceKey, const char* kindName);

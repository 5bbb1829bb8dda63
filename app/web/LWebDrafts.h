#pragma once
// The browser editors' working copies. An editor works on a draft record, its working copy:
// a draft of the type's drafts list that carries its session's token ("WebWorkingCopy"; the
// session keeps it as "drafttoken") and what it was copied from (WLCopyOrigin). The page
// names its copy (its "id"), so one session may edit in several tabs at once; it keeps the
// newest few copies of each type. Only such copies are ever deleted here: a draft of the
// same key that is not the session's own (another list's, or one saved on the desktop)
// stays.
//
// A copy belongs to its session alone and lives no longer than it. A request that changes a
// copy claims it first (LDocumentClaim, the claim of the type's documents of that key), so
// that of parallel requests one acts at a time and a deletion never takes a copy that a
// request is recording; when a session ends, or a copy's session is found gone, its copies
// go.

#include "app/data/LDocumentClaim.h"
#include "app/data/LQVDraftOwner.h"
#include "llib/gen/LFileStore.h"
#include "llib/web/LWebletForm.h"

#include <optional>
#include <string>

class LProfile;
class LRecord;

enum DraftType : int {
    kDraftInvoices = 0,
    kDraftOrders = 1,
    kDraftQuotes = 2,
    kDraftCreditNotes = 3,
};

inline constexpr const char* kWLWebWorkingCopyField = kLQVWorkingCopyField;

// What a working copy was copied from, kept in the copy.
struct WLCopyOrigin {
    // The stored document it edits (its list and key); empty for a new document.
    std::string list;
    std::string key;
    // The document's version when it was copied; of a new document, the business's currency
    // digits when the page made its amounts.
    LDocumentVersion version;
    // The order or quote a conversion took it from.
    std::string fromOrder;
    std::string fromQuote;
};

// The session's token of its working copies, made when it has none; empty without a session.
std::string WLSessionCopyToken(LWebletForm& form);
// The copy made the session's, of origin (the newest of its type).
void WLMarkWorkingCopy(LRecord& copy, const std::string& token, const WLCopyOrigin& origin);
// What the copy was made from; false when it does not say (a copy of an older version).
bool WLReadCopyOrigin(const LRecord& copy, WLCopyOrigin& origin);
// The copy's origin replaced (what the copy is written over next).
void WLWriteCopyOrigin(LRecord& copy, const WLCopyOrigin& origin);
// A copy that becomes a document of its own (recorded, kept as a draft, a template) leaves
// what made it a copy behind.
void WLStripWorkingCopyFields(LRecord& record);
// Names the new copy key of that type among the session's copies (kept with the session's
// values when the request ends).
void WLNameSessionCopy(LWebletForm& form, int type, const char* key);
// Removes the session's oldest copies of that type so that at most keep stay, of the copies
// it named: other sessions' copies are not read.
void WLTrimSessionCopies(LWebletForm& form, LProfile& business, int type, size_t keep);

// Whether key is a working copy of that type of the request's session; then record holds
// it, open.
bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record);
// Deletes the session's copy key of that type, claimed first; true when it was deleted.
bool WLDeleteSessionCopy(LWebletForm& form, LProfile& business, int type, const char* key);

// Whether the record is some session's working copy (or is being recorded from one).
bool WLIsWorkingCopy(const LRecord& record);
// Whether the draft key of that type is some session's working copy (false for any other
// type).
bool WLIsWorkingCopyKey(const LProfile& business, int type, const char* key);
// Deletes the draft a working copy was made from once the copy took its place; never a
// draft that is some session's working copy.
void WLDeleteEditedDraft(const LFileStoreListBase& drafts, const char* key);

// A request's claim of the session's working copy and of the document it was copied from.
// Of parallel requests of one form one holds the copy at a time; each finds the copy as the
// one before left it (gone once it was recorded). The claims end with the request.
class WLWorkingCopyClaim {
public:
    // The session's copy key of that type: kCurrent once claimed, kBusy when the claim was
    // not had in time, kGone when the copy is gone or not the session's (another key, type
    // or token).
    // The customers the submit may write are claimed first: postedCustomer, the copy's and
    // its origin's.
    LClaimState Claim(LWebletForm& form, LProfile& business, int type, const char* key,
                      const char* postedCustomer = "");
    bool Holds() const { return m_copy.has_value(); }
    // The claimed copy, open; false when it is gone.
    bool Open(LRecord& record) const;
    const WLCopyOrigin& Origin() const { return m_origin; }
    // The copy's origin claimed too and checked against the version it was copied at (a new
    // document only against its currency digits): kCurrent when the submit may write.
    LClaimState ClaimOrigin();
    // The origin's revision one up after the submit's writes; the version it then has.
    LDocumentVersion AdvanceOrigin();
    // The claimed copy the session's again, of origin (after a submit that took it apart).
    void KeepCopy(const WLCopyOrigin& origin);

private:
    LProfile* m_business = nullptr;
    int m_type = 0;
    std::string m_key;
    std::string m_token;
    WLCopyOrigin m_origin;
    std::optional<LClaimSet> m_customers;
    std::optional<LDocumentClaim> m_copy;
    std::optional<LDocumentClaim> m_originClaim;
};

// Removes the working copies of the ended session whose values are given (the session's
// end hook).
void WLRemoveSessionWorkingCopies(const LHashTableTemplate<char>& session);
// Removes the working copies of every business whose session has ended (ended without its
// hook: removed by another process, or by one that ended before telling).
void WLRemoveEndedWorkingCopies();
// At the service's start: the hook above installed, and every business's ended copies
// removed, with the drafts and owner files of editors whose process ended.
void WLInstallWorkingCopyCleanup();

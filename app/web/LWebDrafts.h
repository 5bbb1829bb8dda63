#pragma once
// The browser editors' working copies. An editor works on a draft record, its working copy,
// which it names in the session: "draftid" (its key), "draftkind" (the DraftType of its
// list) and "drafttoken" (also stored in the draft's "WebWorkingCopy"). Only that copy is
// ever deleted here: a draft of the same key that is not the session's own (another list's,
// or one saved on the desktop) stays; the session then only forgets.
//
// A copy belongs to its session alone and lives no longer than it: a request claims it
// under the copy's lock before it changes it (so that of parallel requests one acts), and
// when a session ends, or a copy's session is found gone, the copy goes.

#include "app/data/LQVDraftOwner.h"
#include "llib/gen/LFileStore.h"
#include "llib/web/LWebletForm.h"

#include <memory>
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

// Deletes the session's copy of that type and forgets it; true when a copy was deleted.
bool DraftDelete(LWebletForm& form, int type);
// Every type in order (the main page).
void DraftDeleteAll(LWebletForm& form);

// Whether key is the session's own working copy of that kind (its "draftid", "draftkind"
// and, in the copy, the session's "drafttoken"); then record holds it, open.
bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record);

// Whether the record is some session's working copy (or is being recorded from one).
bool WLIsWorkingCopy(const LRecord& record);
// Whether the draft key of that type is some session's working copy (false for any other
// type).
bool WLIsWorkingCopyKey(const LProfile& business, int type, const char* key);
// Deletes the draft a working copy was made from once the copy took its place; never a
// draft that is some session's working copy.
void WLDeleteEditedDraft(const LFileStoreListBase& drafts, const char* key);

// A request's hold on the session's working copy. Claim swaps the session's token in the
// copy for one of this request under the copy's lock, so that of parallel requests of one
// form exactly one holds the copy and the others find it no longer the session's. Unless
// the copy was finished meanwhile (recorded, kept as a draft, deleted), the hold is given
// back when it ends: the copy carries the session's token again, to be submitted again.
class WLWorkingCopyClaim {
public:
    WLWorkingCopyClaim() = default;
    WLWorkingCopyClaim(const WLWorkingCopyClaim&) = delete;
    WLWorkingCopyClaim& operator=(const WLWorkingCopyClaim&) = delete;
    ~WLWorkingCopyClaim() { Release(); }

    // The session's copy key of that type; false when it is not the session's (another
    // key, type or token) or another request holds it.
    bool Claim(LWebletForm& form, LProfile& business, int type, const char* key);
    bool Holds() const { return m_drafts != nullptr; }
    // The claimed copy, open; false when it no longer carries the claim.
    bool Open(LRecord& record) const;
    // The copy the session's again, when it still carries the claim.
    void Release();

private:
    std::unique_ptr<LFileStoreListBase> m_drafts;
    std::string m_key;
    std::string m_token;
    std::string m_claim;
};

// Removes the working copies of the ended session whose values are given (the session's
// end hook).
void WLRemoveSessionWorkingCopies(const LHashTableTemplate<char>& session);
// Removes the working copies of the type's drafts list whose session has ended.
void WLRemoveEndedWorkingCopies(LProfile& business, int type);
// At the service's start: the hook above installed, and every business's ended copies
// removed, with the drafts and owner files of editors whose process ended.
void WLInstallWorkingCopyCleanup();

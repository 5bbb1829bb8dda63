#pragma once
// The owners of reserved drafts. An editor reserves its draft's key at once by making the
// draft's record file; until the editor first saves the draft it holds nothing but its
// "Customer". While the reserving process lives it holds a lock on a hidden owner file
// beside the draft (".<key>.owner"), so that such an unsaved draft whose owner file nobody
// holds was left by a process that died: it is never listed, and opening the business
// removes it.

#include "app/data/LRecordWalk.h"

class LFileStoreListBase;
class LProfile;
class LRecord;

// Takes the owner lock of key in the drafts list for this process; false when another
// process holds it (the key is then another's) or the file could not be made. The lock is
// given up once the draft is saved or gone.
bool LQVHoldDraft(const LFileStoreListBase& drafts, const char* key);
// Deletes the draft of key and its owner file (this process's lock given up, or a file
// nobody holds); false when no draft was deleted.
bool LQVDeleteDraft(const LFileStoreListBase& drafts, const char* key);
// A draft of the drafts list that no editor ever saved and whose owner is gone.
bool LQVIsAbandonedDraft(const LFileStoreListBase& drafts, const LRecord& draft);
// Whether a file name is a draft's owner file: a lock that means nothing outside the
// process holding it, so copies of the data leave it out.
bool LQVIsDraftOwnerFileName(const char* name);
// Removes the abandoned drafts of every document type, and owner files left by dead
// processes; the number of drafts removed.
int LQVRemoveAbandonedDrafts(LProfile& profile);

// The field of a browser session's working copy (a draft that a session edits, holding its
// token): such a draft is the session's, never a document of its own.
inline constexpr const char* kLQVWorkingCopyField = "WebWorkingCopy";

// Whether a draft is a document to list: one an editor saved, with its date, and with a
// customer or at least one line. A reservation no editor has saved yet, an abandoned one,
// a browser session's working copy and a draft holding neither customer nor lines are no
// documents of their own.
bool LQVIsListedDraft(const LFileStoreListBase& drafts, const LRecord& draft);

// LForEachRecord over a drafts list, passing over the drafts not to list.
template <class T, class Visit>
void LForEachDraft(const LFileStoreListBase& drafts, Visit&& visit) {
    LForEachRecord<T>(drafts,
                      [&](T& draft) { return !LQVIsListedDraft(drafts, draft) || visit(draft); });
}

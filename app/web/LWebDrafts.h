#pragma once
// Drafts abandoned in the browser. An editor of a new document works on a draft record, its
// working copy, which it names in the session: "draftid" (its key), "draftkind" (the
// DraftType of its list) and "drafttoken" (also stored in the draft's "WebWorkingCopy").
// Only that copy is ever deleted here: a draft of the same key that is not the session's
// own (another list's, or one saved on the desktop) stays; the session then only forgets.

#include "llib/web/LWebletForm.h"

class LProfile;
class LRecord;

enum DraftType : int {
    kDraftInvoices = 0,
    kDraftOrders = 1,
    kDraftQuotes = 2,
    kDraftCreditNotes = 3,
};

inline constexpr const char* kWLWebWorkingCopyField = "WebWorkingCopy";

void DraftDelete(LWebletForm& form, int type);
// Every type in order (the main page).
void DraftDeleteAll(LWebletForm& form);

// Whether key is the session's own working copy of that kind (its "draftid", "draftkind"
// and, in the copy, the session's "drafttoken"); then record holds it, open.
bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record);

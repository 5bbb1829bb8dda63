#pragma once
// The credit-note list as a selector, which the credit-note editor opens to pick a draft
// and the apply dialog to pick a recorded credit note with credit left. The list window
// is not built yet: the selector says so and chooses nothing.

#include <string>

class LProfile;
class QWidget;

enum class LCreditNoteChoice {
    // Drafts only.
    kDrafts,
    // Recorded credit notes with an amount left to apply.
    kOpenRecorded,
};

// The chosen credit note's key, empty when none was chosen; excludedKey is not offered.
std::string LSelectCreditNote(QWidget* parentView, LProfile& business, LCreditNoteChoice choice,
                              const char* excludedKey);

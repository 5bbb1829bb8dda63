#pragma once
// The credit-note editor is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the credit-note editor on the key (empty: a new credit note); true when it
// recorded.
bool LOpenCreditNoteDialog(QWidget* parentView, LProfile& business, const char* key,
                           const char* customer, bool noApplyPrompt, bool fromInvoice);

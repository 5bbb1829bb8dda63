#pragma once
// The dialog that allocates a recorded credit note's remaining credit to the customer's
// invoices. It is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Either a credit-note key and an empty invoice key, or an empty credit-note key and the
// invoice to credit; true when the operator recorded.
bool LOpenApplyCreditNoteDialog(QWidget* parent, LProfile& business, const char* creditNoteKey,
                                const char* invoiceKey);

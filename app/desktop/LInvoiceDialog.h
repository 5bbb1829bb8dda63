#pragma once
// The invoice editor is not built yet: its opener says so and records nothing.

class LProfile;
class QWidget;

// Runs the invoice editor on the number (empty: a new invoice); true when it recorded.
bool LOpenInvoiceDialog(QWidget* parentView, LProfile& business, const char* number,
                        const char* customer, bool fromOrder, bool fromQuote, bool copy,
                        bool fromPreview);

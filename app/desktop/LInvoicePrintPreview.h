#pragma once
// The print preview of one invoice over a window: the operator reads the invoice as it
// prints, acts on it from there and may print it.

class LProfile;
class QWidget;

// Shows the invoice of that key under the kind text ("請求書" or "Recurring Invoice");
// true when it was printed from the preview.
bool LInvoicePrintPreview(QWidget* parentView, LProfile& business, const char* key,
                          const char* kind);

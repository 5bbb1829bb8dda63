#pragma once
// The print preview of one invoice over a window: the operator reads the invoice as it
// prints and may print it from there.

class LProfile;
class QWidget;

// Shows the invoice of that key with the title; true when it was printed from the
// preview. Until the preview window exists it says that it is not available and
// answers false.
bool LInvoicePrintPreview(QWidget* parentView, LProfile& business, const char* key,
                          const char* title);

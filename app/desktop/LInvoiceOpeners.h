#pragma once
// The invoice editor's openers: each runs the editor on its own stack over the parent
// view and, once it recorded, does what the record method asks for afterwards: a payment
// taken at once, or the invoice's print preview.

class LProfile;
class QWidget;

// Which opener ran the editor: each has its own steps after recording.
enum class LInvoiceOpener {
    // A new, edited, copied or converted invoice: plain recording shows the preview by
    // the installation's switches, and a print from the preview is logged.
    kInvoice,
    // A new recurring template: recording or previewing always shows the preview.
    kNewRecurring,
    // An existing recurring template: the preview unless the editor came from one.
    kRecurring,
    // An invoice made from a quick cash sale: the preview after every method but the
    // payment.
    kQuickSale,
};

inline constexpr const char* kLInvoicePreviewTitle = "請求書";

// What follows the editor's recording of the invoice of that key by method: method 4
// takes a payment for it, the others may show its preview.
void LInvoiceRunAfterRecording(QWidget* parentView, LProfile& business, LInvoiceOpener opener,
                               int method, const char* key, bool fromPreview);

// After the editor recorded by method: whether its opener shows the invoice's print
// preview. Plain recording asks the two switches of the installation: shown once per user,
// or always, or never.
bool LInvoiceShowPreviewAfterRecording(int method, bool fromPreview);

// Runs the invoice editor (number and customer as LInvoiceDialog takes them); true when
// it recorded.
bool LOpenInvoiceDialog(QWidget* parentView, LProfile& business, const char* number,
                        const char* customer, bool fromOrder, bool fromQuote, bool copy,
                        bool fromPreview);
// The editor on a new invoice that records as a recurring template unless the operator
// picks another method. Answers true, whatever the editor did.
bool LOpenNewRecurringInvoice(QWidget* parentView, LProfile& business);
// The editor on the recurring template of that key. Answers true, whatever the editor did.
bool LOpenRecurringInvoice(QWidget* parentView, LProfile& business, const char* key,
                           bool fromPreview);

#pragma once
// The record commands of a document preview: edit the shown document, make it recurring,
// record a payment for what it still owes and delete it. The preview window calls them
// with its kind text and document key; they act on the kinds "請求書", "Recurring Invoice",
// "Quote", "Order" and "Recurring Order" and leave every other kind alone.

class LProfile;
class QWidget;

// What the commands need of the preview window that shows the document.
class LPreviewRecordHost {
public:
    virtual ~LPreviewRecordHost() = default;
    // The window's content view: editors and dialogs open over it, and the window under
    // the preview (its parent) is told to wake the inventory link sync after a deletion.
    virtual QWidget* PreviewView() = 0;
    // Renders the pages of the document again.
    virtual void RefreshPage() = 0;
    // Enables or disables the command in the toolbar and the menu.
    virtual void EnablePreviewCommand(int id, bool enable) = 0;
    virtual void ClosePreview() = 0;
};

// Opens the editor of the document (none for a key that opens nothing), then renders the
// pages again; for an invoice that is not a draft, sets the apply-payment enabling.
void LPreviewCmEdit(LPreviewRecordHost& host, LProfile& business, const char* kind,
                    const char* key);
// Makes the invoice or order recurring, or edits the schedule of the shown template.
void LPreviewCmSetAsRecurring(LPreviewRecordHost& host, LProfile& business, const char* kind,
                              const char* key);
// Records a payment for what the invoice still owes. The window renders its pages again
// and sets the apply-payment enabling afterwards (LPreviewEnableApplyPayment).
void LPreviewCmApplyPayment(LPreviewRecordHost& host, LProfile& business, const char* kind,
                            const char* key);
// Asks, closes the window and deletes the document.
void LPreviewCmDelete(LPreviewRecordHost& host, LProfile& business, const char* kind,
                      const char* key);

// When the key opens as an invoice, enables apply payment exactly when it is not paid.
void LPreviewEnableApplyPayment(LPreviewRecordHost& host, LProfile& business, const char* key);

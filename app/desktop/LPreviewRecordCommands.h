#pragma once
// The record commands of a document preview: edit the shown document, make it recurring,
// record a payment for what it still owes and delete it. The preview window calls them
// with its kind text and document key. Until they are built each says that it is not
// available.

class LProfile;
class QWidget;

// What the commands need of the preview window that shows the document.
class LPreviewRecordHost {
public:
    virtual ~LPreviewRecordHost() = default;
    virtual QWidget* PreviewView() = 0;
    // Renders the pages of the document again.
    virtual void RefreshPage() = 0;
    // Enables or disables the command in the toolbar and the menu.
    virtual void EnablePreviewCommand(int id, bool enable) = 0;
    virtual void ClosePreview() = 0;
};

void LPreviewCmEdit(LPreviewRecordHost& host, LProfile& business, const char* kind,
                    const char* key);
void LPreviewCmSetAsRecurring(LPreviewRecordHost& host, LProfile& business, const char* kind,
                              const char* key);
void LPreviewCmApplyPayment(LPreviewRecordHost& host, LProfile& business, const char* kind,
                            const char* key);
void LPreviewCmDelete(LPreviewRecordHost& host, LProfile& business, const char* kind,
                      const char* key);

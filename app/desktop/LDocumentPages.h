#pragma once
// The document pages of the settings sheet besides the invoice's: quote, order, credit
// note, packing slip, delivery statement, receipt and statement. One pattern, driven by
// each page's table: caption items chosen in a pull-down and edited in one input (held in
// the page's buffers from construction to OK), or a single title; the number and its
// prefix; notes and footer with alignment and size; a preview button. Each page adds its
// extras: the quote's follow-up and conversion tracking, the receipt paper, the automatic
// statements.

#include "llib/gen/LString.h"
#include "llib/qt/LEmbeddedWindow.h"

class LProfile;

struct LDocumentPageCaption {
    const char* label;
    const char* field;
    const char* defaultText;
};

struct LDocumentPageComment {
    // The edit; its alignment pull-down is edit + 5, its size pull-down edit + 6.
    int edit;
    const char* text;
    const char* align;
    const char* size;
};

struct LDocumentPageTable {
    const char* record;
    const LDocumentPageCaption* captions;
    int captionCount;
    int captionChooser;
    int captionInput;
    // The quote and order pages take the caption at every change of the input; the others
    // when it loses focus or the pull-down opens.
    bool captionOnTextChange;
    // Pages without caption items: the title input and its default.
    int titleInput;
    const char* titleDefault;
    // The prefix input (the number input is prefix + 3); 0 without numbering.
    int prefix;
    LDocumentPageComment comments[2];
    int commentCount;
    int previewButton;
    int previewCommand;
    const char* help;
};

inline constexpr int kLDocumentPageMaxCaptions = 4;

class LDocumentSettingsPage : public LEmbeddedPage {
public:
    LDocumentSettingsPage(LProfile& business, const LDocumentPageTable& table);
    ~LDocumentSettingsPage() override;

    void InitDialog() override;
    bool CmCheck() override { return CheckExtras(); }
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void CmPDLTextItemsChanged();
    void CmInputTextItemsChanged();
    void CmPreview();
    // The buffer of a caption item, for tests and previews.
    const char* CaptionBuffer(int item) const { return m_captions[item]; }

protected:
    // The page's extras: shown after the common fields, checked (false refuses OK, nothing
    // written) and written before them.
    virtual void InitExtras() {}
    virtual bool CheckExtras() { return true; }
    virtual bool SaveExtras() { return true; }

    LProfile& m_business;
    const LDocumentPageTable& m_table;

private:
    char m_captions[kLDocumentPageMaxCaptions][kLFixedBufferSize] = {};
    bool m_prefixEditable = true;
};

class LQuotePage : public LDocumentSettingsPage {
public:
    explicit LQuotePage(LProfile& business);
    void EnableControls() override;

protected:
    void InitExtras() override;
    bool SaveExtras() override;
};

class LOrderSettingsDialog : public LDocumentSettingsPage {
public:
    explicit LOrderSettingsDialog(LProfile& business);
};

class LCreditNoteSettingsDialog : public LDocumentSettingsPage {
public:
    explicit LCreditNoteSettingsDialog(LProfile& business);
};

class LPackingSlipPage : public LDocumentSettingsPage {
public:
    explicit LPackingSlipPage(LProfile& business);
};

class LDeliveryStatementPage : public LDocumentSettingsPage {
public:
    explicit LDeliveryStatementPage(LProfile& business);
};

class LReceiptPage : public LDocumentSettingsPage {
public:
    explicit LReceiptPage(LProfile& business);
    void EnableControls() override;

protected:
    void InitExtras() override;
    bool CheckExtras() override;
    bool SaveExtras() override;
};

class LStatementSettingsDialog : public LDocumentSettingsPage {
public:
    explicit LStatementSettingsDialog(LProfile& business);
    void EnableControls() override;

protected:
    void InitExtras() override;
    bool CheckExtras() override;
    bool SaveExtras() override;
};

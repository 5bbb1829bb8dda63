#pragma once
// The settings page "名称" under "請求書": the 25 captions printed on an invoice (record
// "Invoice") and the text attributes of five kinds of printed text, kept in the invoice
// style and edited in the text-attributes dialog.

#include "app/print/LInvoiceStyleOptions.h"
#include "llib/qt/LColorPickerControl.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LFontListControl.h"
#include "llib/qt/LListViewHandlers.h"

#include <string>

class LProfile;
class MainDialog;
class LInvoiceTextPage;

inline constexpr int kIdTextTabs = 10005;
inline constexpr int kIdTextCaptions = 10010;
inline constexpr int kIdTextUseGlobal = 10012;
inline constexpr int kIdTextGlobalAttributes = 10013;
inline constexpr int kIdTextPerKind = 10014;
inline constexpr int kIdTextTitleAttributes = 10015;
inline constexpr int kIdTextCompanyAttributes = 10016;
inline constexpr int kIdTextHeaderAttributes = 10017;
inline constexpr int kIdTextOtherAttributes = 10018;
inline constexpr int kInvoiceCaptionCount = 25;

// The text attributes dialog's controls.
inline constexpr int kIdAttributesFont = 1000;
inline constexpr int kIdAttributesSize = 104;
inline constexpr int kIdAttributesBold = 108;
inline constexpr int kIdAttributesItalic = 109;
inline constexpr int kIdAttributesColour = 112;
inline constexpr int kIdAttributesLeft = 116;
inline constexpr int kIdAttributesCentre = 117;
inline constexpr int kIdAttributesRight = 118;

// The captions' second column edited in place: the text goes into the page's caption.
class InvoiceTextExtColumnHandler : public LListViewExtColumnHandler {
public:
    explicit InvoiceTextExtColumnHandler(LInvoiceTextPage& page) : m_page(page) {}
    bool EvLVEditTextChanged(int list, int row, int column, const char* text) override;
    bool EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget* view) override;

private:
    LInvoiceTextPage& m_page;
};

class LInvoiceTextPage : public LEmbeddedPage {
public:
    LInvoiceTextPage(LProfile& business, MainDialog* mainWindow);
    ~LInvoiceTextPage() override;

    void InitDialog() override;
    void Activate() override;
    void Deactivate() override;
    void EnableControls() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    void CmGlobalTextAttributes();
    void CmInvoiceTitleTextAttributes();
    void CmCompanyNameTextAttributes();
    void CmHeaderTextAttributes();
    void CmOtherTextAttributes();

    // Caption row (0-24) becomes text, cut at 259 bytes on a whole character.
    void SetCaption(int row, const char* text);
    const std::string& Caption(int row) const { return m_captions[row]; }

private:
    enum Kind { kGlobal, kTitle, kCompany, kHeader, kOther, kKinds };
    void ReadAttributes();
    void EditAttributes(Kind kind);
    void CmTabbedPanelSelChanged();
    void EndCaptionEdit();

    LProfile& m_business;
    stTextAttributeSettings m_sets[kKinds];
    std::string m_captions[kInvoiceCaptionCount];
    InvoiceTextExtColumnHandler m_handler;
};

class LTextAttributesDialog : public LDialog {
public:
    LTextAttributesDialog(LProfile& business, stTextAttributeSettings& attributes,
                          bool colourChoice);

    void InitDialog() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

private:
    void AddFontList();

    LProfile& m_business;
    stTextAttributeSettings& m_attributes;
    bool m_colourChoice;
    LColorPickerControl m_colourPicker;
    LToolTip m_toolTips;
    LFontListControl m_fontList;
};

// Runs the dialog on the set over the parent; whether it ended with OK (the set is
// changed only then).
bool LTextAttributesRun(QWidget* parentView, LProfile& business,
                        stTextAttributeSettings& attributes);

#pragma once
// The preview window of one stored document: the print-preview window with the document's
// commands. A kind text the opener writes (compared as given, never translated) decides
// what it offers: the five editable kinds ("請求書", "Recurring Invoice", "Quote",
// "Order", "Recurring Order") get the full tool bar with the record commands, every
// other kind a short one with print, e-mail, fax and paging. It prints, e-mails and
// faxes the shown document as a PDF on its own paper, saves the editable kinds as PDF,
// sets the company logo and answers whether the document was printed from it.
//
// The window is a stack object of its opener (LQVAppPrintPreview.h) and owns none of
// the business, printer data and print function it is given.

#include "app/data/LProfile.h"
#include "app/desktop/LPreviewRecordCommands.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LPrintPreviewWindow.h"

#include <vector>

// The other document kinds of the preview (the editable ones: LPreviewRecordKinds.h).
inline constexpr const char* kLPreviewKindCreditNote = "Credit Note";
inline constexpr const char* kLPreviewKindPayment = "Payment";
inline constexpr const char* kLPreviewKindRefund = "Refund";
inline constexpr const char* kLPreviewKindStatement = "取引先別明細書";
inline constexpr const char* kLPreviewKindCustomerStatements = "Customer Statements";
inline constexpr const char* kLPreviewKindCustomerReport = "Customer Report";
inline constexpr const char* kLPreviewKindReport = "Report";
inline constexpr const char* kLPreviewKindShipLabel = "Shipping Label";
inline constexpr const char* kLPreviewKindCustomerShipLabel = "Customer Shipping Label";
inline constexpr const char* kLPreviewKindDeliveryStatement = "Delivery Statement";
inline constexpr const char* kLPreviewKindPackingSlip = "Packing Slip";
inline constexpr const char* kLPreviewKindCustomerEnvelope = "Customer Envelope";

// The window-size key and sizes (character units) every document preview opens with.
inline constexpr const char* kLPrintPreviewWindowName = "PrintPreview";
inline constexpr int kLPrintPreviewWidthChars = 130;
inline constexpr int kLPrintPreviewHeightChars = 35;
inline constexpr int kLPrintPreviewMinWidthChars = 60;
inline constexpr int kLPrintPreviewMinHeightChars = 10;

// The document commands (1001-1003 are the base window's).
inline constexpr int kCmPreviewEmail = 1004;
inline constexpr int kCmPreviewFax = 1005;
inline constexpr int kCmPreviewLogo = 1006;
inline constexpr int kCmPreviewEdit = kLPreviewCmEdit;
inline constexpr int kCmPreviewSaveAsPDF = 1008;
inline constexpr int kCmPreviewSetAsRecurring = kLPreviewCmSetAsRecurring;
inline constexpr int kCmPreviewApplyPayment = kLPreviewCmApplyPayment;
inline constexpr int kCmPreviewDelete = kLPreviewCmDelete;
inline constexpr int kCmPreviewLayout = 1012;

// The kind text's buffer: 259 bytes and the NUL.
inline constexpr size_t kLPreviewKindSize = 260;

// What all twelve instantiations share; the template adds the document's own jobs.
class LQVPrintPreviewWindowBase : public LPrintPreviewWindow, public LPreviewRecordHost {
public:
    LQVPrintPreviewWindowBase(LProfile& business, LPrintFunction& function, int paperSize,
                              const char* key, bool noPrint, bool noLayout, bool noEdit);

    void InitDialog() override;
    void DestroyDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    bool EvKeyDown(LKey key) override;

    // The kind text, cut at 259 bytes on a whole character; null leaves it empty.
    void SetKind(const char* kind);
    const char* GetKind() const { return szKind; }
    bool IsPrinted() const { return bPrinted; }
    // Whether the menu offers the command and it is enabled; false without a menu.
    bool HasMenuItem(int command) const;
    bool IsMenuItemEnabled(int command) const;

    void CmPrintDocument();
    // Whether this document can be saved as a PDF from here.
    bool CanSaveAsPDF() const;
    void CmEmail();
    void CmFax();
    void CmSaveAsPDF();
    void CmBrowseLogo();
    void CmInvoiceLayout();

    // LPreviewRecordHost
    QWidget* PreviewView() override { return hWindow; }
    void RefreshPage() override;
    void EnablePreviewCommand(int id, bool enable) override;
    void ClosePreview() override { CloseWindow(); }

protected:
    // The job of the shown document's printer data; the process result (0 done).
    virtual int RunEmailJob(const char* to, const char* subject, const char* body,
                            const char* attachmentName) = 0;
    virtual int RunFaxJob(const char* number) = 0;

    LProfile& pProfile;
    char szKind[kLPreviewKindSize] = {};
    const char* pszKey;
    bool bPrinted = false;
    bool bNoLayout;
    bool bNoEdit;

private:
    bool IsKind(const char* kind) const;
    bool IsEditableKind() const;
    void InstallMenu(bool logoSet);
    void InstallToolBar(bool logoSet);
    // Hides, disables and enables the commands by kind, draft and paid state.
    void ApplyDocumentState();
    // Enables apply payment exactly while the shown invoice is not paid.
    void EnableApplyPayment();
    const char* CustomerKey(char* out) const;

    std::vector<LMenuItem> m_menuItems;
};

template <class T>
class LQVPrintPreviewWindow : public LQVPrintPreviewWindowBase {
public:
    LQVPrintPreviewWindow(LProfile& business, LPrintFunction& function, T& data, bool noPrint,
                          bool noLayout, bool noEdit);

    T& pData;

protected:
    int RunEmailJob(const char* to, const char* subject, const char* body,
                    const char* attachmentName) override;
    int RunFaxJob(const char* number) override;
};

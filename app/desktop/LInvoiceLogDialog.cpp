#include "app/desktop/LInvoiceLogDialog.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocuments.h"
#include "app/layouts/DlgGendlgRECORDSLOG.h"
#include "app/net/LOutputTemplates.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LFilePanel.h"

#include <string>

namespace {

// The bottom row's top, in pixels at scale 1.
constexpr int kButtonRowTop = 231;
// How long the save waits for the file's lock.
constexpr unsigned kSaveLockTimeoutMs = 500;
constexpr char kLogFileFilter[] = "履歴ファイル\0*.log\0";
constexpr const char* kLogFileExtension = "log";

// The proposed file name: the invoice's key, without folder separators.
void ProposedFileName(const char* invoiceKey, char* out) {
    std::string name = std::string("請求書") + (invoiceKey ? invoiceKey : "");
    for (char& c : name)
        if (c == '/')
            c = '_';
    tplsnprintf(out, kLFixedBufferSize, "%s", name.c_str());
}

} // namespace

LInvoiceLogDialog::LInvoiceLogDialog(LProfile& business, const char* invoiceKey)
    : m_business(business), m_invoiceKey(invoiceKey ? invoiceKey : "") {}

void LInvoiceLogDialog::InitDialog() {
    LInvoice invoice;
    if (LInvoiceOpen(m_business, invoice, m_invoiceKey))
        invoice.GetString("InvLog", "", m_log);
    SetText(kIdInvoiceLogText, m_log);
    SetButtonText(kCmOk, "印刷");
    SetButtonText(kCmCancel, "閉じる");
    EnableControl(kCmOk, !m_log.IsEmpty());
    EnableControl(kIdInvoiceLogSave, !m_log.IsEmpty());
    PlaceButtonRow();
}

void LInvoiceLogDialog::EvWindowReady() {
    // Once shown: the window's own first focus would otherwise take the log.
    SetFocus(kCmCancel);
}

void LInvoiceLogDialog::PlaceButtonRow() {
    int width = 0, height = 0;
    GetClientSize(width, height);
    LayoutOkCancelHelpSpecial(kIdInvoiceLogSave, 0, 0, width, height);
    // The row keeps the layout's top; the arrangement only sizes and orders it.
    int x = 0, y = 0, w = 0, h = 0;
    GetControlPixels(kCmOk, x, y, w, h);
    const int shift = int(kButtonRowTop * GetBackingScaleFactor()) - y;
    for (int id : {kIdButtonRowSeparator, kCmHelp, kIdInvoiceLogSave, kCmCancel, kCmOk})
        MoveControlRelPixels(id, 0, shift);
}

bool LInvoiceLogDialog::CmOk() {
    LLogPrinterData data(m_business, m_invoiceKey);
    const bool printed = LQVPrintToPrinterCopySettings(m_business, hWindow, data);
    LOGF(printed ? kInvoiceLogPrinted : kInvoiceLogNotPrinted, m_invoiceKey);
    // Printing leaves the dialog open.
    return false;
}

void LInvoiceLogDialog::Command(int id, int detail) {
    if (id == kIdInvoiceLogSave) {
        CmSaveAs();
        return;
    }
    LDialog::Command(id, detail);
}

void LInvoiceLogDialog::CmSaveAs() {
    if (m_log.IsEmpty())
        return;
    char path[kLFixedBufferSize], folder[kLFixedBufferSize];
    ProposedFileName(m_invoiceKey, path);
    LFile::GetUserDocumentsFolder(folder);
    if (!LFilePanel::BrowseSaveFilePathOverwrite(this, path, kInvoiceLogSaveTitle, folder,
                                                 kLogFileFilter, kLogFileExtension))
        return;
    // Created under the process's file mask, and a failed write is said.
    if (LFile::SaveFile(path, m_log.c_str(), m_log.GetLength(), kSaveLockTimeoutMs))
        return;
    char text[2 * kLFixedBufferSize];
    tplsnprintf(text, sizeof text, kInvoiceLogSaveFailed, path);
    PopupBoxError(text, kInvoiceLogSaveFailedCaption);
}

void LInvoiceLogDialog::CmHelp() {
    LOpenHelpPage(hWindow, "recordslog");
}

bool LOpenInvoiceLog(QWidget* parentView, LProfile& business, const char* invoiceKey) {
    LInvoiceLogDialog dialog(business, invoiceKey);
    LDialog::OpenGenData gen(kDlgGendlgRECORDSLOGCaption, kDlgGendlgRECORDSLOGWidth,
                             kDlgGendlgRECORDSLOGHeight, DlgGendlgRECORDSLOG<LDialog>, true);
    dialog.Open(parentView, gen);
    return false;
}

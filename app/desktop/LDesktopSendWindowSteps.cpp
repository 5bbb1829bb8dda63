/*
 * Puts the desktop's windows behind the interface through which a send talks to the user. The
 * prompts, the save panel and the settings calls pass their arguments on to one function each,
 * while RunWithProgress wraps a job in a progress window and Alert reduces the alert's answer to
 * two values. The class adds no data of its own, so one shared instance serves successive sends.
 */
#include "app/desktop/LDesktopSendWindowSteps.h"

#include "app/desktop/LEmailDetailPromptDlg.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LSendJobProcess.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kSavePDFTitle = "PDFとして保存";
// A job's failure is told under this caption, not the window's "送信中".
constexpr const char* kSendFailedCaption = "送信できませんでした";
// One group, "PDF ファイル", of *.pdf files.
constexpr char kPDFFileFilter[] = "PDF ファイル\0*.pdf\0";
constexpr const char* kPDFExtension = "pdf";
constexpr int kAlertFirstButton = 1;
constexpr int kAlertOtherButton = 2;

} // namespace

bool LDesktopSendWindowSteps::PromptEmailAddress(QWidget* parent, char* address, bool& remember,
                                                 LStringLongTemplate<char>& comment,
                                                 const char* rememberText) {
    return LPromptEmailAddress(parent, address, remember, comment, rememberText);
}

bool LDesktopSendWindowSteps::PromptFaxNumber(QWidget* parent, char* faxNumber, bool& remember,
                                              const char* rememberText) {
    return LPromptFaxNumber(parent, faxNumber, remember, rememberText);
}

bool LDesktopSendWindowSteps::PromptEmailDetails(QWidget* parent, char* address, bool& remember,
                                                 bool& attachPDF,
                                                 LStringLongTemplate<char>& comment,
                                                 const char* rememberText,
                                                 eEmailDetailPromptDlgType kind) {
    return LInvoicePromptEmailDetails(parent, address, remember, attachPDF, comment, rememberText,
                                      kind);
}

// The window's data holds the address of the job, not a copy, so the job must live until Open
// returns. A window that does not end normally counts as a failed job; otherwise the job's own
// result is handed back.
LProcessResult LDesktopSendWindowSteps::RunWithProgress(
    QWidget* parent, const char* caption,
    const std::function<LProcessResult(LProcessInterface&)>& job) {
    LSendWindowJob data;
    data.pJob = &job;
    LProcessDialog<LSendWindowJob> dialog(caption ? caption : "", data);
    dialog.szErrorCaption = kSendFailedCaption;
    if (!dialog.Open(parent))
        return kLProcessFailed;
    return dialog.result;
}

// Answers 1 for the first button and 2 for whatever else the alert returns, so callers need no
// third case. A null button text leaves the alert's own wording in place.
int LDesktopSendWindowSteps::Alert(QWidget* parent, const char* text, const char* caption,
                                   const char* firstButton, const char* secondButton) {
    LAlertWithButtonTextAndCheckBox alert(parent, text, caption);
    if (firstButton)
        alert.SetButtonText(1, firstButton);
    if (secondButton)
        alert.SetButtonText(2, secondButton);
    return alert._Run() == kAlertFirstButton ? kAlertFirstButton : kAlertOtherButton;
}

// The filter holds its label and pattern as two zero-terminated strings in one array, so ordinary
// string functions would see just the label.
bool LDesktopSendWindowSteps::BrowseSavePDF(QWidget* parent, char* path, char* folder) {
    return LFilePanel::BrowseSaveFilePathOverwrite(
        LMacWindow::FromWidget(parent), path, kSavePDFTitle, folder, kPDFFileFilter, kPDFExtension);
}

void LDesktopSendWindowSteps::OpenSettingsPage(QWidget* parent, LProfile& business, int page) {
    OpenSettingsDialog(business, parent, SETTINGS_PAGE(page), nullptr);
}

bool LDesktopSendWindowSteps::OpenFaxSettings(QWidget* parent) {
    return LDesktopOpenFaxSettings(parent);
}

// Built on the first call and kept until the program ends; callers must not delete it.
LDesktopSendWindowSteps& LDesktopSendWindowStepsInstance() {
    static LDesktopSendWindowSteps steps;
    return steps;
}

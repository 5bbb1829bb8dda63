/*
 * Sends a finished report to each of its outputs: printer, preview, email, fax, PDF or CSV. All
 * but CSV wrap the report in a printer or hand it to the preview, while CSV is written straight
 * from the report's table. Email and fax share one pattern: prompt with the remembered recipient,
 * store it if asked, then run a send job under a progress window. The PDF and CSV paths both start
 * from the same proposed file name.
 */
#include "app/desktop/LReportOutput.h"

#include "app/data/LProfile.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LListPrintPreviews.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LOutputSave.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LReportComposer.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kSettingsSection = "Settings";
constexpr const char* kEmailSetting = "ReportEmail";
constexpr const char* kFaxSetting = "ReportFax";
constexpr const char* kRememberEmail = "この電子メールアドレスを記憶する";
constexpr const char* kRememberFax = "このFax番号を記憶する";
constexpr const char* kEmailCaption = "送信中";
constexpr const char* kFaxCaption = "ファックスで送信中";
constexpr const char* kCSVTitle = "CSVで保存";
// A label and a pattern, each ended by a zero; the literal's own closing zero adds the second one
// at the end.
constexpr char kCSVFilter[] = "CSVファイル\0*.csv\0";
constexpr const char* kCSVExtension = "csv";
constexpr const char* kCSVFailed = "「%s」を書き込み用に開くことができません。書き込み許可があるか"
                                   "どうか確認してください。";
// The name part of a proposed file name, in bytes.

LProfile& ProfileOf(LReportBase& report) {
    // The report's table must already have its profile, since the pointer is followed directly.
    return *report.table.GetProfile();
}

void OfferMailSettings(QWidget* view) {
    LAlertWithButtonTextAndCheckBox alert(view, "メール設定ダイアログを開きますか？",
                                          "電子メールの送信に失敗しました");
    alert.iStyle = kLAlertStyleWarning;
    alert.SetButtonText(1, "開く");
    alert.SetButtonText(2, "キャンセル");
    if (alert._Run() == 1)
        LEmail::SendSettingsDialog(view);
}

} // namespace

// The out buffer must hold kLFixedBufferSize bytes. A name "Sales" with "csv" gives "Sales.csv"; a
// null or empty extension gives "Sales" alone.
void LReportOutputProposedName(LReportBase& report, const char* extension, char* out) {
    char name[kLFixedBufferSize];
    LOutputReportFileName(ProfileOf(report), report.szTitle, name);
    if (extension && extension[0])
        tplsnprintf(out, kLFixedBufferSize, "%s.%s", name, extension);
    else
        utf8strlcpy(out, name, kLFixedBufferSize);
}

void LReportOutputPrint(QWidget* view, LReportBase& report) {
    LReportPrinter printer(ProfileOf(report), report);
    LQVPrintToPrinterCopySettings(ProfileOf(report), view, printer);
}

void LReportOutputPreview(QWidget* view, LReportBase& report, const char* kind) {
    LReportPrintPreview(view, ProfileOf(report), report, kind);
}

void LReportOutputEmail(QWidget* view, LReportBase& report) {
    char address[kLFixedBufferSize];
    // The buffer starts with the remembered address, and the prompt puts the one to use in the
    // same place.
    _LUserSettingGetString(kSettingsSection, kEmailSetting, "", address);
    bool remember = true;
    LStringLongTemplate<char> comment;
    if (!LPromptEmailAddress(view, address, remember, comment, kRememberEmail))
        return;
    // Stored before sending, so the address is remembered even if the mail fails. With the box
    // unticked, the earlier setting stays.
    if (remember)
        LUserSettingSetString(kSettingsSection, kEmailSetting, address);
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    LReportEmailSubjectAndMessage(ProfileOf(report), report.szTitle, report.szSubTitle,
                                  comment.c_str(), subject, body);
    LReportPrinter printer(ProfileOf(report), report);
    LEmailPrintProcess<LReportPrinter> job;
    job.szTo = address;
    job.szSubject = subject;
    job.szBody = body.c_str();
    // The job holds a pointer to this local printer, so the printer must live until LRunSendJob
    // returns.
    job.pData = &printer;
    job.iPaperSize = printer.GetPaperSize();
    // Any result other than done leads to the offer of the mail settings.
    if (LRunSendJob(view, kEmailCaption, job) != kLProcessDone)
        OfferMailSettings(view);
}

void LReportOutputFax(QWidget* view, LReportBase& report) {
    char number[kLFixedBufferSize];
    _LUserSettingGetString(kSettingsSection, kFaxSetting, "", number);
    bool remember = true;
    if (!LPromptFaxNumber(view, number, remember, kRememberFax))
        return;
    // As with email, the number is stored before the job runs and does not depend on its success.
    if (remember)
        LUserSettingSetString(kSettingsSection, kFaxSetting, number);
    LReportPrinter printer(ProfileOf(report), report);
    LFaxPrintProcess<LReportPrinter> job;
    job.szFaxNumber = number;
    job.pData = &printer;
    job.iPaperSize = printer.GetPaperSize();
    // The progress window reports a failed fax.
    LRunSendJob(view, kFaxCaption, job);
}

void LReportOutputSavePDF(QWidget* view, LReportBase& report) {
    char path[kLFixedBufferSize];
    // The PDF name is proposed without an extension, unlike the CSV one.
    LReportOutputProposedName(report, nullptr, path);
    LReportPrinter printer(ProfileOf(report), report);
    LAppSaveToPDF(view, printer, path);
}

void LReportOutputSaveCSV(LMacWindow& window, LReportBase& report) {
    char path[kLFixedBufferSize], folder[kLFixedBufferSize];
    // The path goes into the panel as the proposed name and comes back as the chosen file.
    LReportOutputProposedName(report, kCSVExtension, path);
    LFile::GetUserDocumentsFolder(folder);
    if (!LFilePanel::BrowseSaveFilePathOverwrite(&window, path, kCSVTitle, folder, kCSVFilter,
                                                 kCSVExtension))
        return;
    if (!report.table.SaveToCSV(path)) {
        // Twice the size of the path buffer, to leave room for the wording around the path.
        char text[kLFixedBufferSize * 2];
        tplsnprintf(text, sizeof text, kCSVFailed, path);
        LAlert alert(window.hWindow, text, kCSVTitle);
        alert.iStyle = kLAlertStyleCritical;
        alert._Run();
    }
}

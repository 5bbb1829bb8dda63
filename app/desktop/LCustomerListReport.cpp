#include "app/desktop/LCustomerListReport.h"

#include "app/desktop/LCustomerListCommands.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LFaxNumberDlg.h"
#include "app/desktop/LListPrintPreviews.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LOutputTemplates.h"
#include "app/print/LReportComposer.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LEmail.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

#include <utility>

namespace {

constexpr const char* kReportTitle = "取引先";
constexpr const char* kPreviewTitle = "Customer Report";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kEmailSetting = "ReportEmail";
constexpr const char* kFaxSetting = "ReportFax";
constexpr const char* kRememberEmail = "この電子メールアドレスを記憶する";
constexpr const char* kRememberFax = "このFax番号を記憶する";
constexpr const char* kEmailCaption = "送信中";
constexpr const char* kFaxCaption = "ファックスで送信中";
constexpr const char* kCSVTitle = "CSVで保存";
constexpr char kCSVFilter[] = "CSVファイル\0*.csv\0";
constexpr const char* kCSVExtension = "csv";
constexpr const char* kCSVFailed = "書き込み用に選択したファイルを開くことができません。書き込み許"
                                   "可があるかどうか確認してください。";

const LVColDynamicGlobal CustomersViewReportCols[] = {
    {"取引先", 16, kLColumnAlignLeft, false},     {"残高 ", 10, kLColumnAlignRight, false},
    {"支払い期日", 10, kLColumnAlignLeft, false}, {"直近の請求書", 10, kLColumnAlignCentre, false},
    {"営業担当者", 12, kLColumnAlignLeft, false}, {"電話番号", 15, kLColumnAlignLeft, false},
    {nullptr, 0, kLColumnAlignLeft, false},
};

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

class LCustomerListReport : public LReportBase {
public:
    LCustomerListReport(LProfile& business, LCustomerListShownRows shownRows)
        : LReportBase(business, CustomersViewReportCols, true, true), profile(business),
          m_shownRows(std::move(shownRows)) {}

    void GenerateReport() override {
        utf8strlcpy(szTitle, kReportTitle, sizeof szTitle);
        table.Clear();
        iCount = 0;
        // The group column is not printed.
        for (const LCustomerListShownRow& row : m_shownRows()) {
            table.AddRow(
                kLReportRowDetail,
                {row[kLCustomerListColName].c_str(), row[kLCustomerListColBalance].c_str(),
                 row[kLCustomerListColOldestDue].c_str(), row[kLCustomerListColLastInvoice].c_str(),
                 row[kLCustomerListColSalesPerson].c_str(), row[kLCustomerListColPhone].c_str()});
            ++iCount;
        }
    }

    LProfile& profile;

private:
    LCustomerListShownRows m_shownRows;
};

void LCustomerListReportDelete::operator()(LCustomerListReport* report) const {
    delete report;
}

LCustomerListReportHandle LCustomerListReportCreate(LProfile& business,
                                                    LCustomerListShownRows shownRows) {
    return LCustomerListReportHandle(new LCustomerListReport(business, std::move(shownRows)));
}

namespace {

void EmailReport(QWidget* view, LCustomerListReport& report, LReportPrinter& printer) {
    char address[kLFixedBufferSize];
    _LUserSettingGetString(kSettingsSection, kEmailSetting, "", address);
    bool remember = true;
    LStringLongTemplate<char> comment;
    if (!LPromptEmailAddress(view, address, remember, comment, kRememberEmail))
        return;
    if (remember)
        LUserSettingSetString(kSettingsSection, kEmailSetting, address);
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    LReportEmailSubjectAndMessage(report.profile, report.szTitle, report.szSubTitle,
                                  comment.c_str(), subject, body);
    LEmailPrintProcess<LReportPrinter> job;
    job.szTo = address;
    job.szSubject = subject;
    job.szBody = body.c_str();
    job.pData = &printer;
    job.iPaperSize = printer.GetPaperSize();
    if (LRunSendJob(view, kEmailCaption, job) != kLProcessDone)
        OfferMailSettings(view);
}

void FaxReport(QWidget* view, LReportPrinter& printer) {
    char number[kLFixedBufferSize];
    _LUserSettingGetString(kSettingsSection, kFaxSetting, "", number);
    bool remember = true;
    if (!LPromptFaxNumber(view, number, remember, kRememberFax))
        return;
    if (remember)
        LUserSettingSetString(kSettingsSection, kFaxSetting, number);
    LFaxPrintProcess<LReportPrinter> job;
    job.szFaxNumber = number;
    job.pData = &printer;
    job.iPaperSize = printer.GetPaperSize();
    // The progress window reports a failed fax.
    LRunSendJob(view, kFaxCaption, job);
}

void SaveReportCSV(LMacWindow& window, const LCustomerListReport& report) {
    char path[kLFixedBufferSize] = {}, folder[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(folder);
    if (!LFilePanel::BrowseSaveFilePath(&window, path, kCSVTitle, folder, kCSVFilter,
                                        kCSVExtension))
        return;
    if (!report.table.SaveToCSV(path)) {
        LAlert alert(window.hWindow, kCSVFailed, kCSVTitle);
        alert.iStyle = kLAlertStyleCritical;
        alert._Run();
    }
}

} // namespace

void LCustomerListReportCommand(LMacWindow& window, LCustomerListReport& report, int command) {
    QWidget* view = window.hWindow;
    report.GenerateReport();
    LReportPrinter printer(report.profile, report);
    switch (command) {
    case kLCustomerListCmReportPreview:
        LReportPrintPreview(view, report.profile, report, kPreviewTitle);
        break;
    case kLCustomerListCmReportPrint:
        LQVPrintToPrinterCopySettings(report.profile, view, printer);
        break;
    case kLCustomerListCmReportEmail:
        EmailReport(view, report, printer);
        break;
    case kLCustomerListCmReportFax:
        FaxReport(view, printer);
        break;
    case kLCustomerListCmReportPDF:
        LAppSaveToPDF(view, printer);
        break;
    case kLCustomerListCmReportCSV:
        SaveReportCSV(window, report);
        break;
    default:
        break;
    }
}

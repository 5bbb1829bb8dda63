/*
 * Produces one customer's statement from filled printer data, choosing the way by the action.
 * E-mail and fax share one pattern: read the recipient from the customer, ask where needed,
 * optionally store the answer, run the job under a progress window and offer the settings when it
 * does not finish. Both get their prompts and alerts from LSendGetWindowSteps and do nothing when
 * there are none. LStatementPrinterDataFill sets the paper flags, period and order but not the
 * customer, which the data must already carry.
 */
#include "app/desktop/LCustomerStatementGenerate.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/desktop/LStatementPrintPreview.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendMembers.h"
#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LFileStore.h"
#include "llib/net/LEmail.h"

#include <cstring>

namespace {

constexpr const char* kEmailCaption = "送信中";
constexpr const char* kFaxCaption = "ファックスで送信中";
constexpr const char* kEmailRememberLabel = "取引先メールとして保存";
constexpr const char* kFaxRememberLabel = "取引先のFax番号として保存";
constexpr const char* kOpenButton = "開く";
constexpr const char* kCancelButton = "キャンセル";
constexpr int kAlertFirstButton = 1;

// The question, caption and settings page that belong together for one way of sending;
// OfferSettings shows the first two and opens the third on consent.
struct FailureAlert {
    const char* text;
    const char* caption;
    int settingsPage;
};
constexpr FailureAlert kEmailFailed = {"メール設定ダイアログを開きますか？",
                                       "電子メールの送信に失敗しました", kSendSettingsPageEmail};
constexpr FailureAlert kFaxFailed = {"Faxの設定ダイアログを開きますか？",
                                     "Faxの送信に失敗しました。", kSendSettingsPageOther};

LFileStoreListBase Customers(LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField);
}

// A customer's field whole into out (kLFixedBufferSize bytes), or empty: a text that does
// not fit or would break a header line is no recipient.
void ReadCustomerField(LProfile& business, const char* customer, const char* field, char* out) {
    // Set first, so that an empty key, an unknown customer or a rejected text leaves an empty
    // string and not an uninitialised buffer.
    out[0] = 0;
    LRecord record;
    if (!customer[0] || !Customers(business).Open(record, customer))
        return;
    LStringLongTemplate<char> text;
    record.GetString(field, "", text);
    // The comparison is strict because the terminator needs a byte too: a text of
    // kLFixedBufferSize - 1 bytes still fits, one byte more is dropped whole instead of being cut
    // to a different address.
    if (text.GetLength() < kLFixedBufferSize && !strpbrk(text.c_str(), "\r\n"))
        memcpy(out, text.c_str(), text.GetLength() + 1);
}

// Opens the record afresh and sets just the one field before Flush. An empty key or a customer
// that cannot be opened is passed over silently, and the sending goes on.
void StoreCustomerField(LProfile& business, const char* customer, const char* field,
                        const char* value) {
    LRecord record;
    if (!customer[0] || !Customers(business).Open(record, customer))
        return;
    record.SetString(field, value);
    record.Flush();
}

void OfferSettings(LSendWindowSteps& steps, QWidget* parentView, LProfile& business,
                   const FailureAlert& alert) {
    if (steps.Alert(parentView, alert.text, alert.caption, kOpenButton, kCancelButton) ==
        kAlertFirstButton)
        steps.OpenSettingsPage(parentView, business, alert.settingsPage);
}

// Cancelling the prompt ends the call without an alert; only a job that was started and did not
// finish leads to the settings offer.
void Email(LProfile& business, QWidget* parentView, LStatementPrinterData& data) {
    LSendWindowSteps* steps = LSendGetWindowSteps();
    if (!steps)
        return;
    const char* customer = data.customerKey;
    // 1-2. The attachment's name.
    char attachment[kLFixedBufferSize];
    LSendStatementPDFName(business, customer, attachment);
    // 3-4. The customer's address, asked for when it is not one.
    char address[kLFixedBufferSize];
    ReadCustomerField(business, customer, "Email", address);
    LStringLongTemplate<char> comment;
    // A stored address that passes is used without asking, and comment then stays empty. One that
    // fails, such as a missing address, brings up the prompt, which writes its answer into the
    // same buffer.
    if (!LEmail::ValidateAddress(address)) {
        bool remember = true;
        if (!steps->PromptEmailAddress(parentView, address, remember, comment, kEmailRememberLabel))
            return;
        // Stored before the job runs, so the address is kept even when the sending fails.
        if (remember)
            StoreCustomerField(business, customer, "Email", address);
    }
    // Subject and message.
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    LStatementEmailSubjectAndMessage(business, customer, comment.c_str(), subject, body);
    // The job under its progress window.
    LEmailPrintProcess<LStatementPrinterData> job;
    job.szTo = address;
    job.szSubject = subject;
    job.szBody = body.c_str();
    job.szHTMLBody = "";
    job.szPDFName = attachment;
    // The job holds a pointer to the caller's data, which therefore has to live until LRunSendJob
    // returns.
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    // 7.
    if (LRunSendJob(parentView, kEmailCaption, job) != kLProcessDone)
        OfferSettings(*steps, parentView, business, kEmailFailed);
}

void Fax(LProfile& business, QWidget* parentView, LStatementPrinterData& data) {
    LSendWindowSteps* steps = LSendGetWindowSteps();
    if (!steps)
        return;
    const char* customer = data.customerKey;
    // 1-3. The number, always confirmed.
    char number[kLFixedBufferSize];
    ReadCustomerField(business, customer, "Fax", number);
    bool remember = true;
    // Unlike the e-mail address, the number is confirmed on each call, even when the customer has
    // one stored.
    if (!steps->PromptFaxNumber(parentView, number, remember, kFaxRememberLabel))
        return;
    // As with e-mail, the number is stored before the sending is tried.
    if (remember)
        StoreCustomerField(business, customer, "Fax", number);
    // The job; a failure is told as every fax's is.
    LFaxPrintProcess<LStatementPrinterData> job;
    job.szFaxNumber = number;
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    if (LRunSendJob(parentView, kFaxCaption, job) != kLProcessDone)
        OfferSettings(*steps, parentView, business, kFaxFailed);
}

void SaveToPDF(LProfile& business, QWidget* parentView, LStatementPrinterData& data) {
    char path[kLFixedBufferSize];
    // The buffer receives the name proposed for the file and is then handed on to the save step.
    LSendStatementPDFName(business, data.customerKey, path);
    LAppSaveToPDF(parentView, data, path);
}

} // namespace

void LQVCustomerStatementGenerate(LProfile& business, QWidget* parentView,
                                  CustomerStatementActionType action, LStatementPrinterData& data) {
    switch (action) {
    case kStatementActionPrint:
        LQVPrintToPrinterCopySettings(business, parentView, data);
        break;
    case kStatementActionPreview:
        LStatementPrintPreview(parentView, data, false, kCustomerStatementsKind);
        break;
    case kStatementActionEmail:
        Email(business, parentView, data);
        break;
    case kStatementActionFax:
        Fax(business, parentView, data);
        break;
    case kStatementActionSaveToPDF:
        SaveToPDF(business, parentView, data);
        break;
    }
}

void LStatementPrinterDataFill(LStatementPrinterData& data, int periodKind, int64_t periodStart,
                               int64_t periodEnd, bool sortByDate, bool ascending) {
    // Upright on normal paper. The flags are set before the data is used, because Email and Fax
    // ask it for its paper size when they set up the job.
    data.smallPaper = false;
    data.landscape = false;
    data.periodKind = periodKind;
    data.periodStart = periodStart;
    data.periodEnd = periodEnd;
    data.sortByDate = sortByDate;
    data.sortAscending = ascending;
}

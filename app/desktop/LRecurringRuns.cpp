#include "app/desktop/LRecurringRuns.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LRecurring.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LInvoiceSendLog.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendMembers.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LProcessDialog.h"

#include <cstring>
#include <string>

namespace {

constexpr const char* kInvoiceRunCaption = "定期発行を実行しています";
constexpr const char* kOrderRunCaption = "定期注文書を発行しています";
constexpr const char* kAllOrdersCaption = "定期注文書を発行";
constexpr const char* kResultCaption = "結果";
constexpr const char* kSendFailedText =
    "定期請求のコピーは記録されました：請求書 %s\n（記録済み）請求書一覧をご覧ください。";
constexpr const char* kOrderNotSentText = "定期注文書は記録されました：注文書 %s";
constexpr const char* kFaxFailedCaption = "Faxの送信に失敗しました。";
constexpr const char* kEmailFailedCaption = "電子メールの送信に失敗しました";
constexpr const char* kOrderNotRecordedText = "定期注文%sから注文書を作成できませんでした。";
constexpr const char* kNoCustomerText =
    "定期発行の取引先「%s」が見つかりません：%s は発行されませんでした。";

// What a run sends to: the template's customer's addresses.
struct Recipient {
    bool exists = false;
    // False when the address text is too long to take whole; email is then empty.
    bool emailWhole = true;
    char email[kLFixedBufferSize] = {};
    char fax[kLFixedBufferSize] = {};
};

LFileStoreListBase Customers(LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField);
}

Recipient ReadRecipient(LProfile& business, const LRecord& recurring) {
    Recipient recipient;
    char customer[kLFixedBufferSize];
    recurring.GetString("Customer", "", customer);
    LCustomer record;
    if (!customer[0] || !Customers(business).Open(record, customer))
        return recipient;
    recipient.exists = true;
    recipient.emailWhole = LCustomerGetEmail(record, recipient.email);
    record.GetString("Fax", "", recipient.fax);
    record.Invalidate();
    return recipient;
}

// A template whose customer is gone makes no document for nobody.
bool RefuseWithoutCustomer(LProfile& business, const LRecord& recurring) {
    if (ReadRecipient(business, recurring).exists)
        return false;
    char customer[kLFixedBufferSize], text[kLFixedBufferSize * 3];
    recurring.GetString("Customer", "", customer);
    tplsnprintf(text, sizeof text, kNoCustomerText, customer, recurring.GetPrimaryKey());
    PopupBoxError(text, kResultCaption);
    return true;
}

int ActionOf(const LRecord& recurring) {
    return recurring.GetInt("RecurAction", kLRecurRecordOnly);
}

void AlertSendFailed(const char* key, const char* caption) {
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, kSendFailedText, key);
    PopupBoxError(text, caption);
}

// Nothing is sent to a cut address; the operator is told why, with the document's number.
void AlertAddressTooLong(const char* sentText, const char* key) {
    char text[kLFixedBufferSize * 3];
    tplsnprintf(text, sizeof text, sentText, key);
    const size_t used = strlen(text);
    tplsnprintf(text + used, sizeof text - used, "\n%s", kLCustomerEmailTooLongText);
    PopupBoxError(text, kLCustomerEmailTooLongCaption);
}

template <class Data>
LProcessResult SendEmail(LProcessInterface& process, LProfile& business, const LSendMember& member,
                         Data& data, const char* to) {
    char subject[kLFixedBufferSize], attachment[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    member.subjectAndMessage(business, data.documentKey, "", subject, body);
    LSendAttachmentName(business, member, data.documentKey, attachment);
    LEmailPrintProcess<Data> job;
    job.szTo = to;
    job.szSubject = subject;
    job.szBody = body.c_str();
    job.szPDFName = attachment;
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    return Process(process, job);
}

template <class Data>
LProcessResult SendFax(LProcessInterface& process, Data& data, const char* number) {
    LFaxPrintProcess<Data> job;
    job.szFaxNumber = number;
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    return Process(process, job);
}

// The stored template's next due date: what the run really moved.
template <class Document>
time_t StoredDueDate(LProfile& business, const char* list, const char* key) {
    Document stored;
    if (!LFileStoreListBase(business.GetDataStore(), list, kLListKeyField).Open(stored, key))
        return kLRecurNeverDue;
    const time_t due = LRecurringGetDueDate(stored).t;
    stored.Invalidate();
    return due;
}

// One run of an order template inside a catch-up loop: the result, and whether the
// template's due date moved on.
LProcessResult RunOrderOnce(LProcessInterface& process, LProfile& business, LOrder& recurring,
                            bool& moved) {
    const time_t before = LRecurringGetDueDate(recurring).t;
    LRecurringOrderRunData data{&business, &recurring};
    const LProcessResult result = Process(process, data);
    moved =
        StoredDueDate<LOrder>(business, kLListOrdersRecurring, recurring.GetPrimaryKey()) > before;
    return result;
}

// The template moves on to its due date without an order: its parent order is that date's.
// False when the stored template did not move.
bool SkipParentDate(LProfile& business, LOrder& recurring) {
    const time_t due = LRecurringGetDueDate(recurring).t;
    char text[kLFixedBufferSize] = {};
    LDateTime::GetDateYYYYHMMHDD(due, text);
    recurring.SetString("RecurLast", text);
    return recurring.Flush() &&
           StoredDueDate<LOrder>(business, kLListOrdersRecurring, recurring.GetPrimaryKey()) > due;
}

// A run of an order template that failed at its action: which action, unless stopped.
void AlertOrderActionFailed(QWidget* parentView, const LOrder& recurring, LProcessResult result) {
    static const char* const kFailedTexts[kLRecurActionCount] = {
        nullptr, "定期注文%sの印刷に失敗しました。", "定期注文%sの電子メール送信に失敗しました。",
        "定期注文%sのFax送信に失敗しました。"};
    const int action = ActionOf(recurring);
    if (action <= kLRecurRecordOnly || action >= kLRecurActionCount || result == kLProcessStopped)
        return;
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text, kFailedTexts[action], recurring.GetPrimaryKey());
    PopupBoxInfo(parentView, text, kResultCaption);
}

} // namespace

LProcessResult Process(LProcessInterface& process, LRecurringRunData& data) {
    if (process.IsToStop())
        return kLProcessStopped;
    LProfile& business = *data.pProfile;
    LInvoice& recurring = *data.pRecurring;
    if (RefuseWithoutCustomer(business, recurring))
        return kLProcessFailed;
    char key[kLFixedBufferSize] = {};
    if (!LRecurringRecord(business, recurring, key))
        return kLProcessFailed;
    LInvoice invoice;
    if (business.GetInvoices().Open(invoice, key)) {
        RecurringChargeCreditCard(business, invoice);
        invoice.Invalidate();
    }
    const Recipient recipient = ReadRecipient(business, recurring);
    LInvoicePrinterData printerData(business, key);
    switch (ActionOf(recurring)) {
    case kLRecurFax: {
        const bool sent = SendFax(process, printerData, recipient.fax) == kLProcessDone;
        LInvoiceFaxLog(business, recurring, sent, recipient.fax);
        if (!sent)
            AlertSendFailed(key, kFaxFailedCaption);
        break;
    }
    case kLRecurEmail: {
        if (!recipient.emailWhole) {
            LInvoiceEmailLog(business, recurring, false, "");
            AlertAddressTooLong(kSendFailedText, key);
            break;
        }
        const bool sent = SendEmail(process, business, LSendInvoiceMember(), printerData,
                                    recipient.email) == kLProcessDone;
        LInvoiceEmailLog(business, recurring, sent, recipient.email);
        if (!sent)
            AlertSendFailed(key, kEmailFailedCaption);
        break;
    }
    case kLRecurPrint:
        LInvoicePrintLog(recurring, LQVPrintToDefaultPrinter(printerData));
        break;
    case kLRecurRecordOnly: {
        char customer[kLFixedBufferSize];
        recurring.GetString("Customer", "", customer);
        Customers(business).Update(customer, [&](LRecord& record) {
            if (!record.GetFields().GetFirst())
                return false;
            record.SetString("LastInvoice", key);
            return true;
        });
        break;
    }
    default:
        break;
    }
    return kLProcessDone;
}

LProcessResult Process(LProcessInterface& process, LRecurringOrderRunData& data) {
    if (process.IsToStop())
        return kLProcessStopped;
    LProfile& business = *data.pProfile;
    LOrder& recurring = *data.pRecurring;
    if (RefuseWithoutCustomer(business, recurring))
        return kLProcessFailed;
    char key[kLFixedBufferSize] = {};
    if (!LRecurringOrderRecord(business, recurring, key))
        return kLProcessFailed;
    const Recipient recipient = ReadRecipient(business, recurring);
    LOrderPrinterData printerData(business, key);
    switch (ActionOf(recurring)) {
    case kLRecurFax:
        return SendFax(process, printerData, recipient.fax);
    case kLRecurEmail:
        if (!recipient.emailWhole) {
            AlertAddressTooLong(kOrderNotSentText, key);
            return kLProcessFailed;
        }
        return SendEmail(process, business, LSendOrderMember(), printerData, recipient.email);
    // A printout that did not go out is a failed run.
    case kLRecurPrint:
        return LQVPrintToDefaultPrinter(printerData) ? kLProcessDone : kLProcessFailed;
    default:
        return kLProcessDone;
    }
}

LProcessResult Process(LProcessInterface& process, LRecurringOrderRunAllData& data) {
    LProfile& business = *data.pProfile;
    process.SetStatus(kAllOrdersCaption, 0);
    process.SetStatus("お待ちください...", 1);
    const time_t now = LClockGetTime();
    int made = 0;
    bool stopped = false;
    LForEachRecord<LOrder>(business.GetOrdersRecurring(), [&](LOrder& recurring) {
        if (process.IsToStop()) {
            stopped = true;
            return false;
        }
        // Each pass moves the due date on, or the template is left.
        while (LRecurringGetDueDate(recurring).t <= now) {
            if (LRecurringOrderTestParent(business, recurring)) {
                if (!SkipParentDate(business, recurring))
                    break;
                continue;
            }
            bool moved = false;
            const LProcessResult result = RunOrderOnce(process, business, recurring, moved);
            if (result == kLProcessStopped) {
                stopped = true;
                return false;
            }
            if (result == kLProcessDone)
                ++made;
            if (!moved)
                break;
        }
        return true;
    });
    if (stopped)
        return kLProcessStopped;
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text, "%d通の注文書を作成しました。", made);
    LAlertWithButtonTextAndCheckBox alert(nullptr, text, kResultCaption);
    alert.SetButtonText(1, "続行する");
    alert._Run();
    return made ? kLProcessDone : kLProcessFailed;
}

int LRecurringRunInvoiceUntilDue(QWidget* parentView, LProfile& business, LInvoice& recurring) {
    const time_t now = LClockGetTime();
    int made = 0;
    for (time_t due = LRecurringGetDueDate(recurring).t; due <= now;) {
        LRecurringRunData data{&business, &recurring};
        LProcessDialog<LRecurringRunData> progress(kInvoiceRunCaption, data);
        progress.Open(parentView);
        if (progress.result != kLProcessDone)
            break;
        ++made;
        // A template that could not be saved would be due again on the same day.
        const time_t next =
            StoredDueDate<LInvoice>(business, kLListInvoicesRecurring, recurring.GetPrimaryKey());
        if (next <= due)
            break;
        due = LRecurringGetDueDate(recurring).t;
    }
    return made;
}

LProcessResult LRecurringRunOrderOnce(QWidget* parentView, LProfile& business, LOrder& recurring) {
    LRecurringOrderRunData data{&business, &recurring};
    LProcessDialog<LRecurringOrderRunData> progress(kOrderRunCaption, data);
    progress.Open(parentView);
    return progress.result;
}

bool LRecurringRunFirstOrder(QWidget* parentView, LProfile& business, LOrder& recurring) {
    const time_t before = LRecurringGetDueDate(recurring).t;
    const LProcessResult result = LRecurringRunOrderOnce(parentView, business, recurring);
    if (result == kLProcessDone)
        return true;
    if (result == kLProcessStopped)
        return false;
    const bool recorded =
        StoredDueDate<LOrder>(business, kLListOrdersRecurring, recurring.GetPrimaryKey()) > before;
    if (recorded) {
        AlertOrderActionFailed(parentView, recurring, result);
    } else if (ReadRecipient(business, recurring).exists) {
        // A template without its customer was told so by the run.
        char text[kLFixedBufferSize * 2];
        tplsnprintf(text, sizeof text, kOrderNotRecordedText, recurring.GetPrimaryKey());
        PopupBoxError(text, kResultCaption);
    }
    return false;
}

int LRecurringRunOrderUntilDue(QWidget* parentView, LProfile& business, LOrder& recurring) {
    const time_t now = LClockGetTime();
    int made = 0;
    for (time_t due = LRecurringGetDueDate(recurring).t; due <= now;) {
        const LProcessResult result = LRecurringRunOrderOnce(parentView, business, recurring);
        if (result != kLProcessDone) {
            AlertOrderActionFailed(parentView, recurring, result);
            break;
        }
        ++made;
        const time_t next =
            StoredDueDate<LOrder>(business, kLListOrdersRecurring, recurring.GetPrimaryKey());
        if (next <= due)
            break;
        due = LRecurringGetDueDate(recurring).t;
    }
    return made;
}

LProcessResult LRecurringRunAllOrders(QWidget* parentView, LProfile& business) {
    LRecurringOrderRunAllData data{&business};
    LProcessDialog<LRecurringOrderRunAllData> progress(kAllOrdersCaption, data);
    progress.Open(parentView);
    return progress.result;
}

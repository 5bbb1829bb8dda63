/*
 * Carries out recurring templates: one run records a new invoice or order from the template, then
 * faxes, emails or prints it, or does no more, as the template's action says. Each run first
 * checks for a stop and for an existing customer, so a refusal comes before anything is recorded.
 * Problems meant for the operator go into the notice. The catch-up loop calls a run handed in by
 * the caller until the template is no longer due, a run does not finish, the cap is reached or the
 * due date stops moving.
 */
#include "app/net/LRecurringRunSteps.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LInvoiceSendLog.h"
#include "app/net/LOutputTemplates.h"
#include "app/net/LSendMembers.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

constexpr const char* kResultCaption = "結果";
// The placeholder takes the new invoice's key, not the template's.
constexpr const char* kSendFailedText =
    "定期請求のコピーは記録されました：請求書 %s\n（記録済み）請求書一覧をご覧ください。";
constexpr const char* kOrderNotSentText = "定期注文書は記録されました：注文書 %s";
constexpr const char* kFaxFailedCaption = "Faxの送信に失敗しました。";
constexpr const char* kEmailFailedCaption = "電子メールの送信に失敗しました";
constexpr const char* kNoCustomerText =
    "定期発行の取引先「%s」が見つかりません：%s は発行されませんでした。";
// Takes the template's key and then the cap, in that order.
constexpr const char* kCapLog =
    "定期発行%sは1回の実行で作成できる上限（%d通）に達したため、残りは次回に作成します。";
constexpr const char* kStuckLog = "定期発行%sの次回期日が進まないため、作成を中止しました。";

// What a run sends to: the template's customer's addresses.
struct Recipient {
    // False for a template without a customer name and for a customer whose record does not open.
    bool exists = false;
    // False when the address text is too long to take whole; email is then empty.
    bool emailWhole = true;
    char email[kLFixedBufferSize] = {};
    char fax[kLFixedBufferSize] = {};
};

// Builds a new list object on the business's data store at each call.
LFileStoreListBase Customers(LProfile& business) {
    return LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField);
}

// Looks the customer up afresh by the name in the template. If there is none, the default
// Recipient comes back, with exists false and both addresses empty.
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

// Formats the message into the notice, replacing any earlier text and caption.
template <class... A>
void Tell(LRecurringNotice& notice, const char* caption, const char* format, const A&... args) {
    // The customer name alone can fill one buffer of kLFixedBufferSize, so the message gets room
    // for three.
    char text[kLFixedBufferSize * 3];
    tplsnprintf(text, sizeof text, format, args...);
    notice.text = text;
    notice.caption = caption;
}

// A template whose customer is gone makes no document for nobody.
bool RefuseWithoutCustomer(LProfile& business, const LRecord& recurring, LRecurringNotice& notice) {
    // Returns true when the run must not go on; the notice then names the customer and the
    // template.
    if (ReadRecipient(business, recurring).exists)
        return false;
    char customer[kLFixedBufferSize];
    recurring.GetString("Customer", "", customer);
    Tell(notice, kResultCaption, kNoCustomerText, customer, recurring.GetPrimaryKey());
    return true;
}

int ActionOf(const LRecord& recurring) {
    // A template without a stored action is recorded and not sent.
    return recurring.GetInt("RecurAction", kLRecurRecordOnly);
}

// Nothing is sent to a cut address; the operator is told why, with the document's number.
void TellAddressTooLong(LRecurringNotice& notice, const char* sentText, const char* key) {
    char text[kLFixedBufferSize * 3];
    tplsnprintf(text, sizeof text, sentText, key);
    // The first line says which document was recorded, the second why it was not sent.
    notice.text = std::string(text) + "\n" + kLCustomerEmailTooLongText;
    notice.caption = kLCustomerEmailTooLongCaption;
}

// Fills an email job for one document and runs it. The member supplies the subject, message and
// attachment name, so invoices and orders share this code.
template <class Data>
LProcessResult SendEmail(LProcessInterface& process, LProfile& business, const LSendMember& member,
                         Data& data, const char* to) {
    char subject[kLFixedBufferSize], attachment[kLFixedBufferSize];
    LStringLongTemplate<char> body;
    member.subjectAndMessage(business, data.documentKey, "", subject, body);
    LSendAttachmentName(business, member, data.documentKey, attachment);
    LEmailPrintProcess<Data> job;
    // The job keeps pointers to the address, the subject, the body and the attachment name. These
    // locals must therefore live until Process returns.
    job.szTo = to;
    job.szSubject = subject;
    job.szBody = body.c_str();
    job.szPDFName = attachment;
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    return Process(process, job);
}

// The fax counterpart of SendEmail; it needs no texts, just the number, the document and its paper
// size.
template <class Data>
LProcessResult SendFax(LProcessInterface& process, Data& data, const char* number) {
    LFaxPrintProcess<Data> job;
    job.szFaxNumber = number;
    job.pData = &data;
    job.iPaperSize = data.GetPaperSize();
    return Process(process, job);
}

} // namespace

// Runs an invoice template once. After the new invoice is recorded the result is kLProcessDone,
// even if sending it fails, because running the template again would make a second invoice. A
// failed fax or email shows in the log call and the notice.
LProcessResult LRecurringRunInvoice(LProcessInterface& process, LProfile& business,
                                    LInvoice& recurring, LRecurringNotice& notice) {
    if (process.IsToStop())
        return kLProcessStopped;
    if (RefuseWithoutCustomer(business, recurring, notice))
        return kLProcessFailed;
    // Filled by the recording step with the new invoice's key, which the charge, the printout and
    // the messages below all use.
    char key[kLFixedBufferSize] = {};
    if (!LRecurringRecord(business, recurring, key))
        return kLProcessFailed;
    LInvoice invoice;
    if (business.GetInvoices().Open(invoice, key)) {
        // The card step comes after recording, since it works on the new invoice, and before
        // sending. If that invoice does not open, the step is skipped and the run goes on.
        RecurringChargeCreditCard(business, invoice);
        invoice.Invalidate();
    }
    const Recipient recipient = ReadRecipient(business, recurring);
    LInvoicePrinterData printerData(business, key);
    switch (ActionOf(recurring)) {
    case kLRecurFax: {
        const bool sent = SendFax(process, printerData, recipient.fax) == kLProcessDone;
        // The outcome is logged whether or not the fax went out, against the template's record.
        LInvoiceFaxLog(business, recurring, sent, recipient.fax);
        if (!sent)
            Tell(notice, kFaxFailedCaption, kSendFailedText, key);
        break;
    }
    case kLRecurEmail: {
        // No email is tried with a cut address; the failure is logged with an empty one.
        if (!recipient.emailWhole) {
            LInvoiceEmailLog(business, recurring, false, "");
            TellAddressTooLong(notice, kSendFailedText, key);
            break;
        }
        const bool sent = SendEmail(process, business, LSendInvoiceMember(), printerData,
                                    recipient.email) == kLProcessDone;
        LInvoiceEmailLog(business, recurring, sent, recipient.email);
        if (!sent)
            Tell(notice, kEmailFailedCaption, kSendFailedText, key);
        break;
    }
    case kLRecurPrint:
        LInvoicePrintLog(recurring, LQVPrintToDefaultPrinter(printerData));
        break;
    case kLRecurRecordOnly: {
        char customer[kLFixedBufferSize];
        recurring.GetString("Customer", "", customer);
        // Notes the new invoice's key on the customer. A record without fields is left alone, so
        // no LastInvoice is written into an empty one.
        Customers(business).Update(customer, [&](LRecord& record) {
            if (!record.GetFields().GetFirst())
                return false;
            record.SetString("LastInvoice", key);
            return true;
        });
        break;
    }
    // An unknown action leaves the invoice recorded and does nothing more.
    default:
        break;
    }
    return kLProcessDone;
}

// Runs an order template once. Unlike the invoice run, it returns the result of the sending
// itself, so an order that was recorded but not sent counts as failed and ends a catch-up that
// uses this run.
LProcessResult LRecurringRunOrder(LProcessInterface& process, LProfile& business, LOrder& recurring,
                                  LRecurringNotice& notice) {
    if (process.IsToStop())
        return kLProcessStopped;
    if (RefuseWithoutCustomer(business, recurring, notice))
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
        // The order is already recorded at this point, and the notice says so with its key.
        if (!recipient.emailWhole) {
            TellAddressTooLong(notice, kOrderNotSentText, key);
            return kLProcessFailed;
        }
        return SendEmail(process, business, LSendOrderMember(), printerData, recipient.email);
    // A printout that did not go out is a failed run.
    case kLRecurPrint:
        return LQVPrintToDefaultPrinter(printerData) ? kLProcessDone : kLProcessFailed;
    // Recording alone ends here, as does an unknown action.
    default:
        return kLProcessDone;
    }
}

// Reads the due date back from the data store instead of the record in memory, which shows whether
// the last run was really saved. A template that does not open gives kLRecurNeverDue.
time_t LRecurringStoredDueDate(LProfile& business, const char* list, const char* key) {
    LInvoice stored;
    if (!LFileStoreListBase(business.GetDataStore(), list, kLListKeyField).Open(stored, key))
        return kLRecurNeverDue;
    const time_t due = LRecurringGetDueDate(stored).t;
    stored.Invalidate();
    return due;
}

// Makes up for missed dates, one run for each. A monthly template due on 1 January and started on
// 15 March runs for January, February and March; the next date, 1 April, is after now, so made
// ends at 3. The run must move the due date of the same recurring record on, because the loop
// reads it from there.
LRecurringCatchUpResult LRecurringCatchUp(LProfile& business, LQVItemCollectionRecord& recurring,
                                          const char* list, time_t now,
                                          const std::function<LProcessResult()>& runOnce) {
    LRecurringCatchUpResult result;
    for (time_t due = LRecurringGetDueDate(recurring).t; due <= now;) {
        // The cap is tested before a run, so the warning appears just when a further run is still
        // due. A template with exactly as many due dates as the cap ends without it.
        if (result.made >= kLRecurringMaxRunsPerTemplate) {
            LStringLongTemplate<char> line;
            line.sprintf(kCapLog, recurring.GetPrimaryKey(), kLRecurringMaxRunsPerTemplate);
            gLLog.LogWithoutEmailing(line.c_str(), kLLogWarning);
            break;
        }
        result.last = runOnce();
        // A stopped or failed run is not counted, but its result is kept in last for the caller.
        if (result.last != kLProcessDone)
            break;
        ++result.made;
        // A template that could not be saved would be due again on the same day.
        const time_t next = LRecurringStoredDueDate(business, list, recurring.GetPrimaryKey());
        // The stored date has to be later than the one just served. If it is the same or earlier,
        // the loop ends with a warning, though the run already made stays counted.
        if (next <= due) {
            LStringLongTemplate<char> line;
            line.sprintf(kStuckLog, recurring.GetPrimaryKey());
            gLLog.LogWithoutEmailing(line.c_str(), kLLogWarning);
            break;
        }
        // The next round takes its date from the record in memory; the stored one served to prove
        // that the save worked.
        due = LRecurringGetDueDate(recurring).t;
    }
    return result;
}

/*
 * Records how sending an invoice went: a public function picks the sentence for the outcome,
 * FormatLine puts date and time in front, and AppendLine adds the result to the stored invoice.
 * The form that takes a number opens the invoice and hands it to the record form. The caller's
 * record gets the new log after the stored one has been written.
 */
#include "app/net/LInvoiceSendLog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LInvoicePrintLog.h"
#include "app/data/LProfile.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDataWriters.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileStore.h"
#include "llib/net/LEmailSend.h"

namespace {

constexpr const char* kLogField = "InvLog";
// The lists an invoice's record can be in.
constexpr const char* kInvoiceLists[] = {kLListInvoices, kLListInvoicesRecurring,
                                         kLListInvoicesDrafts};

// The line, with the date and time of now.
template <class... A>
void FormatLine(LStringLongTemplate<char>& line, const char* format, const A&... args) {
    char date[kLFixedBufferSize], time[kLFixedBufferSize];
    LDateTime::GetDateTime(LClockGetTime(), date, time);
    line.Empty();
    // Date and time are passed ahead of args, so a format has to begin with two %s for them; the
    // invoice key and the recipient fill those that follow.
    line.tsprintfappend(format, date, time, args...);
}

// Appends the line to the stored invoice's log under its lock; the record takes the new
// log without being marked changed.
void AppendLine(const LProfile& profile, LInvoice& invoice, const LStringLongTemplate<char>& line) {
    const char* key = invoice.GetPrimaryKey();
    if (!invoice.IsBound() || !key[0])
        return;
    // Not while the data folder is copied whole: the line waits for the copy's end.
    LDataWriteHold hold;
    hold.Begin();
    for (const char* listName : kInvoiceLists) {
        LFileStoreListBase list(profile.GetDataStore(), listName);
        if (!list.TestRecordExists(key))
            continue;
        LStringLongTemplate<char> log;
        bool written = list.Update(key, [&](LRecord& stored) {
            // A record deleted meanwhile is not made again.
            if (stored.GetFields().GetCount() == 0)
                return false;
            // The log is taken from the stored record, not from the caller's invoice, which may
            // have been opened before another process added its line.
            stored.GetString(kLogField, "", log);
            LInvoiceLogAppend(log, line.c_str());
            stored.SetString(kLogField, log.c_str());
            return true;
        });
        if (written) {
            // Read before SetString touches the record: edits the caller has not saved keep their
            // mark, while a record without such edits does not gain one from the log.
            bool unsaved = invoice.HasUnsavedChanges();
            invoice.SetString(kLogField, log.c_str());
            if (!unsaved)
                invoice.ClearUnsavedChanges();
        }
        // The first list that holds the key ends the search, even when its update wrote nothing.
        return;
    }
}

} // namespace

void LInvoiceEmailLog(LProfile& profile, LInvoice& invoice, bool sent, const char* recipient) {
    LStringLongTemplate<char> line;
    const char* key = invoice.GetPrimaryKey();
    // Tested before the plain sent case, which would match too and would claim a delivery where
    // the mail client merely took the message.
    if (sent && LEmailIsMailClientRoute())
        FormatLine(line, "%s %s 請求書%sをメールクライアントに渡しました（送信先：%s）\r\n", key,
                   recipient);
    else if (sent)
        FormatLine(line, "%s %s 請求書%sが電子メール送信されました（送信先：%s）\r\n", key,
                   recipient);
    else if (recipient[0])
        FormatLine(line, "%s %s 請求書%sの電子メール送信に失敗しました（送信先：%s）\r\n", key,
                   recipient);
    else
        FormatLine(line, "%s %s請求書 %sの電子メール送信に失敗しました。\r\n", key);
    AppendLine(profile, invoice, line);
}

void LInvoiceEmailLog(LProfile& profile, const char* number, bool sent, const char* recipient) {
    LInvoice invoice;
    if (!LInvoiceOpen(profile, invoice, number))
        return;
    LInvoiceEmailLog(profile, invoice, sent, recipient);
}

void LInvoiceFaxLog(LProfile& profile, LInvoice& invoice, bool sent, const char* faxNumber) {
    LStringLongTemplate<char> line;
    const char* key = invoice.GetPrimaryKey();
    if (sent)
        FormatLine(line, "%s %s 請求書%sがファックス送信されました（送信先：%s）\r\n", key,
                   faxNumber);
    else
        FormatLine(line, "%s %s 請求書%sのファックス送信に失敗しました（送信先：%s）\r\n", key,
                   faxNumber);
    AppendLine(profile, invoice, line);
}

// Saving the invoice editor's form as a recurring template, with its schedule; a
// schedule not saved takes the new template away again and keeps the editor open.
#include "app/desktop/LInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "app/desktop/LRecurringEditSchedule.h"
#include "app/desktop/LRecurringGenerateDue.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"

#include <cstring>

namespace {

// Dates are compared at noon, clear of any change of daylight saving time.
constexpr const char* kNoon = "12:00:00";

// Compares the formatted dates, so the time of day doesn't count: noon and 18:30 of one day are
// the same day.
bool IsSameDay(time_t a, time_t b) {
    char first[kLFixedBufferSize], second[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(a, first);
    LDateTime::GetDateYYYYHMMHDD(b, second);
    return strcmp(first, second) == 0;
}

} // namespace

// A template is saved in place; a draft or a recorded invoice is copied into a new template.
// During the work m_szInvoiceKey names the template, and it returns to the starting record if the
// save or the schedule fails.
bool LInvoiceDialog::CmSaveAsRecurring() {
    if (!ValidateInvoice())
        return false;
    char startKey[kLFixedBufferSize];
    // A copy is needed because m_szInvoiceKey is switched to the template further down.
    utf8strlcpy(startKey, m_szInvoiceKey, sizeof startKey);
    const bool startIsDraft = IsKeyOf(kLListInvoicesDrafts, startKey);
    const bool startIsRecorded = IsKeyOf(kLListInvoices, startKey);
    const bool wasNew = m_bNewInvoice;
    // The draft a template replaces goes only as it was opened.
    const LEditorDocument start = m_document;
    char startDate[kLFixedBufferSize] = "";
    bool created = false;
    if (IsKeyOf(kLListInvoicesRecurring, startKey)) {
        if (!SaveClaimed(false, false))
            return false;
    } else {
        if (!AskCustomerChange())
            return false;
        LEditorDocumentSave save(m_document);
        if (!save.Allowed(hWindow))
            return false;
        LInvoice stored, recurring;
        if (!LInvoiceOpen(m_business, stored, startKey) ||
            !LInvoiceCreateRecurring(m_business, recurring))
            return false;
        recurring.CopyRecord(stored);
        // The copy brings the payments of the source along, and a template must start without
        // them.
        recurring.SetInt64("AmountPaid", 0);
        stored.GetString("Date", "", startDate);
        // A recorded invoice counts as the template's last issue, on its own date; a draft was
        // never issued and leaves the field alone.
        if (!startIsDraft)
            recurring.SetString("RecurLast", startDate);
        stored.Invalidate();
        utf8strlcpy(m_szInvoiceKey, recurring.GetPrimaryKey(), sizeof m_szInvoiceKey);
        created = true;
        // A failed save deletes the new template again, so no half-written one stays in the list.
        // The key must be the template's until the delete is done.
        if (!SaveInvoice(recurring, false)) {
            recurring.Invalidate();
            LFileStoreListBase(m_business.GetDataStore(), kLListInvoicesRecurring, kLListKeyField)
                .Delete(m_szInvoiceKey);
            utf8strlcpy(m_szInvoiceKey, startKey, sizeof m_szInvoiceKey);
            return false;
        }
        recurring.Invalidate();
        m_document.Remember(m_szInvoiceKey);
    }
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(DTPGetDateTime(kIdInvDate).t, date);
    if (!LRecurringEditSchedule(m_business, m_szInvoiceKey, hWindow, date)) {
        // Only a template made in this call is removed; one that was opened for editing stays,
        // with its saved changes.
        if (created) {
            LFileStoreListBase(m_business.GetDataStore(), kLListInvoicesRecurring, kLListKeyField)
                .Delete(m_szInvoiceKey);
            m_document = start;
        }
        utf8strlcpy(m_szInvoiceKey, startKey, sizeof m_szInvoiceKey);
        return false;
    }
    // A draft someone else changed meanwhile stays theirs.
    if (startIsDraft) {
        LEditorDocument draft = start;
        const LEditorDocumentSave drop(draft);
        if (drop.State() == LClaimState::kCurrent)
            LInvoiceDelete(m_business, startKey);
    }
    LInvoice recurring;
    if (!LFileStoreListBase(m_business.GetDataStore(), kLListInvoicesRecurring, kLListKeyField)
             .Open(recurring, m_szInvoiceKey))
        return true;
    const time_t due = LRecurringGetDueDate(recurring).t;
    recurring.Invalidate();
    const time_t now = LClockGetTime();
    // Nothing is due yet, so there is no invoice to issue now.
    if (due > now)
        return true;
    if (startIsRecorded) {
        time_t invoiceDay = 0;
        LDateTime::SetDateTime(invoiceDay, startDate, kNoon);
        // The recorded invoice already stands for this due day: dated 1 March with a first due
        // date of 1 March, it would otherwise be issued twice.
        if (IsSameDay(invoiceDay, due))
            return true;
    }
    // Due invoices are generated at once only when the editor was opened for a new one.
    if (wasNew)
        return LRecurringGenerateDueInvoices(hWindow, m_business, m_szInvoiceKey);
    return true;
}

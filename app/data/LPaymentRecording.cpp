#include "app/data/LPaymentRecording.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LProfile.h"
#include "app/data/LSortedInvoiceList.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"

#include <cstring>
#include <optional>
#include <strings.h>

namespace {

// A new record under a fresh key, made exclusively: two writers never share one key.
bool CreatePayment(LProfile& business, LPayment& payment, std::string& key) {
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    for (;;) {
        char fresh[kLFixedBufferSize];
        if (!LPaymentCreatePrimaryKey(business, fresh))
            return false;
        payments.CreateNewRecordExclusive(payment, fresh);
        const LFileStoreSaveResult result = payments.Save(payment, true);
        if (result == kLFileStoreSaved) {
            key = fresh;
            return true;
        }
        payment.ClearUnsavedChanges();
        if (result != kLFileStoreKeyTaken)
            return false;
    }
}

} // namespace

void LPaymentRetotalQuietly(LProfile& business, const char* customer) {
    LCoreDataRetotalCustomerData job{&business, {}};
    snprintf(job.szCustomer, sizeof job.szCustomer, "%s", customer);
    LProcessInterfaceVoid process;
    Process(process, job);
}

LPaymentRecordResult LPaymentRecord(LProfile& business, LPaymentRecordEntry& entry,
                                    const std::function<void(LPayment&)>& settle,
                                    const std::function<void(const char* customer)>& retotal,
                                    LClaimState* claimState) {
    const auto notCurrent = [&](LClaimState state) {
        if (claimState)
            *claimState = state;
        return LPaymentRecordResult::kNotCurrent;
    };
    // The payment itself, or the form of a new one: a form recorded before answers with
    // its payment.
    const bool fromForm = entry.key.empty() && !entry.formId.empty();
    if (fromForm && !LPaymentFormIdIsValid(entry.formId))
        return LPaymentRecordResult::kFailed;
    std::optional<LPaymentFormClaim> form;
    if (fromForm) {
        form.emplace(business, entry.formId);
        if (!form->IsHeld())
            return notCurrent(LClaimState::kBusy);
        // Even when that payment was deleted since: the form stays recorded once.
        if (std::string recorded; form->FindRecorded(recorded)) {
            entry.key = recorded;
            return LPaymentRecordResult::kAlreadyRecorded;
        }
    }
    // The customers (the stored payment's and the one it goes to), then the payment.
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    LClaimSet claims(business);
    if (!entry.key.empty()) {
        LClaimState state =
            LClaimWithCustomer(claims, kLListPayments, entry.key.c_str(), entry.customer.c_str());
        // A key that names no payment is answered below (or makes a new one).
        if (state == LClaimState::kGone && !entry.version)
            state = LClaimState::kCurrent;
        if (state == LClaimState::kCurrent && entry.version)
            state = claims.Find(kLListPayments, entry.key.c_str())->Check(*entry.version);
        if (state != LClaimState::kCurrent)
            return notCurrent(state);
    } else {
        claims.AddCustomer(entry.customer.c_str());
        if (!claims.Claim())
            return notCurrent(LClaimState::kBusy);
    }
    const LFileSyncBatch batch;
    LPayment payment;
    bool moved = true;
    const bool stored = !entry.key.empty() && payments.Open(payment, entry.key.c_str()) &&
                        payment.GetBool("IsRefund", false) == entry.refund;
    if (!entry.key.empty() && !stored && !entry.newWhenMissing)
        return LPaymentRecordResult::kNotFound;
    // The invoices it paid and those it pays, each still as its window showed it.
    if (stored) {
        LStringLongTemplate<char> paid;
        payment.GetAppliedToInvoices(paid, business);
        for (LCommaSeparatedListIteratorTemplate<char> it(paid); !it.IsFinished(); it.Next())
            claims.AddDocument(kLListInvoices, it.GetItem().c_str());
    }
    for (const LPaymentShownInvoice& invoice : entry.invoices)
        claims.AddDocument(kLListInvoices, invoice.key.c_str());
    if (entry.unpaidInvoices) {
        LSortedInvoiceList unpaid(business);
        unpaid.LoadUnpaidInvoices(entry.customer.c_str());
        for (const LSortedInvoice* row = unpaid.GetInvoices().GetFirst(); row; row = row->pNext)
            claims.AddDocument(kLListInvoices, row->szKey);
    }
    if (!claims.Claim())
        return notCurrent(LClaimState::kBusy);
    for (const LPaymentShownInvoice& shown : entry.invoices) {
        LInvoice invoice;
        LClaimState state = LClaimState::kCurrent;
        if (!business.GetInvoices().Open(invoice, shown.key.c_str()))
            state = LClaimState::kGone;
        else if (shown.shown && (invoice.GetInt64("Total", 0) != shown.total ||
                                 invoice.GetAmountPaid(business) != shown.paid))
            state = LClaimState::kChanged;
        if (state != LClaimState::kCurrent) {
            entry.changedInvoice = shown.key;
            return notCurrent(state);
        }
    }
    if (stored) {
        char customer[kLFixedBufferSize];
        payment.GetString("Customer", "", customer);
        moved = strcasecmp(customer, entry.customer.c_str()) != 0 ||
                payment.GetInt64("Amount", 0) != entry.amount;
        if (moved) {
            LCoreDataPaymentReverse(business, payment, entry.refund);
            retotal(customer);
            LPaymentUnapply(payment, business, entry.refund);
        }
    } else if (!CreatePayment(business, payment, entry.key)) {
        entry.key.clear();
        return LPaymentRecordResult::kFailed;
    }
    payment.SetString("Date", entry.date.c_str());
    payment.SetInt64("Amount", entry.amount);
    payment.SetString("PaymentMethod", entry.method.c_str());
    payment.SetString("Customer", entry.customer.c_str());
    payment.SetString("PayRefNumber", entry.reference.c_str());
    payment.SetString("IsRefund", entry.refund ? "1" : "0");
    if (!payment.Flush())
        return LPaymentRecordResult::kFailed;
    LCustomer customer;
    if (LAppDataBaseList<LCustomer>(business, kLListCustomers)
            .Open(customer, entry.customer.c_str())) {
        customer.SetString("Active", "1");
        customer.Flush();
    }
    if (settle)
        settle(payment);
    if (moved) {
        LCoreDataPaymentApply(business, payment, entry.refund ? -1 : 1);
        retotal(entry.customer.c_str());
    }
    payment.SetInt64(kLQVRevisionField, LDocumentGetRevision(payment) + 1);
    payment.Flush();
    // An editor that opened an invoice it paid is told it changed.
    for (const LPaymentShownInvoice& invoice : entry.invoices)
        if (LDocumentClaim* claim = claims.Find(kLListInvoices, invoice.key.c_str()))
            claim->Advance();
    if (entry.version)
        *entry.version = LDocumentVersionOf(business, payment);
    if (form)
        form->NoteRecorded(entry.key);
    return moved ? LPaymentRecordResult::kSavedAndMoved : LPaymentRecordResult::kSaved;
}

std::string LPaymentRefusalMessage(const LPaymentRecordEntry& entry, LClaimState state,
                                   const char* kindName) {
    if (entry.changedInvoice.empty() ||
        (state != LClaimState::kChanged && state != LClaimState::kGone))
        return LClaimMessage(state, kindName);
    char text[kLFixedBufferSize * 2];
    tplsnprintf(text, sizeof text,
                state == LClaimState::kGone
                    ? "請求書「%s」は、表示した後にほかのユーザーが削除しました。%sは記録されて"
                      "いません。"
                    : "請求書「%s」は、表示した後にほかのユーザーが変更しました。%sは記録されて"
                      "いません。割り当てを確認してから、もう一度記録してください。",
                entry.changedInvoice.c_str(), kindName);
    return text;
}

#include "app/data/LPaymentRecording.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LPaymentForms.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileUpdateLock.h"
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
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    std::optional<LDocumentClaim> paymentClaim;
    if (!entry.key.empty()) {
        paymentClaim.emplace(business, kLListPayments, entry.key.c_str());
        if (!paymentClaim->IsHeld())
            return notCurrent(LClaimState::kBusy);
        if (entry.version) {
            const LClaimState state = paymentClaim->Check(*entry.version);
            if (state != LClaimState::kCurrent)
                return notCurrent(state);
        }
    }
    const LFileSyncBatch batch;
    LPayment payment;
    bool moved = true;
    const bool stored = !entry.key.empty() && payments.Open(payment, entry.key.c_str()) &&
                        payment.GetBool("IsRefund", false) == entry.refund;
    if (!entry.key.empty() && !stored && !entry.newWhenMissing)
        return LPaymentRecordResult::kNotFound;
    // The customers whose open amounts the payment shares out or gives back, in key order
    // so that two recordings never wait for each other's second claim.
    char former[kLFixedBufferSize] = "";
    if (stored)
        payment.GetString("Customer", "", former);
    std::string customers[2] = {former, entry.customer};
    if (customers[0] > customers[1])
        std::swap(customers[0], customers[1]);
    std::optional<LDocumentClaim> customerClaims[2];
    for (int i = 0; i < 2; ++i) {
        if (customers[i].empty())
            continue;
        customerClaims[i].emplace(business, kLListCustomers, customers[i].c_str());
        if (!customerClaims[i]->IsHeld())
            return notCurrent(LClaimState::kBusy);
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
    if (entry.version)
        *entry.version = LDocumentVersionOf(business, payment);
    if (form)
        form->NoteRecorded(entry.key);
    return moved ? LPaymentRecordResult::kSavedAndMoved : LPaymentRecordResult::kSaved;
}

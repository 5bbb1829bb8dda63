#include "app/data/LPaymentRecording.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LProcessInterface.h"

#include <strings.h>

#include <cstring>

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
                                    const std::function<void(const char* customer)>& retotal) {
    const LFileSyncBatch batch;
    LAppDataBaseList<LPayment> payments(business, kLListPayments);
    LPayment payment;
    bool moved = true;
    const bool stored = !entry.key.empty() && payments.Open(payment, entry.key.c_str()) &&
                        payment.GetBool("IsRefund", false) == entry.refund;
    if (!entry.key.empty() && !stored && !entry.newWhenMissing)
        return LPaymentRecordResult::kNotFound;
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
    payment.Flush();
    return moved ? LPaymentRecordResult::kSavedAndMoved : LPaymentRecordResult::kSaved;
}

#include "app/data/LPaymentRecording.h"

#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LPayment.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LStringFunctions.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kFormIdBytes = 16;
// A form's id stays known this long after its payment was recorded: far longer than any
// browser retries a post.
constexpr time_t kFormIdLifeSeconds = 2 * 24 * 60 * 60;
// What the claims of new payments are keyed by.
constexpr const char* kFormClaimScope = "PaymentForm";

// The once-only ids of the forms that recorded a payment: a file each, named by the id and
// holding the payment's key, in the business's intents folder.
class RecordedForms {
public:
    explicit RecordedForms(const LBusinessStore& business) {
        char intents[kLFixedBufferSize];
        m_bUsable = LFile::MakeFilePathWhole(intents, business.GetDatabaseName(), ".Intents", "") &&
                    LFile::MakeFilePathWhole(m_szFolder, intents, "PaymentForms", "");
    }

    // The key of the payment the form recorded; false when it recorded none.
    bool Find(const std::string& id, std::string& key) const {
        char path[kLFixedBufferSize];
        if (!Path(id, path))
            return false;
        LFileDescriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!file.IsOpen())
            return false;
        char text[kLFixedBufferSize];
        const ssize_t got = read(file.Get(), text, sizeof text - 1);
        if (got <= 0)
            return false;
        key.assign(text, static_cast<size_t>(got));
        return true;
    }

    // Notes that the form recorded the payment of key; ids older than their life go.
    void Note(const std::string& id, const std::string& key) {
        char path[kLFixedBufferSize];
        if (!Path(id, path))
            return;
        if (mkdir(m_szFolder, 0777) != 0 && errno != EEXIST)
            return;
        RemoveExpired();
        LTemporaryFile file;
        if (file.Write(m_szFolder, key.data(), key.size(), 0666))
            file.MoveOver(path);
    }

private:
    bool Path(const std::string& id, char* path) const {
        return m_bUsable && LPaymentFormIdIsValid(id) &&
               LFile::MakeFilePathWhole(path, m_szFolder, id.c_str(), "");
    }

    void RemoveExpired() const {
        const time_t now = time(nullptr);
        LFile::FolderIterator listing;
        for (bool more = listing.Open(m_szFolder, "*"); more; more = listing.Next()) {
            char path[kLFixedBufferSize];
            struct stat status {};
            if (LFile::MakeFilePathWhole(path, m_szFolder, listing.GetFileName(), "") &&
                lstat(path, &status) == 0 && S_ISREG(status.st_mode) &&
                now - status.st_mtime > kFormIdLifeSeconds)
                unlink(path);
        }
    }

    bool m_bUsable = false;
    char m_szFolder[kLFixedBufferSize] = {};
};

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

std::string LPaymentNewFormId() {
    char id[2 * kFormIdBytes + 1];
    LStringGenerateRandomHex(id, kFormIdBytes);
    return id;
}

bool LPaymentFormIdIsValid(const std::string& text) {
    return text.size() == 2 * kFormIdBytes &&
           text.find_first_not_of("0123456789abcdef") == std::string::npos;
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
    std::optional<LKeyClaim> formClaim;
    RecordedForms forms(business);
    if (fromForm) {
        formClaim.emplace(business, kFormClaimScope, entry.formId.c_str());
        if (!formClaim->IsHeld())
            return notCurrent(LClaimState::kBusy);
        // Even when that payment was deleted since: the form stays recorded once.
        if (std::string recorded; forms.Find(entry.formId, recorded)) {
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
    if (fromForm)
        forms.Note(entry.formId, entry.key);
    return moved ? LPaymentRecordResult::kSavedAndMoved : LPaymentRecordResult::kSaved;
}

#include "app/web/LWebDrafts.h"

#include "app/web/LAppWebAccess.h"
#include "llib/web/LWebletSession.h"

#include <cstdlib>
#include <cstring>

namespace {

const LFileStoreListBase& DraftList(const LProfile& business, int type) {
    switch (type) {
    case kDraftOrders:
        return business.GetOrdersDrafts();
    case kDraftQuotes:
        return business.GetQuotesDrafts();
    case kDraftCreditNotes:
        return business.GetCreditNotesDrafts();
    default:
        return business.GetInvoicesDrafts();
    }
}

bool IsSessionsKind(const char* kind, int type) {
    char* end = nullptr;
    const long value = strtol(kind, &end, 10);
    return *kind && end && !*end && value == type;
}

} // namespace

void DraftDelete(LWebletForm& form, int type) {
    if (!LWebletHasSession(form))
        return;
    LWebletSessionDataFileBased& session = *form.pSession;
    const std::string id = session.GetParm("draftid");
    if (!id.empty() && type >= kDraftInvoices && type <= kDraftCreditNotes &&
        IsSessionsKind(session.GetParm("draftkind"), type)) {
        const std::string token = session.GetParm("drafttoken");
        if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form)) {
            const LFileStoreListBase& list = DraftList(*business, type);
            LRecord draft;
            char copy[kLFixedBufferSize] = {};
            if (!token.empty() && list.Open(draft, id.c_str())) {
                draft.GetString(kWLWebWorkingCopyField, "", copy);
                if (token == copy)
                    list.Delete(id.c_str());
            }
        }
        session.DeleteField("draftid");
        session.DeleteField("draftkind");
        session.DeleteField("drafttoken");
    }
    if (*session.GetParm("oldid"))
        session.DeleteField("oldid");
}

void DraftDeleteAll(LWebletForm& form) {
    for (int type : {kDraftInvoices, kDraftOrders, kDraftQuotes, kDraftCreditNotes})
        DraftDelete(form, type);
}

bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record) {
    if (!LWebletHasSession(form) || !key || !*key)
        return false;
    const LWebletSessionDataFileBased& session = *form.pSession;
    const std::string token = session.GetParm("drafttoken");
    if (token.empty() || strcmp(session.GetParm("draftid"), key) != 0 ||
        !IsSessionsKind(session.GetParm("draftkind"), type) ||
        !DraftList(business, type).Open(record, key))
        return false;
    char copy[kLFixedBufferSize] = {};
    record.GetString(kWLWebWorkingCopyField, "", copy);
    if (token == copy)
        return true;
    record.Invalidate();
    return false;
}

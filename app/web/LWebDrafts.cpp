#include "app/web/LWebDrafts.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LAppWebAccess.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletSession.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr char kClaimSeparator = '.';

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

bool IsDraftType(int type) {
    return type >= kDraftInvoices && type <= kDraftCreditNotes;
}

bool IsSessionsKind(const char* kind, int type) {
    char* end = nullptr;
    const long value = strtol(kind, &end, 10);
    return *kind && end && !*end && value == type;
}

// Under the copy's lock: when its token is from, it becomes to. Of racing callers with the
// same from, one succeeds. A copy that is gone is not made again.
bool SwapToken(const LFileStoreListBase& drafts, const char* key, const std::string& from,
               const std::string& to) {
    if (from.empty())
        return false;
    bool swapped = false;
    drafts.Update(key, [&](LRecord& copy) {
        char token[kLFixedBufferSize] = {};
        copy.GetString(kWLWebWorkingCopyField, "", token);
        swapped = copy.GetFields().GetFirst() && from == token;
        if (swapped)
            copy.SetString(kWLWebWorkingCopyField, to.c_str());
        return swapped;
    });
    return swapped;
}

// A claim of the session token: the token, then a random part of this request.
bool MakeClaim(const std::string& token, std::string& claim) {
    char random[kLWebTokenSize];
    if (!LWebRandomToken(random))
        return false;
    claim = token + kClaimSeparator + random;
    return true;
}

// Deletes the copy key while it carries token, claimed first so that a request holding it
// keeps it.
bool DeleteCopy(const LFileStoreListBase& drafts, const char* key, const std::string& token) {
    std::string claim;
    return MakeClaim(token, claim) && SwapToken(drafts, key, token, claim) &&
           LQVDeleteDraft(drafts, key);
}

// Whether the session names key as its working copy of that type; token is then its token.
bool SessionNamesCopy(const LWebletForm& form, int type, const char* key, std::string& token) {
    if (!LWebletHasSession(form) || !key || !*key || !IsDraftType(type))
        return false;
    const LWebletSessionDataFileBased& session = *form.pSession;
    token = session.GetParm("drafttoken");
    return !token.empty() && strcmp(session.GetParm("draftid"), key) == 0 &&
           IsSessionsKind(session.GetParm("draftkind"), type);
}

// The draft key, open in record, when it carries token.
bool OpenCarrying(const LFileStoreListBase& drafts, const char* key, const std::string& token,
                  LRecord& record) {
    if (!drafts.Open(record, key))
        return false;
    char carried[kLFixedBufferSize] = {};
    record.GetString(kWLWebWorkingCopyField, "", carried);
    if (token == carried)
        return true;
    record.Invalidate();
    return false;
}

// The session token a copy's field names (a claim names its session's).
std::string SessionTokenOf(const char* field) {
    const char* separator = strchr(field, kClaimSeparator);
    return separator ? std::string(field, separator) : std::string(field);
}

} // namespace

bool DraftDelete(LWebletForm& form, int type) {
    if (!LWebletHasSession(form))
        return false;
    LWebletSessionDataFileBased& session = *form.pSession;
    const std::string id = session.GetParm("draftid");
    bool deleted = false;
    if (!id.empty() && IsDraftType(type) && IsSessionsKind(session.GetParm("draftkind"), type)) {
        if (std::unique_ptr<LProfile> business = WLOpenSessionBusiness(form))
            deleted =
                DeleteCopy(DraftList(*business, type), id.c_str(), session.GetParm("drafttoken"));
        session.DeleteField("draftid");
        session.DeleteField("draftkind");
        session.DeleteField("drafttoken");
    }
    if (*session.GetParm("oldid"))
        session.DeleteField("oldid");
    return deleted;
}

void DraftDeleteAll(LWebletForm& form) {
    for (int type : {kDraftInvoices, kDraftOrders, kDraftQuotes, kDraftCreditNotes})
        DraftDelete(form, type);
}

bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record) {
    std::string token;
    return SessionNamesCopy(form, type, key, token) &&
           OpenCarrying(DraftList(business, type), key, token, record);
}

bool WLIsWorkingCopy(const LRecord& record) {
    char token[kLFixedBufferSize] = {};
    record.GetString(kWLWebWorkingCopyField, "", token);
    return *token;
}

bool WLIsWorkingCopyKey(const LProfile& business, int type, const char* key) {
    LRecord draft;
    return IsDraftType(type) && key && *key && DraftList(business, type).Open(draft, key) &&
           WLIsWorkingCopy(draft);
}

void WLDeleteEditedDraft(const LFileStoreListBase& drafts, const char* key) {
    LRecord edited;
    if (!key || !*key || !drafts.Open(edited, key))
        return;
    const bool copy = WLIsWorkingCopy(edited);
    edited.Invalidate();
    if (!copy)
        LQVDeleteDraft(drafts, key);
}

// ---- claims

bool WLWorkingCopyClaim::Claim(LWebletForm& form, LProfile& business, int type, const char* key) {
    Release();
    std::string token, claim;
    if (!SessionNamesCopy(form, type, key, token) || !MakeClaim(token, claim))
        return false;
    auto drafts = std::make_unique<LFileStoreListBase>(DraftList(business, type));
    if (!SwapToken(*drafts, key, token, claim))
        return false;
    m_drafts = std::move(drafts);
    m_key = key;
    m_token = token;
    m_claim = claim;
    return true;
}

bool WLWorkingCopyClaim::Open(LRecord& record) const {
    return m_drafts && OpenCarrying(*m_drafts, m_key.c_str(), m_claim, record);
}

void WLWorkingCopyClaim::Release() {
    if (!m_drafts)
        return;
    SwapToken(*m_drafts, m_key.c_str(), m_claim, m_token);
    m_drafts.reset();
}

// ---- ended sessions

void WLRemoveSessionWorkingCopies(const LHashTableTemplate<char>& session) {
    const char* id = session.GetParm("draftid", "");
    const char* token = session.GetParm("drafttoken", "");
    const char* kind = session.GetParm("draftkind", "");
    const char* profile = session.GetParm("profile", "");
    char folder[kLFixedBufferSize];
    if (!*id || !*token || !WLBusinessFolderOf(profile, folder))
        return;
    LProfile business(folder, nullptr);
    for (int type : {kDraftInvoices, kDraftOrders, kDraftQuotes, kDraftCreditNotes})
        if (IsSessionsKind(kind, type))
            DeleteCopy(DraftList(business, type), id, token);
}

void WLRemoveEndedWorkingCopies(LProfile& business, int type) {
    if (!IsDraftType(type))
        return;
    const LFileStoreListBase& drafts = DraftList(business, type);
    std::vector<std::pair<std::string, std::string>> copies;
    LForEachRecord<LRecord>(drafts, [&](LRecord& draft) {
        char field[kLFixedBufferSize] = {};
        draft.GetString(kWLWebWorkingCopyField, "", field);
        if (*field)
            copies.emplace_back(draft.GetPrimaryKey(), field);
        return true;
    });
    // Reading every session costs more than the list page itself: only when there are copies.
    if (copies.empty())
        return;
    const std::set<std::string> live = LWebletSessionDataFileBased::CollectValues("drafttoken");
    for (const auto& [key, token] : copies)
        if (!live.count(SessionTokenOf(token.c_str())))
            DeleteCopy(drafts, key.c_str(), token);
}

void WLInstallWorkingCopyCleanup() {
    LWebletSessionDataFileBased::SetEndHook(&WLRemoveSessionWorkingCopies);
    for (const std::string& folder : LBusinessFolderList()) {
        LProfile business(folder.c_str(), nullptr);
        for (int type : {kDraftInvoices, kDraftOrders, kDraftQuotes, kDraftCreditNotes})
            WLRemoveEndedWorkingCopies(business, type);
        // With them the drafts and owner files that editors of ended processes left.
        LQVRemoveAbandonedDrafts(business);
    }
}

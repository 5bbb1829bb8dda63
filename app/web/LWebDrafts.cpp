#include "app/web/LWebDrafts.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LQVDraftOwner.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LAppWebAccess.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletSession.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTokenValue = "drafttoken";
// The session's copies of a type, by key, newest last: more than a session keeps, so that a
// copy leaves the list only long after it was trimmed.
constexpr const char* kCopiesValue = "draftcopies";
constexpr size_t kNamedCopies = 16;
// What a copy was made from, and when (its place among the session's copies).
constexpr const char* kOriginListField = "WebCopyOfList";
constexpr const char* kOriginKeyField = "WebCopyOf";
constexpr const char* kOriginVersionField = "WebCopyOfVersion";
constexpr const char* kFromOrderField = "WebFromOrder";
constexpr const char* kFromQuoteField = "WebFromQuote";
constexpr const char* kMadeField = "WebCopyMade";
constexpr const char* kCopyFields[] = {
    kWLWebWorkingCopyField, kOriginListField, kOriginKeyField, kOriginVersionField,
    kFromOrderField,        kFromQuoteField,  kMadeField};

constexpr DraftType kDraftTypes[] = {kDraftInvoices, kDraftOrders, kDraftQuotes, kDraftCreditNotes};

bool IsDraftType(int type) {
    return type >= kDraftInvoices && type <= kDraftCreditNotes;
}

const char* DraftListName(int type) {
    return LQVGetDocumentLists(static_cast<LQVDocumentType>(type)).pszDrafts;
}

LFileStoreListBase DraftList(const LProfile& business, int type) {
    return LFileStoreListBase(business.GetDataStore(), DraftListName(type), kLListKeyField);
}

std::string Field(const LRecord& record, const char* name) {
    char text[kLFixedBufferSize] = {};
    record.GetString(name, "", text);
    return text;
}

// The draft key, open in record, when it carries token.
bool OpenCarrying(const LFileStoreListBase& drafts, const char* key, const std::string& token,
                  LRecord& record) {
    if (token.empty() || !drafts.Open(record, key))
        return false;
    if (token == Field(record, kWLWebWorkingCopyField))
        return true;
    record.Invalidate();
    return false;
}

// Deletes the copy key while it carries token, under its claim, so that a request that
// holds the copy keeps it.
bool DeleteCopy(const LProfile& business, int type, const char* key, const std::string& token) {
    const LDocumentClaim claim(business, DraftListName(type), key);
    const LFileStoreListBase drafts = DraftList(business, type);
    LRecord copy;
    if (!claim.IsHeld() || !OpenCarrying(drafts, key, token, copy))
        return false;
    copy.Invalidate();
    return LQVDeleteDraft(drafts, key);
}

// Newest first, by the stamps of their making (decimal numbers of one width).
std::vector<std::string> NewestFirst(std::vector<std::pair<std::string, std::string>> copies) {
    std::sort(copies.rbegin(), copies.rend());
    std::vector<std::string> keys;
    for (auto& copy : copies)
        keys.push_back(std::move(copy.second));
    return keys;
}

// The copies of the type's drafts list that carry token, newest first.
std::vector<std::string> CopiesCarrying(const LProfile& business, int type,
                                        const std::string& token) {
    std::vector<std::pair<std::string, std::string>> copies;
    LForEachRecord<LRecord>(DraftList(business, type), [&](LRecord& draft) {
        if (token == Field(draft, kWLWebWorkingCopyField))
            copies.emplace_back(Field(draft, kMadeField), draft.GetPrimaryKey());
        return true;
    });
    return NewestFirst(std::move(copies));
}

std::string CopiesValueName(int type) {
    return kCopiesValue + std::to_string(type);
}

// The copies the session names of that type that still carry token, newest first: only
// those are read, however many other sessions hold.
std::vector<std::string> NamedCopiesCarrying(const LWebletSessionDataFileBased& session,
                                             const LProfile& business, int type,
                                             const std::string& token) {
    const LFileStoreListBase drafts = DraftList(business, type);
    std::set<std::string> named;
    std::istringstream keys(session.GetParm(CopiesValueName(type).c_str()));
    for (std::string key; keys >> key;)
        named.insert(key);
    std::vector<std::pair<std::string, std::string>> copies;
    for (const std::string& key : named)
        if (LRecord copy; OpenCarrying(drafts, key.c_str(), token, copy))
            copies.emplace_back(Field(copy, kMadeField), key);
    return NewestFirst(std::move(copies));
}

// A stamp that orders the copies a session makes.
std::string MadeStamp() {
    char stamp[32];
    snprintf(stamp, sizeof stamp, "%020lld",
             static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count()));
    return stamp;
}

} // namespace

// ---- a session's copies

std::string WLSessionCopyToken(LWebletForm& form) {
    if (!LWebletHasSession(form))
        return "";
    LWebletSessionDataFileBased& session = *form.pSession;
    if (const char* kept = session.GetParm(kTokenValue); *kept)
        return kept;
    // Made from the session's id: two tabs that make it at once make the same.
    char digest[2 * kLWebTokenHexDigits + 1];
    LWebSHA256Hex((std::string("working copies of ") + session.GetId()).c_str(), digest);
    const std::string token(digest, kLWebTokenHexDigits);
    // The session holds the token before any copy carries it, so that a copy is never found
    // without its session; a session that ended meanwhile gets no copy.
    session.SetString(kTokenValue, token.c_str());
    return session.FlushSession() ? token : "";
}

void WLMarkWorkingCopy(LRecord& copy, const std::string& token, const WLCopyOrigin& origin) {
    copy.SetString(kWLWebWorkingCopyField, token.c_str());
    copy.SetString(kMadeField, MadeStamp().c_str());
    WLWriteCopyOrigin(copy, origin);
}

bool WLReadCopyOrigin(const LRecord& copy, WLCopyOrigin& origin) {
    origin.list = Field(copy, kOriginListField);
    origin.key = Field(copy, kOriginKeyField);
    origin.fromOrder = Field(copy, kFromOrderField);
    origin.fromQuote = Field(copy, kFromQuoteField);
    return LDocumentVersionParse(Field(copy, kOriginVersionField).c_str(), origin.version);
}

void WLWriteCopyOrigin(LRecord& copy, const WLCopyOrigin& origin) {
    const auto set = [&](const char* name, const std::string& value) {
        if (value.empty())
            copy.DeleteField(name);
        else
            copy.SetString(name, value.c_str());
    };
    set(kOriginListField, origin.list);
    set(kOriginKeyField, origin.key);
    set(kOriginVersionField, LDocumentVersionText(origin.version));
    set(kFromOrderField, origin.fromOrder);
    set(kFromQuoteField, origin.fromQuote);
}

void WLStripWorkingCopyFields(LRecord& record) {
    for (const char* name : kCopyFields)
        record.DeleteField(name);
}

void WLNameSessionCopy(LWebletForm& form, int type, const char* key) {
    if (LWebletHasSession(form) && IsDraftType(type) && key && *key)
        form.pSession->AppendToList(CopiesValueName(type).c_str(), key, kNamedCopies);
}

void WLTrimSessionCopies(LWebletForm& form, LProfile& business, int type, size_t keep) {
    const std::string token = LWebletHasSession(form) ? form.pSession->GetParm(kTokenValue) : "";
    if (token.empty() || !IsDraftType(type))
        return;
    const std::vector<std::string> copies =
        NamedCopiesCarrying(*form.pSession, business, type, token);
    for (size_t i = keep; i < copies.size(); ++i)
        DeleteCopy(business, type, copies[i].c_str(), token);
}

bool WLOpenSessionWorkingCopy(LWebletForm& form, LProfile& business, int type, const char* key,
                              LRecord& record) {
    if (!LWebletHasSession(form) || !IsDraftType(type) || !key || !*key)
        return false;
    return OpenCarrying(DraftList(business, type), key, form.pSession->GetParm(kTokenValue),
                        record);
}

bool WLDeleteSessionCopy(LWebletForm& form, LProfile& business, int type, const char* key) {
    if (!LWebletHasSession(form) || !IsDraftType(type) || !key || !*key)
        return false;
    return DeleteCopy(business, type, key, form.pSession->GetParm(kTokenValue));
}

bool WLIsWorkingCopy(const LRecord& record) {
    return !Field(record, kWLWebWorkingCopyField).empty();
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

LClaimState WLWorkingCopyClaim::Claim(LWebletForm& form, LProfile& business, int type,
                                      const char* key, const char* postedCustomer) {
    m_originClaim.reset();
    m_copy.reset();
    m_customers.reset();
    if (!LWebletHasSession(form) || !IsDraftType(type) || !key || !*key)
        return LClaimState::kGone;
    m_business = &business;
    m_type = type;
    m_key = key;
    m_token = form.pSession->GetParm(kTokenValue);
    // The customers the submit may write come first in the shared order (LClaimSet): the
    // one posted, the copy's and its origin's, as read before the claims; a change of the
    // origin meanwhile shows in its version.
    m_customers.emplace(business);
    m_customers->AddCustomer(postedCustomer);
    if (LRecord copy; OpenCarrying(DraftList(business, type), key, m_token, copy)) {
        m_customers->AddCustomer(Field(copy, "Customer").c_str());
        WLCopyOrigin origin;
        LRecord stored;
        if (WLReadCopyOrigin(copy, origin) && !origin.list.empty() &&
            LFileStoreListBase(business.GetDataStore(), origin.list.c_str(), kLListKeyField)
                .Open(stored, origin.key.c_str()))
            m_customers->AddCustomer(Field(stored, "Customer").c_str());
    }
    if (!m_customers->Claim()) {
        m_customers.reset();
        return LClaimState::kBusy;
    }
    m_copy.emplace(business, DraftListName(type), key);
    if (!m_copy->IsHeld()) {
        m_copy.reset();
        return LClaimState::kBusy;
    }
    LRecord copy;
    if (!OpenCarrying(DraftList(business, type), key, m_token, copy)) {
        m_copy.reset();
        return LClaimState::kGone;
    }
    // A copy that does not say what it was made from is submitted no more.
    const bool readable = WLReadCopyOrigin(copy, m_origin);
    copy.Invalidate();
    if (!readable) {
        m_copy.reset();
        return LClaimState::kGone;
    }
    return LClaimState::kCurrent;
}

bool WLWorkingCopyClaim::Open(LRecord& record) const {
    return m_copy && DraftList(*m_business, m_type).Open(record, m_key.c_str());
}

LClaimState WLWorkingCopyClaim::ClaimOrigin() {
    if (!m_copy)
        return LClaimState::kGone;
    if (m_origin.list.empty()) {
        // A new document: only the digits its amounts were made in.
        LRecord copy;
        if (!Open(copy))
            return LClaimState::kGone;
        const long long revision = LDocumentGetRevision(copy);
        copy.Invalidate();
        return m_copy->Check({revision, m_origin.version.currencyDigits});
    }
    m_originClaim.emplace(*m_business, m_origin.list.c_str(), m_origin.key.c_str());
    const LClaimState state = m_originClaim->Check(m_origin.version);
    // The order or quote a conversion marks as invoiced or ordered.
    m_customers->AddDocument(kLListOrders, m_origin.fromOrder.c_str());
    m_customers->AddDocument(kLListQuotes, m_origin.fromQuote.c_str());
    return state == LClaimState::kCurrent && !m_customers->Claim() ? LClaimState::kBusy : state;
}

LDocumentVersion WLWorkingCopyClaim::AdvanceOrigin() {
    LDocumentVersion now = m_origin.version;
    if (m_originClaim)
        m_originClaim->Advance(&now);
    return now;
}

void WLWorkingCopyClaim::KeepCopy(const WLCopyOrigin& origin) {
    if (!m_copy)
        return;
    m_origin = origin;
    // A copy that went meanwhile is not made again.
    DraftList(*m_business, m_type).Update(m_key.c_str(), [&](LRecord& draft) {
        if (!draft.GetFields().GetFirst())
            return false;
        WLMarkWorkingCopy(draft, m_token, origin);
        return true;
    });
}

// ---- ended sessions

void WLRemoveSessionWorkingCopies(const LHashTableTemplate<char>& session) {
    const std::string token = session.GetParm(kTokenValue, "");
    const char* profile = session.GetParm("profile", "");
    char folder[kLFixedBufferSize];
    if (token.empty() || !WLBusinessFolderOf(profile, folder))
        return;
    LProfile business(folder, nullptr);
    for (int type : kDraftTypes)
        for (const std::string& key : CopiesCarrying(business, type, token))
            DeleteCopy(business, type, key.c_str(), token);
}

namespace {

// The copies of the business's drafts lists whose session has ended.
void RemoveEndedCopies(LProfile& business) {
    std::vector<std::tuple<int, std::string, std::string>> copies;
    for (int type : kDraftTypes)
        LForEachRecord<LRecord>(DraftList(business, type), [&](LRecord& draft) {
            if (std::string token = Field(draft, kWLWebWorkingCopyField); !token.empty())
                copies.emplace_back(type, draft.GetPrimaryKey(), std::move(token));
            return true;
        });
    // Every session is read only when there are copies.
    if (copies.empty())
        return;
    const std::set<std::string> live = LWebletSessionDataFileBased::CollectValues(kTokenValue);
    for (const auto& [type, key, token] : copies)
        if (!live.count(token))
            DeleteCopy(business, type, key.c_str(), token);
}

} // namespace

void WLRemoveEndedWorkingCopies() {
    for (const std::string& folder : LBusinessFolderList()) {
        LProfile business(folder.c_str(), nullptr);
        RemoveEndedCopies(business);
    }
}

void WLInstallWorkingCopyCleanup() {
    LWebletSessionDataFileBased::SetEndHook(&WLRemoveSessionWorkingCopies);
    for (const std::string& folder : LBusinessFolderList()) {
        LProfile business(folder.c_str(), nullptr);
        RemoveEndedCopies(business);
        // With them the drafts and owner files that editors of ended processes left.
        LQVRemoveAbandonedDrafts(business);
    }
}

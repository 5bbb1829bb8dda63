/*
 * Keeps an editor from saving over changes made elsewhere. LEditorDocument remembers the list, key
 * and version of the stored document; LEditorDocumentSave claims that document, compares its
 * version and moves the memory on after the writes. A save goes through the constructor, Allowed,
 * the caller's writes and Done, in that order, and must write nothing when Allowed returns false.
 */
#include "app/desktop/LEditorDocument.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"

#include <cstring>

namespace {

// Indexed by the value of the document type, so the order must follow that enumeration and a new
// type needs an entry here.
const char* const kKindNames[] = {"請求書", "注文書", "見積書", "貸方票"};

// The list of the type that holds key (recorded documents first, as opening does); null
// when none does.
const char* ListHolding(const LProfile& business, LQVDocumentType type, const char* key) {
    // A type need not have all three lists; a null name is skipped.
    const LQVDocumentLists& lists = LQVGetDocumentLists(type);
    for (const char* list : {lists.pszRecorded, lists.pszRecurring, lists.pszDrafts})
        if (list &&
            LFileStoreListBase(business.GetDataStore(), list, kLListKeyField).TestRecordExists(key))
            return list;
    return nullptr;
}

} // namespace

// The list starts empty, so a save before Remember finds a document is refused as gone.
LEditorDocument::LEditorDocument(LProfile& business, LQVDocumentType type)
    : m_pBusiness(&business), m_type(type), m_version(LDocumentVersionOfNew(business)) {}

void LEditorDocument::Remember(const char* key) {
    m_key = key;
    const char* list = ListHolding(*m_pBusiness, m_type, key);
    // The document can vanish between the lookup and the opening below, so a failed opening
    // empties the list again. An empty list is what marks the document as gone.
    m_list = list ? list : "";
    LRecord stored;
    if (list &&
        LFileStoreListBase(m_pBusiness->GetDataStore(), list, kLListKeyField).Open(stored, key))
        m_version = LDocumentVersionOf(*m_pBusiness, stored);
    else
        m_list.clear();
}

void LEditorDocument::TakeOwnChange() {
    LRecord stored;
    if (m_list.empty() ||
        !LFileStoreListBase(m_pBusiness->GetDataStore(), m_list.c_str(), kLListKeyField)
             .Open(stored, m_key.c_str()))
        return;
    const LDocumentVersion now = LDocumentVersionOf(*m_pBusiness, stored);
    // With revision 5 held, a stored 6 is the one expected change and is taken over. A stored 7
    // means a further change, so 5 stays.
    if (now.currencyDigits == m_version.currencyDigits && now.revision == m_version.revision + 1)
        m_version = now;
}

bool LEditorDocument::CreateDraft(const char* customer, char* key) {
    LQVItemCollectionRecord draft;
    if (!LQVCreateDraft(*m_pBusiness, draft, m_type))
        return false;
    draft.SetString("Customer", customer);
    // Filled before the draft is written, so key counts only when the method returns true.
    utf8strlcpy(key, draft.GetPrimaryKey(), kLFixedBufferSize);
    if (!draft.Flush())
        return false;
    draft.Invalidate();
    // Remember reads the draft back from the store, so it must follow the Flush.
    Remember(key);
    return true;
}

bool LEditorDocument::CreateDraftOrTell(QWidget* parent, const char* customer, char* key) {
    if (CreateDraft(customer, key))
        return true;
    LTellDocumentBusy(parent);
    return false;
}

const char* LEditorDocument::KindName() const {
    return kKindNames[m_type];
}

LEditorDocumentSave::LEditorDocumentSave(LEditorDocument& document, const char* customer)
    : m_document(document) {
    if (document.m_list.empty())
        return;
    // The customers the save may write first, in the order every change shares.
    m_claims.emplace(*document.m_pBusiness);
    const char* list = document.m_list.c_str();
    const char* key = document.m_key.c_str();
    // The version is checked only once the claim is held; checked earlier, the document could
    // still change between the check and the write.
    m_state = LClaimWithCustomer(*m_claims, list, key, customer) == LClaimState::kBusy
                  ? LClaimState::kBusy
                  : m_claims->Find(list, key)->Check(document.m_version);
}

bool LEditorDocumentSave::Allowed(QWidget* parent) {
    if (m_state == LClaimState::kCurrent)
        return true;
    // Nothing is written after a refusal: the claims are not held across the alert.
    m_claims.reset();
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを保存", m_document.KindName());
    LAlert alert(parent, LClaimMessage(m_state, m_document.KindName()).c_str(), caption);
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
    if (m_state == LClaimState::kDigitsChanged)
        m_document.m_pBusiness->Reload();
    return false;
}

void LEditorDocumentSave::Done(const char* key) {
    LEditorDocument& document = m_document;
    // Looked up afresh, because the save may have moved the document to another list or key than
    // the one claimed.
    const char* list = ListHolding(*document.m_pBusiness, document.m_type, key);
    bool advanced = false;
    LDocumentClaim* claim = m_claims && list ? m_claims->Find(list, key) : nullptr;
    if (claim) {
        advanced = claim->Advance(&document.m_version);
    } else if (list) {
        // Recorded under its number, or saved into a new draft or template.
        LDocumentClaim moved(*document.m_pBusiness, list, key);
        advanced = moved.Advance(&document.m_version);
    }
    // Released only after the revision went up, so that no other save can start from the old
    // revision in between.
    m_claims.reset();
    if (advanced) {
        document.m_list = list;
        document.m_key = key;
    } else {
        // Without an advance the stored state is read again, or the document is marked as gone.
        document.Remember(key);
    }
}

void LTellDocumentBusy(QWidget* parent) {
    LAlert alert(parent, kLBusinessBusyText, "処理を開始できません");
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
}

void LTellRecordingBusy(QWidget* parent, const LFileWaitWatch& watch, const char* kindName) {
    // A recording that failed for a reason other than an expired wait gets no message here.
    if (!watch.RanOut())
        return;
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを記録", kindName);
    LAlert alert(parent, LClaimMessage(LClaimState::kBusy, kindName).c_str(), caption);
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
}

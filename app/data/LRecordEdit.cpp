/*
 * Holds up to two record claims for the length of one save, answers from them whether the save may
 * go on, and moves the revision afterwards. Because the claims are taken in ascending key order, a
 * save renaming A to B and another renaming B to A both ask for A first, so neither holds what the
 * other waits for. Check belongs before the writes and Advance after them.
 */
#include "app/data/LRecordEdit.h"

#include "app/data/LProfile.h"
#include "llib/gen/LFileStore.h"

#include <utility>

LRecordEdit::LRecordEdit(const LProfile& business, const char* list, const char* key,
                         const char* savedKey)
    : m_key(key ? key : ""), m_keys{m_key, savedKey ? savedKey : ""} {
    if (m_keys[0] == m_keys[1])
        m_keys[1].clear();
    // An empty key sorts first, yet it moves to the second slot: a new record saved as "X" has its
    // claim in slot 0.
    if (m_keys[0].empty() || (!m_keys[1].empty() && m_keys[1] < m_keys[0]))
        std::swap(m_keys[0], m_keys[1]);
    for (int i = 0; i < 2; ++i)
        if (!m_keys[i].empty())
            m_claims[i].emplace(business, list, m_keys[i].c_str());
}

int LRecordEdit::IndexOf(const std::string& key) const {
    for (int i = 0; i < 2; ++i)
        if (m_claims[i] && m_keys[i] == key)
            return i;
    return -1;
}

LClaimState LRecordEdit::Check(const LDocumentVersion& opened) const {
    for (const std::optional<LDocumentClaim>& claim : m_claims)
        if (claim && !claim->IsHeld())
            return LClaimState::kBusy;
    // A new record has an empty m_key, which is never claimed, so IndexOf gives -1 and there is no
    // stored version to compare.
    const int own = IndexOf(m_key);
    return own < 0 || opened.revision < 0 ? LClaimState::kCurrent : m_claims[own]->Check(opened);
}

bool LRecordEdit::Advance(const char* key, LDocumentVersion* now) {
    const int claim = IndexOf(key ? key : "");
    return claim >= 0 && m_claims[claim]->Advance(now);
}

LDocumentVersion LRecordEditVersionOf(const LProfile& business, const char* list, const char* key) {
    LRecord record;
    if (!key || !key[0] ||
        !LFileStoreListBase(business.GetDataStore(), list, kLListKeyField).Open(record, key))
        return {-1, LDocumentVersionOfNew(business).currencyDigits};
    return LDocumentVersionOf(business, record);
}

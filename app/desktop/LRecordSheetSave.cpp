/*
 * Guards one save of a record sheet: the constructor sets up the claim, Allowed checks it before
 * the tab writes, and Done moves the sheet's version on after the writes and lets the claim go.
 */
#include "app/desktop/LRecordSheetSave.h"

#include "app/data/LProfile.h"
#include "llib/gen/LPrintf.h"
#include "llib/qt/LAlert.h"

LRecordSheetSave::LRecordSheetSave(LProfile& business, const char* list, const char* key,
                                   const char* savedKey, LDocumentVersion& version,
                                   const char* kindName)
    : m_business(business), m_version(version), m_kindName(kindName) {
    m_edit.emplace(business, list, key, savedKey);
}

bool LRecordSheetSave::Allowed(QWidget* parent) {
    const LClaimState state = m_edit->Check(m_version);
    if (state == LClaimState::kCurrent)
        return true;
    // m_edit is empty from here on and Allowed uses it unchecked, so another try needs a new
    // object.
    m_edit.reset();
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "%sを保存", m_kindName);
    LAlert alert(parent, LClaimMessage(state, m_kindName).c_str(), caption);
    alert.iStyle = kLAlertStyleWarning;
    alert._Run();
    if (state == LClaimState::kDigitsChanged)
        m_business.Reload();
    return false;
}

void LRecordSheetSave::Done(const char* key) {
    // After a refusal there is no claim left, and the version stays as it was.
    if (m_edit)
        m_edit->Advance(key, &m_version);
    m_edit.reset();
}

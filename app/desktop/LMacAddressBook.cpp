#include "app/desktop/LMacAddressBook.h"

#include "llib/qt/LNotYetAvailable.h"

LMacAddressBook::LMacAddressBook(std::vector<LMacAddressBookEntry> entries)
    : m_handedIn(true), m_entries(std::move(entries)) {}

bool LMacAddressBook::Open(QWidget* parentView) {
    if (!m_handedIn) {
        LShowNotYetAvailable(parentView);
        return false;
    }
    m_open = true;
    return true;
}

int LMacAddressBook::GetCount() const {
    return m_open ? static_cast<int>(m_entries.size()) : 0;
}

const LMacAddressBookEntry& LMacAddressBook::GetEntry(int index) const {
    return m_entries.at(static_cast<size_t>(index));
}

void LMacAddressBook::Close() {
    m_open = false;
    if (!m_handedIn)
        m_entries.clear();
}

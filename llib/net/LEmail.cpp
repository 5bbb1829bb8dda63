/*
 * Checks e-mail addresses and comma-separated lists of them, and walks such a list one address at
 * a time. ValidateAddress cuts a list into addresses and hands each to ValidateAddressSingle,
 * which tests the parts on either side of the '@'. The iterator does no checking of its own, so a
 * list should be validated before it is walked. The settings dialogs are reached through function
 * pointers that another layer registers, which keeps this code free of any dialog code.
 */
#include "llib/net/LEmail.h"

#include <cstring>

namespace {

// The sum of the two limits below and the '@': 64 + 1 + 255.
constexpr size_t kMaxAddressLength = 320;
constexpr size_t kMaxLocalPartLength = 64;
constexpr size_t kMaxDomainLength = 255;

LEmail::SettingsDialogHook gpSendSettingsDialog = nullptr;
LEmail::SettingsDialogHook gpFaxSettingsDialog = nullptr;

// Counts control characters as blanks too, but not the terminating NUL, so the skipping loops stop
// at the end of the text.
bool IsBlank(char c) {
    return c != 0 && static_cast<unsigned char>(c) <= 0x20;
}

bool IsAsciiAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsValidLocalPart(const char* text, size_t length) {
    if (length < 1 || length > kMaxLocalPartLength)
        return false;
    if (text[0] == '.' || text[length - 1] == '.')
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '.') {
            // Looking one ahead stays within the part, because a dot in last place was refused
            // above.
            if (text[i + 1] == '.')
                return false;
        } else if (!LEmail::IsAtextCharacter(text[i])) {
            return false;
        }
    }
    return true;
}

bool IsValidDomain(const char* text, size_t length) {
    if (length < 1 || length > kMaxDomainLength)
        return false;
    if (!IsAsciiAlphaNumeric(text[0]) || !IsAsciiAlphaNumeric(text[length - 1]))
        return false;
    bool hasDot = false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '.') {
            if (text[i + 1] == '.')
                return false;
            hasDot = true;
        } else if (!IsAsciiAlphaNumeric(c) && c != '-') {
            return false;
        }
    }
    // At least one dot is required, so a bare host name such as "localhost" is refused.
    return hasDot;
}

// Length of the address at text: up to a blank, tab or comma.
size_t AddressLength(const char* text) {
    return strcspn(text, " \t,");
}

} // namespace

bool LEmail::IsAtextCharacter(char c) {
    // strchr also finds the terminating NUL of its string, so without the test for 0 the end of a
    // text would count as an allowed character.
    return IsAsciiAlphaNumeric(c) || (c != 0 && strchr("`!#$%&'*+-/=?^_{|}~", c) != nullptr);
}

bool LEmail::ValidateAddressSingle(const char* address) {
    size_t length = strlen(address);
    if (length > kMaxAddressLength)
        return false;
    const char* at = strchr(address, '@');
    if (!at)
        return false;
    size_t localLength = static_cast<size_t>(at - address);
    return IsValidLocalPart(address, localLength) &&
           IsValidDomain(at + 1, length - localLength - 1);
}

bool LEmail::ValidateAddress(const char* list) {
    const char* p = list;
    for (;;) {
        size_t length = AddressLength(p);
        // An empty item is an error, so a leading blank, a doubled comma and a trailing comma are
        // all refused. The upper limit also keeps the copy below within its buffer.
        if (length == 0 || length > kMaxAddressLength)
            return false;
        char address[kMaxAddressLength + 1];
        memcpy(address, p, length);
        address[length] = 0;
        if (!ValidateAddressSingle(address))
            return false;
        p += length;
        if (*p == 0)
            return true;
        while (IsBlank(*p))
            ++p;
        if (*p != ',')
            return false;
        ++p;
        while (IsBlank(*p))
            ++p;
    }
}

bool LEmail::SendSettingsDialog(QWidget* parent) {
    return gpSendSettingsDialog ? gpSendSettingsDialog(parent) : false;
}

void LEmail::SetSendSettingsDialogHook(SettingsDialogHook hook) {
    gpSendSettingsDialog = hook;
}

bool LFax::OpenSettingsDialog(QWidget* parent) {
    return gpFaxSettingsDialog ? gpFaxSettingsDialog(parent) : false;
}

void LFax::SetSettingsDialogHook(LEmail::SettingsDialogHook hook) {
    gpFaxSettingsDialog = hook;
}

bool LFax::HasSettingsDialog() {
    return gpFaxSettingsDialog != nullptr;
}

bool LEmailGetDefaultSettingsAppleMail(char* smtpHost, char* mailAccount) {
    smtpHost[0] = 0;
    mailAccount[0] = 0;
    return true;
}

// Keeps a pointer into the list, which must outlive the iterator. The first address is ready at
// once, so read GetAddress before calling Next.
LEmailAddressListIterator::LEmailAddressListIterator(const char* list) : m_pPosition(list) {
    TakeAddress();
    SkipBlanks();
}

bool LEmailAddressListIterator::Next() {
    if (m_szAddress[0] == 0)
        return false;
    if (*m_pPosition != ',') {
        m_szAddress[0] = 0;
        return false;
    }
    ++m_pPosition;
    SkipBlanks();
    TakeAddress();
    SkipBlanks();
    return m_szAddress[0] != 0;
}

void LEmailAddressListIterator::TakeAddress() {
    size_t length = AddressLength(m_pPosition);
    size_t kept = length < kLFixedBufferSize ? length : kLFixedBufferSize - 1;
    memcpy(m_szAddress, m_pPosition, kept);
    m_szAddress[kept] = 0;
    // Moves past the whole address even when the copy was cut to fit, so the walk goes on at the
    // separator and not inside the address.
    m_pPosition += length;
}

void LEmailAddressListIterator::SkipBlanks() {
    while (IsBlank(*m_pPosition))
        ++m_pPosition;
}

bool LEmailHasControlCharacters(const char* text) {
    // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative as signed characters and
    // count as below 0x20.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 && *p != '\t')
            return true;
    return false;
}

/*
 * Turns the cards of a vCard file into address book entries, or serves entries handed to the
 * constructor, through one cycle of Open, GetCount, GetEntry and Close. Open asks for the file,
 * reads the cards and converts each with EntryOf, which labels e-mails and phones through ValueOf.
 * m_handedIn decides whether Open shows the panel and whether Close drops the entries.
 */
#include "app/desktop/LMacAddressBook.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/platform/LVCardReader.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LMacWindow.h"

namespace {

constexpr const char* kPanelTitle = "アドレス帳（vCard ファイル）を選択";
// Label and pattern alternate, each ended by a NUL; the literal's own terminator after the last
// one closes the list.
constexpr char kVCardFilter[] = "vCard ファイル\0*.vcf;*.vcard\0すべてのファイル\0*.*\0";
constexpr const char* kDefaultExtension = "vcf";
constexpr const char* kFolderSection = "AddressBook";
constexpr const char* kFolderKey = "Folder";
constexpr const char* kNotReadCaption = "アドレス帳";
constexpr const char* kNotRead = "アドレス帳「%s」を読み込めませんでした。";

// A typed value as the import's labels name it: home, else work, else its first type.
LMacAddressBookValue ValueOf(const LVCardTypedValue& typed) {
    // A value typed "cell" and work is labelled work, one typed only "cell" keeps "cell", and one
    // without types gets an empty label.
    const char* label = typed.HasType(kLMacAddressBookHomeLabel)   ? kLMacAddressBookHomeLabel
                        : typed.HasType(kLMacAddressBookWorkLabel) ? kLMacAddressBookWorkLabel
                        : typed.types.empty()                      ? ""
                                                                   : typed.types[0].c_str();
    return {label, typed.value};
}

LMacAddressBookEntry EntryOf(const LVCard& card) {
    LMacAddressBookEntry entry;
    entry.firstName = card.firstName;
    entry.lastName = card.lastName;
    // A card of only a full name (4.0 needs no N) is named by it.
    if (entry.firstName.empty() && entry.lastName.empty())
        entry.firstName = card.fullName;
    entry.organisation = card.organisation;
    for (const LVCardTypedValue& email : card.emails)
        entry.emails.push_back(ValueOf(email));
    for (const LVCardTypedValue& phone : card.phones)
        entry.phones.push_back(ValueOf(phone));
    return entry;
}

} // namespace

// The book starts closed, so GetCount gives 0 until Open is called, even though the entries are
// already here.
LMacAddressBook::LMacAddressBook(std::vector<LMacAddressBookEntry> entries)
    : m_handedIn(true), m_entries(std::move(entries)) {}

bool LMacAddressBook::Open(QWidget* parentView) {
    if (!m_handedIn) {
        m_entries.clear();
        char path[kLFixedBufferSize] = {}, folder[kLFixedBufferSize] = {};
        if (!LUserSettingGetString(kFolderSection, kFolderKey, "", folder))
            LFile::GetUserDocumentsFolder(folder);
        if (!LFilePanel::BrowseReadFilePath(LMacWindow::GetThisProperty(parentView), path,
                                            kPanelTitle, folder, kVCardFilter, kDefaultExtension,
                                            nullptr, nullptr))
            return false;
        // Stored before the file is read, so the folder is kept even when the read fails.
        LUserSettingSetString(kFolderSection, kFolderKey, folder);
        std::vector<LVCard> cards;
        if (!LVCardReadFile(path, cards)) {
            char message[kLFixedBufferSize];
            tplsnprintf(message, sizeof message, kNotRead, path);
            PopupBoxInfo(parentView, message, kNotReadCaption);
            return false;
        }
        for (const LVCard& card : cards)
            m_entries.push_back(EntryOf(card));
    }
    m_open = true;
    return true;
}

int LMacAddressBook::GetCount() const {
    return m_open ? static_cast<int>(m_entries.size()) : 0;
}

// at() throws on an index out of range; a negative one becomes a huge size_t and throws too. The
// reference lasts only until the entries are cleared.
const LMacAddressBookEntry& LMacAddressBook::GetEntry(int index) const {
    return m_entries.at(static_cast<size_t>(index));
}

void LMacAddressBook::Close() {
    m_open = false;
    if (!m_handedIn)
        m_entries.clear();
}

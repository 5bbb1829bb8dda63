#pragma once
// The reader of the address book: a vCard file (versions 2.1, 3.0 and 4.0) as the user's
// phone or mail program exports it. Folded lines, quoted-printable values, CHARSET
// parameters (converted to UTF-8 through iconv) and the escapes of 3.0 and 4.0 are
// understood. A card that is broken (no END, a value that cannot be decoded) is skipped
// whole; a property in a charset that cannot be converted is left out; a file that holds no
// vCard gives no entries.

#include <cstddef>
#include <string>
#include <vector>

// A larger file is no address book.
inline constexpr size_t kLVCardMaxFileBytes = 64u << 20;

struct LVCardTypedValue {
    // The TYPE parameters in lower case ("work", "home", "cell", "voice", ...), 2.1's bare
    // parameters included.
    std::vector<std::string> types;
    std::string value;

    bool HasType(const char* type) const;
};

struct LVCard {
    std::string firstName;    // N's given name
    std::string lastName;     // N's family name
    std::string fullName;     // FN
    std::string organisation; // ORG's first component
    std::vector<LVCardTypedValue> emails;
    std::vector<LVCardTypedValue> phones;
};

// The cards of the text, in file order.
std::vector<LVCard> LVCardParse(const std::string& text);

// The cards of the file; false when it cannot be read or is larger than
// kLVCardMaxFileBytes (cards stays empty).
bool LVCardReadFile(const char* path, std::vector<LVCard>& cards);

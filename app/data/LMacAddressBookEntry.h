#pragma once
// What the address-book import reads of a person, the five texts its list shows for them
// and how a checked row becomes a customer. The reader of the address book fills the
// entries; nothing here knows where they came from.

#include <string>
#include <vector>

class LProfile;

inline constexpr const char* kLMacAddressBookHomeLabel = "home";
inline constexpr const char* kLMacAddressBookWorkLabel = "work";

struct LMacAddressBookValue {
    std::string label; // kLMacAddressBookHomeLabel, kLMacAddressBookWorkLabel or another
    std::string value;
};

struct LMacAddressBookEntry {
    std::string firstName;
    std::string lastName;
    std::string organisation;
    std::vector<LMacAddressBookValue> emails;
    std::vector<LMacAddressBookValue> phones;
};

enum LMacAddressBookColumn {
    kLMacAddressBookColCustomer, // the customer's key
    kLMacAddressBookColContact,
    kLMacAddressBookColContactFirst,
    kLMacAddressBookColPhone,
    kLMacAddressBookColEmail,
    kLMacAddressBookColCount,
};

struct LMacAddressBookRow {
    std::string texts[kLMacAddressBookColCount];
};

// The organisation, else the first name; first and last name; the first name; the first
// work phone; the first home e-mail address, else the first work one. Each text is cut
// at 259 bytes at a whole character.
LMacAddressBookRow LMacAddressBookRowOf(const LMacAddressBookEntry& entry);

enum LMacAddressBookImportResult {
    kLMacAddressBookImported,
    kLMacAddressBookNoName,
    kLMacAddressBookNameTooLong,
    kLMacAddressBookSaveFailed,
};

// Creates the customer of the row's name, or updates the one of that name: "Contact",
// "ContactFirst", "Phone" and "Email" take the row's texts, except that an empty text
// leaves the customer's field as it is. Nothing else is written.
LMacAddressBookImportResult LMacAddressBookImportRow(LProfile& profile,
                                                     const LMacAddressBookRow& row);

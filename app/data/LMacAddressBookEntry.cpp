/*
 * Turns an address-book person into a row of five texts and writes such a row to a customer
 * record. LMacAddressBookRowOf picks and cuts the texts; LMacAddressBookImportRow uses the first
 * as the customer's key and the others as field values. Both rely on the column enum, which
 * indexes the row and the table of field names alike.
 */
#include "app/data/LMacAddressBookEntry.h"

#include "app/data/LCustomerHelpers.h"
#include "app/data/LProfile.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LRecord.h"

namespace {

// In the order of LMacAddressBookColumn. The first entry is null because that column is the
// record's key and not a field.
constexpr const char* kCustomerFields[kLMacAddressBookColCount] = {
    nullptr, "Contact", "ContactFirst", "Phone", "Email"};

std::string Cut(const std::string& text) {
    char cut[kLFixedBufferSize];
    utf8strlcpy(cut, text.c_str(), sizeof cut);
    return cut;
}

// The pointer leads into values and is good only while they live unchanged; null means that no
// value has the label.
const std::string* FirstLabelled(const std::vector<LMacAddressBookValue>& values,
                                 const char* label) {
    for (const LMacAddressBookValue& value : values)
        if (value.label == label)
            return &value.value;
    return nullptr;
}

} // namespace

LMacAddressBookRow LMacAddressBookRowOf(const LMacAddressBookEntry& entry) {
    LMacAddressBookRow row;
    // A person with only a last name gets an empty text here, which the import answers with
    // kLMacAddressBookNoName.
    row.texts[kLMacAddressBookColCustomer] =
        Cut(entry.organisation.empty() ? entry.firstName : entry.organisation);
    // A person without either name has no contact to write.
    if (!entry.firstName.empty() || !entry.lastName.empty())
        row.texts[kLMacAddressBookColContact] = Cut(entry.firstName + " " + entry.lastName);
    row.texts[kLMacAddressBookColContactFirst] = Cut(entry.firstName);
    if (const std::string* phone = FirstLabelled(entry.phones, kLMacAddressBookWorkLabel))
        row.texts[kLMacAddressBookColPhone] = Cut(*phone);
    const std::string* email = FirstLabelled(entry.emails, kLMacAddressBookHomeLabel);
    if (!email)
        email = FirstLabelled(entry.emails, kLMacAddressBookWorkLabel);
    if (email)
        row.texts[kLMacAddressBookColEmail] = Cut(*email);
    return row;
}

LMacAddressBookImportResult LMacAddressBookImportRow(LProfile& profile,
                                                     const LMacAddressBookRow& row) {
    const char* name = row.texts[kLMacAddressBookColCustomer].c_str();
    if (!name[0])
        return kLMacAddressBookNoName;
    if (IsCustomerNameTooLong(profile, name))
        return kLMacAddressBookNameTooLong;
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    LRecord customer;
    // Opens the customer, else creates it, else opens it once more in case it came into being
    // between the first two steps. Only when all three fail is the row given up.
    if (!customers.Open(customer, name) &&
        customers.CreateNewRecordReserved(customer, name) != kLFileStoreSaved &&
        !customers.Open(customer, name))
        return kLMacAddressBookSaveFailed;
    // Starts after the customer column, whose field name is null.
    for (int column = kLMacAddressBookColContact; column < kLMacAddressBookColCount; ++column)
        if (!row.texts[column].empty())
            customer.SetString(kCustomerFields[column], row.texts[column].c_str());
    // The row counts as imported only once the fields are written out.
    return customer.Flush() ? kLMacAddressBookImported : kLMacAddressBookSaveFailed;
}

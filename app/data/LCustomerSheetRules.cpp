/*
 * Checks and stores what is typed into the customer sheet, and converts between its choices and
 * the stored codes. The main entry is trimmed, its name and contacts are checked, and
 * LCustomerSaveMain then writes the record and hands back the key; LCustomerSaveOther needs that
 * key to find the record. A check answers with the field and message of the first refusal, or an
 * empty result when all is well. The opening balance goes in two steps, a question and a store,
 * which share the computed sum.
 */
#include "app/data/LCustomerSheetRules.h"

#include "app/data/LAddressCountry.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LStringFunctions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The position is the index of the choice, the value the stored code: index 3 stores 5, and code 5
// shows index 3. Each code may stand here only once, or the way back from code to index becomes
// ambiguous. Reordering changes what a given index saves.
constexpr int kMethodCodes[] = {0, 2, 3, 5, 4, 1};
constexpr int kTermsCashOnDelivery = 1;
constexpr int kTermsOnAccount = 2;

LCustomerSheetCheck Refuse(LCustomerSheetField field, const char* message) {
    return {field, message};
}

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

std::string Trimmed(const std::string& text) {
    std::string out = text;
    // The trim works on the characters in place and does not know the string's size. The resize
    // brings it in line: "ab" with two trailing blanks goes from size 4 to 2, and without it
    // comparisons and empty() would still see the old length.
    LStringTrimWhiteSpace(out.data());
    out.resize(strlen(out.c_str()));
    return out;
}

// The country named in the address, else the business's own.
std::string CountryCodeOf(const LProfile& profile, const std::string& address) {
    char country[kLFixedBufferSize] = {};
    // A country that is parsed but has no code does not end the search; it falls through to the
    // business's own "CountryCode".
    if (LQVParseAddressCountry(Trimmed(address).c_str(), country)) {
        const char* code = LGetCountryCodeFromCountry(country);
        if (code && code[0])
            return code;
    }
    LRecord options;
    LOptionRecordOpen(profile, options, kLOptionsRecord);
    char code[kLFixedBufferSize];
    LOptionGetText(options, kLOptionsRecord, "CountryCode", code);
    options.Invalidate();
    return code;
}

// Only sets fields; the caller flushes. The name is left out because it is the record's key, not a
// field.
void WriteMainFields(const LProfile& profile, LRecord& customer, const LCustomerMainEntry& entry) {
    customer.SetString("Contact", entry.contact.c_str());
    customer.SetString("ContactFirst", entry.contactFirst.c_str());
    customer.SetString("FullAddress", entry.address.c_str());
    customer.SetString("CustomerCountryCode", CountryCodeOf(profile, entry.address).c_str());
    customer.SetString("CustomerVRN", entry.vrn.c_str());
    customer.SetString("Phone", entry.phone.c_str());
    customer.SetString("Phone2", entry.phone2.c_str());
    customer.SetString("Fax", entry.fax.c_str());
    customer.SetString("Email", entry.email.c_str());
    customer.SetString("AdditionalInfo", entry.additionalInfo.c_str());
    customer.SetBool("UseForShipping", entry.useForShipping);
    // With the switch off, a stored shipping address is left as it is rather than emptied.
    if (entry.useForShipping)
        customer.SetString("FullShipAddress", entry.address.c_str());
    customer.SetBool("Active", entry.active);
}

// A record of that key with no fields, unless one exists.
void CreateEmptyRecord(const LFileStoreListBase& list, const char* key) {
    LRecord record;
    list.CreateNewRecordReserved(record, key);
    record.Invalidate();
}

} // namespace

void LCustomerTrimEntry(LCustomerMainEntry& entry) {
    // The postal address is not in this list and keeps its blanks and line ends as typed; code
    // that tests or parses it trims a copy.
    for (std::string* text :
         {&entry.name, &entry.contact, &entry.contactFirst, &entry.vrn, &entry.phone, &entry.phone2,
          &entry.fax, &entry.email, &entry.additionalInfo})
        *text = Trimmed(*text);
}

LCustomerSheetCheck LCustomerReadName(const LProfile& profile, const char* typed,
                                      std::string& name) {
    // A null pointer is taken as an empty name and refused as missing.
    name = Trimmed(typed ? typed : "");
    if (name.empty())
        return Refuse(LCustomerSheetField::kName, kLCustomerNameMissing);
    // The name must leave a byte for the terminating zero, since LCustomerSaveMain copies it into
    // a key buffer of this size. The second test asks whether the record file's path would fit.
    if (name.size() >= kLFixedBufferSize || IsCustomerNameTooLong(profile, name.c_str()))
        return Refuse(LCustomerSheetField::kName, kLCustomerNameTooLong);
    return {};
}

bool LCustomerIsRename(const char* key, const std::string& name) {
    // Compared byte for byte, so "abc" to "ABC" is a rename. An empty key means a customer not yet
    // stored, which cannot be renamed.
    return key[0] && name != key;
}

LCustomerSheetCheck LCustomerCheckContacts(const LCustomerMainEntry& entry,
                                           const std::string& method,
                                           bool (*validAddress)(const char*)) {
    // The address is trimmed here because LCustomerTrimEntry leaves it alone; one of blanks only
    // counts as missing. Fax and email are tested as they are, so the entry should be trimmed
    // beforehand.
    if (Trimmed(entry.address).empty() && method == kLCustomerMethodPost)
        return Refuse(LCustomerSheetField::kAddress, kLCustomerAddressForPost);
    if (entry.fax.empty() && method == kLCustomerMethodFax)
        return Refuse(LCustomerSheetField::kFax, kLCustomerFaxForFax);
    // A malformed email is refused whatever the method, while a missing one matters only when
    // documents go by email.
    if (!entry.email.empty() && !validAddress(entry.email.c_str()))
        return Refuse(LCustomerSheetField::kEmail, kLCustomerEmailInvalid);
    if (entry.email.empty() && method == kLCustomerMethodEmail)
        return Refuse(LCustomerSheetField::kEmail, kLCustomerEmailForEmail);
    return {};
}

// The buffer behind key must hold kLFixedBufferSize bytes. It is read as the old key and
// overwritten with the new name only on success, so after a refusal it still names the old record.
// A renamedFrom that is not empty tells the caller that the record is still stored under that name
// and has to be moved.
LCustomerSheetCheck LCustomerSaveMain(LProfile& profile, char* key, const LCustomerMainEntry& entry,
                                      std::string& renamedFrom) {
    renamedFrom.clear();
    const LFileStoreListBase customers = List(profile, kLListCustomers);
    const char* name = entry.name.c_str();
    // The customer's record, or a new one. Names that differ only in letter case are
    // two customers here, so a name held byte for byte by a record is always refused.
    LCustomer customer;
    // A key whose record can no longer be opened counts as not existing, so the entry is then
    // saved as a new customer under the typed name.
    const bool existing = key[0] && customers.Open(customer, key);
    const bool renamed = existing && entry.name != key;
    // A customer that keeps its name skips this test, as it would find its own record. With "A"
    // and "B" stored, renaming "A" to "B" is refused as a rename, and a new "B" as a new customer.
    if ((!existing || renamed) && customers.TestRecordExists(name)) {
        customer.ClearUnsavedChanges();
        return Refuse(LCustomerSheetField::kName,
                      renamed ? kLCustomerRenameTaken : kLCustomerNewTaken);
    }
    // Exclusive creation covers the gap since the test above, in which the name may have been
    // taken by someone else.
    if (!existing)
        customers.CreateNewRecordExclusive(customer, name);
    // The fields; a renamed record keeps its key until the rename job moves it.
    WriteMainFields(profile, customer, entry);
    if (!customer.Flush()) {
        // Asked after the failed flush to tell two causes apart: a new customer whose name now has
        // a record lost it to another writer, anything else is a plain save failure.
        const bool taken = !existing && customers.TestRecordExists(name);
        customer.ClearUnsavedChanges();
        if (taken)
            return Refuse(LCustomerSheetField::kName,
                          renamed ? kLCustomerRenameTaken : kLCustomerNewTaken);
        return Refuse(LCustomerSheetField::kName, kLCustomerSaveFailed);
    }
    // The old key has to be noted before the copy below overwrites it.
    if (renamed)
        renamedFrom = key;
    utf8strlcpy(key, name, kLFixedBufferSize);
    return {};
}

int LCustomerMethodCodeOfIndex(int index) {
    if (index < 0 || index >= int(std::size(kMethodCodes)))
        return 0;
    return kMethodCodes[index];
}

// A code not in the table, such as 9, shows the first choice; LCustomerMethodCodeOfIndex likewise
// answers 0 for an index out of range.
int LCustomerMethodIndexOfCode(int code) {
    const auto* found = std::find(std::begin(kMethodCodes), std::end(kMethodCodes), code);
    return found == std::end(kMethodCodes) ? 0 : int(found - std::begin(kMethodCodes));
}

// The index is the stored value less one, so 0 gives -1, 1 gives 0 and 2 gives 1. Other values,
// for example 7, are shown as on account, index 1.
int LCustomerTermsIndexOf(int terms) {
    if (terms == 0 || terms == kTermsCashOnDelivery)
        return terms - 1;
    return kTermsOnAccount - 1;
}

std::vector<std::string> LCustomerSalesPersonKeys(LProfile& profile) {
    std::vector<std::string> keys;
    LForEachRecord<LRecord>(List(profile, kLListSalesPerson), [&](LRecord& record) {
        keys.emplace_back(record.GetPrimaryKey());
        return true;
    });
    // Sorted by bytes, unlike the group names below, which keep the order of the walk.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> LCustomerGroupNames(LProfile& profile) {
    const LFileStoreListBase groups = List(profile, kLListCustomerGroups);
    std::vector<std::string> names;
    // The default group is added only when it has no record, otherwise the walk would list it a
    // second time.
    if (!groups.TestRecordExists(kLCustomerDefaultGroup))
        names.emplace_back(kLCustomerDefaultGroup);
    LForEachRecord<LRecord>(groups, [&](LRecord& record) {
        names.emplace_back(record.GetPrimaryKey());
        return true;
    });
    return names;
}

// A salesperson or group that is new gets its record before the customer is flushed, so the
// customer does not name a record still to be made. If the flush then fails, those new records
// remain.
bool LCustomerSaveOther(LProfile& profile, const char* key, const LCustomerOtherEntry& entry) {
    // The customer, saved by the main tab under its final name.
    LCustomer customer;
    if (!key[0] || !List(profile, kLListCustomers).Open(customer, key))
        return false;
    // Without writeShipTo the shipping address stays as stored, including one that
    // LCustomerSaveMain copied from the main address.
    if (entry.writeShipTo)
        customer.SetString("FullShipAddress", entry.shipTo.c_str());
    customer.SetInt("PreferredMethod", LCustomerMethodCodeOfIndex(entry.methodIndex));
    customer.SetInt("Tax", entry.taxExempt ? 1 : 0);
    // Reverses LCustomerTermsIndexOf: no choice, index -1, stores 0 and index 1 stores 2.
    customer.SetInt("PaymentTerms", entry.termsIndex + 1);
    customer.SetInt("PaymentTermsDays", entry.termsDays);
    // A salesperson typed in is made.
    const std::string salesPerson = Trimmed(entry.salesPerson);
    if (!salesPerson.empty() && salesPerson.size() < kLFixedBufferSize)
        CreateEmptyRecord(List(profile, kLListSalesPerson), salesPerson.c_str());
    customer.SetString("SalesPerson", salesPerson.c_str());
    // The notes.
    if (!entry.keepNotes)
        customer.SetString("Notes", entry.notes.c_str());
    // A group typed in is made.
    const LFileStoreListBase groups = List(profile, kLListCustomerGroups);
    const char* group = entry.group.c_str();
    // An empty group and the default one need no record, and an existing group is not made again.
    if (!entry.group.empty() && entry.group != kLCustomerDefaultGroup &&
        entry.group.size() < kLFixedBufferSize && !groups.TestRecordExists(group)) {
        LRecord record;
        groups.CreateNewRecordExclusive(record, group);
        record.SetInt("Type", 0);
        record.Invalidate();
    }
    customer.SetString("Group", group);
    if (customer.Flush())
        return true;
    customer.ClearUnsavedChanges();
    return false;
}

// Answers whether storing the opening amount would change anything, and hands out the computed sum
// for LCustomerStoreOpeningBalance. With opening 1000 and computed 500 the balance is 1500: a
// record that already holds 1000 and 1500 needs no question, one holding 1000 and 1400 does.
bool LCustomerOpeningBalanceAsks(LProfile& profile, const char* key, long long opening,
                                 long long& computed) {
    LCustomer customer;
    if (!key[0] || !List(profile, kLListCustomers).Open(customer, key))
        return false;
    if (!LCustomerCalculateBalance(profile, customer, true, computed))
        return false;
    long long balance = 0;
    // A sum that does not fit 64 bits answers false; LCustomerStoreOpeningBalance refuses the same
    // pair.
    if (__builtin_add_overflow(opening, computed, &balance))
        return false;
    return opening != customer.GetInt64("OpeningBalance", 0) ||
           balance != customer.GetInt64("Balance", 0);
}

// Takes the computed sum as given and does not work it out again, so it should come from a
// question asked just before.
bool LCustomerStoreOpeningBalance(LProfile& profile, const char* key, long long opening,
                                  long long computed) {
    long long balance = 0;
    if (__builtin_add_overflow(opening, computed, &balance))
        return false;
    // Under the record's lock, so that a field changed meanwhile is kept.
    const bool stored = List(profile, kLListCustomers).Update(key, [&](LRecord& customer) {
        // No first field means that the customer was deleted meanwhile; setting the amounts would
        // create it anew with nothing else in it.
        if (!customer.GetFields().GetFirst())
            return false;
        customer.SetInt64("OpeningBalance", opening);
        customer.SetInt64("Balance", balance);
        return true;
    });
    // Runs only once the new amounts are stored and Update has returned, because it works on the
    // same customer by key.
    if (stored)
        LCustomerUpdateOldestDueDate(profile, key);
    return stored;
}

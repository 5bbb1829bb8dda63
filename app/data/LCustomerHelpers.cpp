/*
 * Answers small questions about customers, items and exported documents from the business's
 * records. The two address functions share one builder: the storing one calls the reading one,
 * then puts the result into the record. Both key functions draw on the kept customer facts through
 * one filter, while the tax and item questions go to the record store itself.
 */
#include "app/data/LCustomerHelpers.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LCustomerBalance.h"
#include "app/data/LListSnapshots.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecordText.h"

#include <cstring>

namespace {

constexpr const char* kAddressPartSeparator = "、";
constexpr const char* kLineEnd = "\r\n";
constexpr const char* kPDFExtension = ".pdf";
constexpr int kTaxExempt = 1;
constexpr size_t kRecordExtensionLength = 4; // ".dat"

// Empty parts add neither text nor separator: city "A", no state and code "100" give "A、100", and
// a missing city leaves no "、" at the front.
void AppendPart(LStringLongTemplate<char>& line, const char* part) {
    if (!part[0])
        return;
    if (!line.IsEmpty())
        line.Append(kAddressPartSeparator);
    line.Append(part);
}

// Calls visit (key) with the key of each customer that LCustomerKeys answers.
template <class Visit>
void ForEachListedKey(const LKeptRecords<LCustomerFacts>& customers, bool activeOnly,
                      Visit&& visit) {
    for (const auto& customer : customers)
        if (!activeOnly || customer->facts.active)
            visit(customer->key);
}

} // namespace

// The field full wins over its parts, so a changed street or city does not show here as long as
// full is present.
void LCustomerReadFullAddress(const LRecord& customer, const char* street, const char* city,
                              const char* state, const char* zip, const char* country,
                              const char* full, LStringLongTemplate<char>& text) {
    // Kept from before.
    if (customer.TestFieldExists(full)) {
        customer.GetString(full, "", text);
        return;
    }
    // The second line.
    LStringLongTemplate<char> streetText, line, part, countryText;
    // The line starts as the bare city, which lets AppendPart decide by its emptiness whether the
    // state needs a separator.
    customer.GetString(city, "", line);
    customer.GetString(state, "", part);
    AppendPart(line, part.c_str());
    customer.GetString(zip, "", part);
    AppendPart(line, part.c_str());
    // The lines.
    customer.GetString(street, "", streetText);
    customer.GetString(country, "", countryText);
    text.Empty();
    // Street and second line each bring their own CR LF, the country none: street "S", no second
    // line and country "C" give "S", CR LF, "C". Without a country the text ends in CR LF.
    for (const LStringLongTemplate<char>* piece : {&streetText, &line}) {
        if (piece->IsEmpty())
            continue;
        text.Append(*piece);
        text.Append(kLineEnd);
    }
    text.Append(countryText);
}

void LCustomerGetFullAddress(LCustomer& customer, const char* street, const char* city,
                             const char* state, const char* zip, const char* country,
                             const char* full, LStringLongTemplate<char>& text) {
    // Leaving here keeps an address that is already stored from being set and flushed again on
    // each call.
    if (customer.TestFieldExists(full)) {
        customer.GetString(full, "", text);
        return;
    }
    LCustomerReadFullAddress(customer, street, city, state, zip, country, full, text);
    // Kept from now on.
    customer.SetString(full, text.c_str());
    customer.Flush();
}

// An empty name answers false, as only the length is asked about; LCustomerReadName refuses empty
// names before it calls this.
bool IsCustomerNameTooLong(const LProfile& profile, const char* name) {
    if (!name[0])
        return false;
    char folder[kLFixedBufferSize];
    std::string path;
    LFile::_MakeFilePath(folder, profile.GetDataStore().GetStoreFolder(), kLListCustomers, "");
    return !LFileStoreDataStore::MakeDataFilePath(path, folder, name);
}

bool LCustomerGetTax(LProfile& profile, const char* customer) {
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    LCustomer record;
    // The key is tested first, so an empty one never reaches the store. Only the value 1 exempts;
    // a record without "Tax" reads as 0 and is taxed.
    return customer[0] && customers.Open(record, customer) && record.GetInt("Tax", 0) == kTaxExempt;
}

std::vector<std::string> LCustomerKeys(const LProfile& profile, bool activeOnly) {
    const auto kept = LCustomerKeptFacts(profile).records;
    std::vector<std::string> keys;
    // The size counts inactive customers too, so with activeOnly it is an upper bound: 100
    // customers of whom 60 are active reserve 100 places.
    keys.reserve(kept->size());
    ForEachListedKey(*kept, activeOnly, [&](const std::string& key) { keys.push_back(key); });
    return keys;
}

void QVCommonCustomersListGet(LProfile& profile, LStringListTemplate<char>& keys, bool activeOnly) {
    // From the kept facts themselves, without a copy of every key on the way.
    const auto kept = LCustomerKeptFacts(profile).records;
    ForEachListedKey(*kept, activeOnly, [&](const std::string& key) { keys.Add(key.c_str()); });
}

bool CheckItemExist(LProfile& profile, const char* code) {
    if (!code[0])
        return false;
    LFileStoreListBase items(profile.GetDataStore(), kLListItems, kLListKeyField);
    // The exact spelling is tried first; the folder is only walked when that finds nothing.
    if (items.TestRecordExists(code))
        return true;
    // Another spelling of the code names the same item: the file names are compared.
    LFile::FolderIterator listing;
    for (bool more = listing.Open(items.GetListFolder(), "*.dat"); more; more = listing.Next()) {
        char name[kLFixedBufferSize], key[kLFixedBufferSize];
        size_t length = strlen(listing.GetFileName());
        // Skips a file with nothing before ".dat" and one whose stem would leave no room for the
        // terminating zero. "AB01.dat" has length 8, so 4 bytes are copied and name[4] ends them.
        if (length <= kRecordExtensionLength || length - kRecordExtensionLength >= sizeof name)
            continue;
        memcpy(name, listing.GetFileName(), length - kRecordExtensionLength);
        name[length - kRecordExtensionLength] = 0;
        // File names hold keys in encoded form, so each is decoded before it is compared with the
        // code.
        if (LRecordDecodeKey(name, key) && LCustomerKeysEqual(key, code))
            return true;
    }
    return false;
}

bool LQVTestPDFExists(LProfile& profile, const char* number, const char* folder,
                      const char* typeName) {
    LCompanyOptions company;
    LOptionRecordOpen(profile, company);
    char companyName[kLFixedBufferSize], name[kLFixedBufferSize], cleaned[kLFixedBufferSize];
    company.GetOptionText("Name", companyName);
    // Company "ABC", type "Invoice" and number "12" give "ABCInvoice 12". This must stay in step
    // with the name under which the PDF is written, or existing files are not found.
    tplsnprintf(name, sizeof name, "%s%s %s", companyName, typeName, number);
    char path[kLFixedBufferSize];
    // Each step uses the buffer the one before it filled, so the order is fixed. False also covers
    // a name or path that could not be built.
    return LFile::PreprocessName(name, cleaned) &&
           LFile::MakeFilePathWhole(path, folder, cleaned, kPDFExtension) &&
           LFile::TestFileExists(path);
}

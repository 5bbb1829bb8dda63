/*
 * Copies chosen items or customers from another business's folder into the open one. Both Process
 * functions read the source through OtherBusiness, write into an LStagedUnit on the open business
 * and end in Commit; a stop or a failed save returns before it. Records whose key already exists
 * in the open business are skipped, not overwritten. Currency digits and tax numbers can differ
 * between the two businesses, so prices are rescaled and tax numbers translated on the way. For
 * that reason the taxes are settled before the first item is copied.
 */
#include "app/import/LImportFromBusiness.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerGroups.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LItem.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LSalesPersons.h"
#include "app/data/LStagedUnit.h"
#include "app/data/LTaxOptions.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>

namespace {

constexpr const char* kItemsStatus = "品目をインポート";
constexpr const char* kCustomersStatus = "取引先をインポート";
constexpr const char* kWaitStatus = "お待ちください...";

// Device and inode are compared instead of the paths, so a folder reached by a link or another
// spelling is still recognised. When either folder cannot be examined the two count as different.
bool SameFolder(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The other business read through a throwaway staging folder, so that nothing is made in
// it, not even a missing list folder.
class OtherBusiness {
public:
    explicit OtherBusiness(const char* folder) : m_store(folder) {
        char pattern[kLFixedBufferSize];
        LFile::GetTempFolder(pattern);
        std::string path = std::string(pattern) + "/0XXXXXX";
        // mkdtemp replaces the X's in path itself and creates the folder. On failure m_staging
        // stays empty and IsOpen() is false, so callers must test that before they use List() or
        // Option().
        if (mkdtemp(path.data()))
            m_staging = path;
        m_store.SetStagingFolder(m_staging.c_str());
    }
    // The staging folder is deleted with the object, so the object has to outlive the lists read
    // through it.
    ~OtherBusiness() {
        if (!m_staging.empty())
            LFile::DeleteFolderTreeAlways(m_staging.c_str());
    }
    bool IsOpen() const { return !m_staging.empty(); }
    LFileStoreListBase List(const char* name) const {
        return LFileStoreListBase(m_store, name, kLListKeyField);
    }
    // An option record; a missing one is empty and reads as its defaults.
    void Option(LRecord& record, const char* key) const {
        if (!List(kLListMisc).Open(record, key))
            record.ClearFields();
    }

private:
    LFileStoreDataStore m_store;
    std::string m_staging;
};

int CurrencyDigits(const LRecord& options) {
    // Clamped because the value comes from a stored record and sets how many times a price is
    // multiplied or divided by ten.
    return std::clamp(LOptionGetInt(options, "Options", "CurrencyDigits"), 0, kLMaxCurrencyDigits);
}

std::string NumberedName(const char* stem, int i) {
    char name[64];
    tplsnprintf(name, sizeof name, "%s%d", stem, i);
    return name;
}

// Appends a tax of the other business to the open one under number e.
void AppendTax(LTaxOptions& open, int e, const char* name, double rate, double second,
               bool compound) {
    // TaxSystem holds the number of taxes, so e must be the current count plus 1. A smaller number
    // would overwrite a tax and hide those after it.
    open.SetTaxRate(e, rate, second, compound);
    open.SetString(NumberedName("TaxName", e).c_str(), name);
    open.SetInt("TaxSystem", e);
}

// Step 3 of the item copy: the other business's taxes brought into the open one; map takes
// every other tax number + 1 to the open one's.
void ImportTaxes(const LTaxOptions& other, LTaxOptions& open, bool importDefaultRate,
                 std::map<int, int>& map) {
    char defaultName[kLFixedBufferSize];
    // The default is remembered by name, since its number may differ in the open business.
    other.GetTaxName(other.GetOptionInt("DefaultRate"), defaultName);
    bool defaultMet = false;
    const int count = other.GetOptionInt("TaxSystem");
    for (int i = 1; i <= count; ++i) {
        char name[kLFixedBufferSize];
        other.GetTaxName(i, name);
        const bool isDefault = strcmp(name, defaultName) == 0;
        double rate = 0, second = 0;
        bool compound = false;
        other.GetTaxRate(i, rate, second, compound);
        // Taxes are matched by name alone. One that the open business already has is used as it
        // is, and its rates are not changed.
        int e = open.GetTaxNumberFromName(name);
        if (e == 0) {
            e = open.GetOptionInt("TaxSystem") + 1;
            char combined[kLFixedBufferSize];
            other.GetString(NumberedName("TaxCombined", i).c_str(), "", combined);
            // A combined tax names its two parts as "A+B", perhaps after a "*". Parts the open
            // business lacks are added first as taxes of their own, the first with rate and the
            // second with second.
            if (combined[0]) {
                const char* text = combined[0] == '*' ? combined + 1 : combined;
                const char* plus = strchr(text, '+');
                char first[kLFixedBufferSize] = {}, secondName[kLFixedBufferSize] = {};
                LCharsetsCopyCut(first, 260, text, plus ? size_t(plus - text) : strlen(text));
                if (plus)
                    LCharsetsCopyCut(secondName, 260, plus + 1, strlen(plus + 1));
                if (first[0] && !open.GetTaxNumberFromName(first)) {
                    AppendTax(open, e, first, rate, 0, false);
                    // AppendTax has raised the count, so the next free number is read again. With
                    // 2 taxes in the open business and both parts unknown, A becomes 3, B becomes
                    // 4 and the combined tax 5.
                    e = open.GetOptionInt("TaxSystem") + 1;
                }
                if (secondName[0] && !open.GetTaxNumberFromName(secondName)) {
                    AppendTax(open, e, secondName, second, 0, false);
                    e = open.GetOptionInt("TaxSystem") + 1;
                }
                // Stored only now, when e is final; before the parts were added it would have gone
                // under the number of one of them. The text keeps its "*".
                open.SetString(NumberedName("TaxCombined", e).c_str(), combined);
            }
            AppendTax(open, e, name, rate, second, compound);
        }
        // Only the first tax with the default's name sets DefaultRate, should the other business
        // have that name twice. This also applies when the tax was already in the open business.
        if (importDefaultRate && isDefault && !defaultMet) {
            open.SetInt("DefaultRate", e);
            defaultMet = true;
        }
        // Records store a tax as its number plus 1, so both sides are shifted: tax 2 that became
        // tax 5 is entered as 3 to 6. Values 0 and 1 name no tax, and the caller enters them as
        // themselves.
        map[i + 1] = e + 1;
    }
}

// Declined taxes: a tax of the other business maps by name to the open one's tax of that
// name; 1 where the open business has none.
int TaxByName(const LTaxOptions& other, const LTaxOptions& open, int taxRate) {
    // Values up to 1 name no tax and stay, except that negative ones become 1. Above that the
    // value is the tax number plus 1: 3 looks up tax 2 by name, and if the open business has it as
    // tax 4 the result is 5.
    if (taxRate <= 1)
        return taxRate < 0 ? 1 : taxRate;
    char name[kLFixedBufferSize];
    other.GetTaxName(taxRate - 1, name);
    const int number = open.GetTaxNumberFromName(name);
    return number ? number + 1 : 1;
}

// The copy goes in whole; error says why not.
LProcessResult Commit(LStagedUnit& unit, std::string& error) {
    switch (unit.Commit()) {
    case kLStagedCommitted:
        return kLProcessDone;
    case kLStagedConflict:
        error = kLStagedConflictText;
        return kLProcessFailed;
    default:
        error = "データを保存できませんでした";
        return kLProcessFailed;
    }
}

} // namespace

std::vector<std::string> LOtherBusinessFolders(const LProfile& open) {
    std::vector<std::string> folders;
    for (const std::string& folder : LBusinessFolderList())
        if (!SameFolder(folder.c_str(), open.GetDatabaseName()))
            folders.push_back(folder);
    return folders;
}

bool LConvertCurrencyDigits(long long value, int p, int q, long long& out) {
    // At most one of the two loops runs. From 0 to 2 digits 1200 becomes 120000; from 2 to 0
    // digits 1299 becomes 12, since the division drops the remainder toward zero. On overflow the
    // result is false and out keeps its old value.
    long long result = value;
    for (int d = p; d < q; ++d)
        if (__builtin_mul_overflow(result, 10LL, &result))
            return false;
    for (int d = q; d < p; ++d)
        result /= 10;
    out = result;
    return true;
}

LProcessResult Process(LProcessInterface& process, LItemCopyFromBusiness& copy) {
    // 1.
    process.SetStatus(kItemsStatus, 0);
    process.SetStatus(kWaitStatus, 1);
    process.SetProgress(0);
    // With nothing selected the copy is done before any staging folder is made.
    if (copy.codes.empty())
        return kLProcessDone;
    // 2.
    OtherBusiness other(copy.otherFolder.c_str());
    LStagedUnit unit(*copy.pBusiness);
    // The comma expression sets the error text and then returns kLProcessFailed; the later
    // failures in both functions use the same form.
    if (!other.IsOpen() || !unit.IsOpen())
        return copy.error = "作業フォルダを作れませんでした", kLProcessFailed;
    // All writes go through the unit's profile and not through copy.pBusiness; a record written to
    // the latter would not be part of the commit.
    LProfile& open = unit.GetProfile();
    LRecord otherOptions;
    LTaxOptions otherTax;
    other.Option(otherOptions, "Options");
    other.Option(otherTax, kLTaxOptionsRecord);
    LTaxOptions openTax;
    LOptionRecordOpen(open, openTax);
    std::map<int, int> map = {{0, 0}, {1, 1}};
    // 3.
    if (copy.importTaxes)
        ImportTaxes(otherTax, openTax, copy.importDefaultRate, map);
    // The taxes are saved ahead of the items because the items below refer to the numbers just
    // given out.
    if (!openTax.Flush())
        return copy.error = "税金を保存できませんでした", kLProcessFailed;
    const int p = CurrencyDigits(otherOptions);
    const int q = open.GetCurrencyProfile().iCurrencyDigits;
    // 4.
    const LFileStoreListBase otherItems = other.List(kLListItems);
    const LFileStoreListBase openItems(open.GetDataStore(), kLListItems, kLListKeyField);
    size_t done = 0;
    for (const std::string& code : copy.codes) {
        ++done;
        process.SetProgress(double(done) / double(copy.codes.size()));
        LItem source;
        // A code that the other business no longer has, or that the open one already has, is
        // passed over without an error but still counts in the progress.
        if (otherItems.Open(source, code.c_str()) && !openItems.TestRecordExists(code.c_str())) {
            LItem item;
            openItems.CreateNewRecord(item, code.c_str());
            item.CopyRecord(source);
            // The key is set after CopyRecord, so the record ends up under code whatever the copy
            // brought along.
            item.SetKeys(code.c_str(), "");
            if (p != q) {
                long long value = 0;
                if (!LConvertCurrencyDigits(source.GetInt64("Value", 0), p, q, value))
                    return copy.error = "価格を変換できませんでした：" + code, kLProcessFailed;
                item.SetInt64("Value", value);
                item.SetInt("ValueDigits", q);
            }
            item.SetString("LastUsed", "");
            const int taxRate = source.GetInt("TaxRate", 1);
            // With imported taxes the number goes through map, and one that is not in it, such as
            // a number beyond the other business's count, becomes 0. With declined taxes it is
            // matched by name.
            item.SetInt("TaxRate", copy.importTaxes ? (map.count(taxRate) ? map[taxRate] : 0)
                                                    : TaxByName(otherTax, openTax, taxRate));
            char description[kLFixedBufferSize];
            source.GetString("Description", "", description);
            process.SetStatus(description, 1);
            if (!item.Flush())
                return copy.error = "品目を保存できませんでした：" + code, kLProcessFailed;
        }
        // Tested after each record, so a stop takes effect between two items and leaves before
        // Commit.
        if (process.IsToStop())
            return kLProcessStopped;
    }
    // 5.
    return Commit(unit, copy.error);
}

LProcessResult Process(LProcessInterface& process, LCustomerCopyFromBusiness& copy) {
    process.SetStatus(kCustomersStatus, 0);
    process.SetStatus(kWaitStatus, 1);
    process.SetProgress(0);
    if (copy.names.empty())
        return kLProcessDone;
    OtherBusiness other(copy.otherFolder.c_str());
    LStagedUnit unit(*copy.pBusiness);
    if (!other.IsOpen() || !unit.IsOpen())
        return copy.error = "作業フォルダを作れませんでした", kLProcessFailed;
    LProfile& open = unit.GetProfile();
    const LFileStoreListBase otherCustomers = other.List(kLListCustomers);
    const LFileStoreListBase customers(open.GetDataStore(), kLListCustomers, kLListKeyField);
    const LFileStoreListBase groups(open.GetDataStore(), kLListCustomerGroups, kLListKeyField);
    size_t done = 0;
    for (const std::string& name : copy.names) {
        ++done;
        process.SetProgress(double(done) / double(copy.names.size()));
        LCustomer source;
        if (otherCustomers.Open(source, name.c_str()) &&
            !customers.TestRecordExists(name.c_str())) {
            // 1.
            LCustomer customer;
            customers.CreateNewRecord(customer, name.c_str());
            customer.CopyRecord(source);
            customer.SetKeys(name.c_str(), "");
            // The other business's invoices are not copied with the customer, so the balances and
            // the dates drawn from them start empty.
            customer.SetInt64("OpeningBalance", 0);
            customer.SetInt64("Balance", 0);
            customer.SetString("LastInvoice", "");
            customer.SetString("OldestDue", "");
            // 2.
            char group[kLFixedBufferSize];
            source.GetString("Group", kLCustomerDefaultGroup, group);
            // The customer refers to its group by name, so a group the open business lacks is
            // created in the same unit. It gets its name and Type 0; nothing else is taken from
            // the other business's group.
            if (group[0] && strcmp(group, kLCustomerDefaultGroup) != 0 &&
                !groups.TestRecordExists(group)) {
                LRecord record;
                groups.CreateNewRecord(record, group);
                record.SetInt("Type", 0);
                record.Flush();
            }
            // 3.
            char salesPerson[kLFixedBufferSize];
            source.GetString("SalesPerson", "", salesPerson);
            // A new name is added only when LSalesPersonCheckName accepts it. A refused name does
            // not stop the customer from being copied.
            if (salesPerson[0] && !LSalesPersonExists(open, salesPerson) &&
                LSalesPersonCheckName(open, salesPerson) == kLSalesPersonNameOk)
                LSalesPersonAdd(open, salesPerson);
            // 4.
            process.SetStatus(name.c_str(), 1);
            if (!customer.Flush())
                return copy.error = "取引先を保存できませんでした：" + name, kLProcessFailed;
        }
        if (process.IsToStop())
            return kLProcessStopped;
    }
    return Commit(unit, copy.error);
}

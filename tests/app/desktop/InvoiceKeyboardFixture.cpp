// Writes the business of the keyboard run of a new invoice into the home folder it is
// given: yen, one consumption tax of 10 %, one customer (so the editor's customer field
// takes the focus) and one item whose code fills a line; past its first start, with the
// record methods' first-use menu already seen and no preview after plain recording.
#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "tests/app/desktop/FixtureSettings.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

bool MakeRecord(LProfile& business, const char* list, const char* key,
                std::initializer_list<std::pair<const char*, const char*>> fields) {
    LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
    LRecord record;
    records.CreateNewRecord(record, key);
    for (const auto& [name, value] : fields)
        record.SetString(name, value);
    return record.Flush();
}

void SetOptions(LProfile& business, const char* name,
                std::initializer_list<std::pair<const char*, const char*>> fields) {
    LRecord options;
    LOptionRecordOpen(business, options, name);
    for (const auto& [field, value] : fields)
        options.SetString(field, value);
}

} // namespace

int main() {
    LProfile business;
    SetOptions(business, kLCompanyOptionsRecord, {{"Name", "山田商店"}});
    SetOptions(business, "Options",
               {{"CurrencySymbol", "￥"},
                {"CurrencyOrder", "0"},
                {"DecimalSymbol", "."},
                {"ThousandsSymbol", ","},
                {"CurrencyDigits", "0"}});
    SetOptions(business, "Invoice", {{"FirstTimeUse", "0"}, {"Number", "2001"}});
    {
        LTaxOptions taxOptions;
        LOptionRecordOpen(business, taxOptions);
        const LTaxRate consumption("消費税", 10);
        LTaxOptionsSetRates(taxOptions, &consumption, 1);
        taxOptions.SetInt("DefaultRate", 1);
    }
    if (!MakeRecord(business, kLListCustomers, "田中工業", {{"Name", "田中工業"}}) ||
        !MakeRecord(business, kLListItems, "W1",
                    {{"Description", "ウィジェット"}, {"Value", "1500"}})) {
        fprintf(stderr, "the business was not written\n");
        return 1;
    }
    WritePastFirstStart("TALLIONWebacctbbtnonTALLIONInfobarRunRecurringon"
                        "TALLIONShowPreviewV2offTALLIONShowPreviewOnceoff");
    return 0;
}

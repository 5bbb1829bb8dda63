#include "app/data/LRecordMigrations.h"

#include "app/data/LDocuments.h"
#include "app/data/LPaymentAllocation.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"

#include <cstring>

namespace {

constexpr const char* kSalesPersonSection = "SalesPersonList";
constexpr const char* kCountKey = "Count";
constexpr const char* kItemKeyFormat = "Item %d";
constexpr const char* kArchiveMetadataPrefix = "__MACOSX";
constexpr const char* kOldInvoiceField = "Invoice";

void ItemKey(char* out, int i) {
    tplsnprintf(out, kLFixedBufferSize, kItemKeyFormat, i);
}

// Adds the salespeople of the settings, items 1 to n, that the open business lacks.
void AddSalespeople(LProfile& profile, int n) {
    const LFileStoreListBase& salespeople = profile.GetSalesPersons();
    for (int i = 1; i <= n; ++i) {
        char key[kLFixedBufferSize], name[kLFixedBufferSize];
        ItemKey(key, i);
        LUserSettingGetString(kSalesPersonSection, key, "", name);
        if (!name[0] || salespeople.TestRecordExists(name))
            continue;
        // A salesperson record holds only its key.
        LRecord record;
        salespeople.CreateNewRecord(record);
        record.SetPrimaryKey(name);
        record.Flush();
    }
}

} // namespace

void ConvertSalespeopleFromRegistry(LProfile& profile) {
    if (!LUserSettingTestExists(kSalesPersonSection, kCountKey))
        return;
    int n = LUserSettingGet<int>(kSalesPersonSection, kCountKey, 0);
    char current[kLFixedBufferSize];
    utf8strlcpy(current, profile.GetDatabaseName(), sizeof current);
    // The further businesses.
    char shared[kLFixedBufferSize], multiBusiness[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    LFile::_MakeFilePath(multiBusiness, shared, kLMultiBusinessFolderName, "");
    LFile::FolderIterator listing;
    for (bool more = listing.Open(multiBusiness, "*"); more; more = listing.Next()) {
        const char* name = listing.GetFileName();
        char folder[kLFixedBufferSize];
        if (name[0] == '.' ||
            strncmp(name, kArchiveMetadataPrefix, strlen(kArchiveMetadataPrefix)) == 0 ||
            !listing.GetFilePath(folder) || !LFile::IsFolder(folder))
            continue;
        // Switching reloads the business's options.
        profile.SetDatabaseName(folder);
        AddSalespeople(profile, n);
    }
    // The default business.
    profile.SetDatabaseName(nullptr);
    AddSalespeople(profile, n);
    for (int i = 1; i <= n; ++i) {
        char key[kLFixedBufferSize];
        ItemKey(key, i);
        LUserSettingDeleteItem(kSalesPersonSection, key);
    }
    LUserSettingDeleteItem(kSalesPersonSection, kCountKey);
    // Back to the business the caller was on.
    if (strcmp(profile.GetDatabaseName(), current) != 0)
        profile.SetDatabaseName(current);
}

void UpdateCreditNoteRecords(LProfile& profile) {
    LForEachRecord<LCreditNote>(profile.GetCreditNotes(), [&profile](LCreditNote& creditNote) {
        LUpdateCreditNote(profile, creditNote);
        return true;
    });
}

void LUpdateCreditNote(LProfile& profile, LCreditNote& creditNote) {
    if (!creditNote.TestFieldExists(kOldInvoiceField))
        return;
    char key[kLFixedBufferSize];
    creditNote.GetString(kOldInvoiceField, "", key);
    LInvoice invoice;
    if (key[0] && profile.GetInvoices().Open(invoice, key)) {
        LCreditNoteApplyToInvoice(creditNote, invoice, creditNote.GetInt64("Total", 0), profile);
        LCoreDataCreditNoteApply(profile, creditNote, 1);
    }
    creditNote.DeleteField(kOldInvoiceField);
}

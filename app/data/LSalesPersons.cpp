/*
 * Checks, adds, renames and deletes sales persons, whose records are keyed by name in the
 * profile's data store. Each call builds its own list object over that store. Adding and renaming
 * do not run LSalesPersonCheckName themselves, so a caller has to check an entered name
 * beforehand.
 */
#include "app/data/LSalesPersons.h"

#include "app/data/LDocumentClaim.h"
#include "app/data/LProfile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LRecord.h"

#include <cstring>

namespace {

LFileStoreListBase SalesPeople(const LProfile& profile) {
    return LFileStoreListBase(profile.GetDataStore(), kLListSalesPerson, kLListKeyField);
}

} // namespace

LSalesPersonNameCheck LSalesPersonCheckName(const LProfile& profile, const char* name) {
    if (!name[0])
        return kLSalesPersonNameEmpty;
    // The name becomes part of a record path, so it must not reach another folder. The ".." is
    // refused anywhere, even in "a..b".
    if (strchr(name, '/') || strstr(name, ".."))
        return kLSalesPersonNameNotAFileName;
    std::string path;
    // A name needs room for its terminating null, hence >=. A path that cannot be made is reported
    // as too long as well.
    if (strlen(name) >= kLFixedBufferSize || !SalesPeople(profile).MakeRecordPath(path, name))
        return kLSalesPersonNameTooLong;
    return kLSalesPersonNameOk;
}

const char* LSalesPersonNameCheckText(LSalesPersonNameCheck check) {
    switch (check) {
    case kLSalesPersonNameEmpty:
        return "営業担当者名を入力してください。";
    case kLSalesPersonNameNotAFileName:
        return "営業担当者名に「/」や「..」は使えません。別の名前を入力してください。";
    case kLSalesPersonNameTooLong:
        return "営業担当者名が長すぎます。短い名前を入力してください。";
    default:
        return "";
    }
}

bool LSalesPersonExists(const LProfile& profile, const char* name) {
    return name[0] && SalesPeople(profile).TestRecordExists(name);
}

LSalesPersonSaveResult LSalesPersonAdd(LProfile& profile, const char* name) {
    LRecord record;
    // Creating the record itself reports a taken name, so no separate test comes before it.
    switch (SalesPeople(profile).CreateNewRecordReserved(record, name)) {
    case kLFileStoreSaved:
        return kLSalesPersonSaved;
    case kLFileStoreKeyTaken:
        return kLSalesPersonNameTaken;
    default:
        return kLSalesPersonSaveFailed;
    }
}

LSalesPersonSaveResult LSalesPersonRename(LProfile& profile, const char* oldName,
                                          const char* newName) {
    const LFileStoreListBase list = SalesPeople(profile);
    LRecord record;
    if (!list.Open(record, oldName))
        return kLSalesPersonMissing;
    // Comes before the test for a taken name, which would find the person's own record.
    if (strcmp(oldName, newName) == 0)
        return kLSalesPersonSaved;
    if (list.TestRecordExists(newName))
        return kLSalesPersonNameTaken;
    record.SetPrimaryKey(newName);
    if (record.Flush())
        return kLSalesPersonSaved;
    // Refused: someone took the name meanwhile, or the file could not be moved.
    record.ClearUnsavedChanges();
    // A failed flush does not tell the two causes apart, so the new name is looked up again.
    return list.TestRecordExists(newName) ? kLSalesPersonNameTaken : kLSalesPersonSaveFailed;
}

bool LSalesPersonDelete(LProfile& profile, const char* name) {
    if (!name[0])
        return false;
    // The claim lasts until the function returns and so covers the deletion.
    const LDocumentClaim claim(profile, kLListSalesPerson, name);
    return claim.IsHeld() && SalesPeople(profile).Delete(name);
}

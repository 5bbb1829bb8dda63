#include "app/data/LChangeRefProcess.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LDocumentClaim.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LRecordText.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char kCompoundMark = '*';

// The intents of the renames: what is renamed, the old and the new name.
constexpr const char* kOperationField = "Operation";
constexpr const char* kRenameTaxOperation = "RenameTax";
constexpr const char* kRenameCustomerOperation = "RenameCustomer";
constexpr const char* kRenameSalesPersonOperation = "RenameSalesPerson";
constexpr const char* kOldNameField = "Old";
constexpr const char* kNewNameField = "New";
// The record of the old name is renamed too, and it has been.
constexpr const char* kRenameRecordField = "Record";
constexpr const char* kRecordMovedField = "Moved";
constexpr char kComponentSeparator = '+';

// The lists of a tax rename and whether their documents carry shipping taxes.
struct TaxList {
    const char* pszName;
    bool bShipping;
};
constexpr TaxList kTaxLists[] = {
    {kLListInvoices, true},          {kLListInvoicesDrafts, true},
    {kLListInvoicesRecurring, true}, {kLListQuotes, false},
    {kLListQuotesDrafts, false},     {kLListOrders, false},
    {kLListOrdersDrafts, false},     {kLListOrdersRecurring, false},
    {kLListCreditNotes, false},      {kLListCreditNotesDrafts, false},
};

constexpr const char* kCustomerLists[] = {
    kLListInvoices,          kLListInvoicesDrafts,
    kLListInvoicesRecurring, kLListQuotes,
    kLListQuotesDrafts,      kLListOrders,
    kLListOrdersDrafts,      kLListOrdersRecurring,
    kLListCreditNotes,       kLListCreditNotesDrafts,
    kLListPayments,
};

constexpr const char* kSalesPersonLists[] = {
    kLListInvoices,          kLListInvoicesDrafts,
    kLListInvoicesRecurring, kLListQuotes,
    kLListQuotesDrafts,      kLListOrders,
    kLListOrdersDrafts,      kLListOrdersRecurring,
    kLListCreditNotes,       kLListCreditNotesDrafts,
    kLListCustomers,
};

LFileStoreListBase List(const LProfile& profile, const char* name) {
    return LFileStoreListBase(profile.GetDataStore(), name, kLListKeyField);
}

void CopyName(char* out, const char* name) {
    utf8strlcpy(out, name, kLFixedBufferSize);
}

// The combined name with every component that is the old name replaced; false when none
// is. The result is cut at a whole character.
bool RenameComponents(const char* combined, const char* oldName, const char* newName, char* out) {
    LStringLongTemplate<char> renamed;
    const char* p = combined;
    if (*p == kCompoundMark) {
        renamed.Append(kCompoundMark);
        ++p;
    }
    size_t oldLength = strlen(oldName);
    bool changed = false;
    for (;;) {
        const char* end = strchr(p, kComponentSeparator);
        size_t length = end ? static_cast<size_t>(end - p) : strlen(p);
        if (length == oldLength && memcmp(p, oldName, length) == 0) {
            renamed.Append(newName);
            changed = true;
        } else {
            renamed.Append(p, length);
        }
        if (!end)
            break;
        renamed.Append(kComponentSeparator);
        p = end + 1;
    }
    if (changed)
        LCharsetsCopyCut(out, kLFixedBufferSize, renamed.c_str(), renamed.GetLength());
    return changed;
}

// Renames one tax name field and its combined name field.
void RenameTaxFields(LRecord& document, const char* nameField, const char* name,
                     const char* combinedField, const char* combined, const char* oldName,
                     const char* newName) {
    if (strcmp(name, oldName) == 0)
        document.SetString(nameField, newName);
    char renamed[kLFixedBufferSize];
    if (RenameComponents(combined, oldName, newName, renamed))
        document.SetString(combinedField, renamed);
}

// Writes the intent of a rename; a rename that was cut short is run again from the start by
// LChangeRefFinish, which renames only what still holds the old name.
bool BeginRename(LOperationIntent& intent, const LProfile& profile, const char* operation,
                 const char* oldName, const char* newName) {
    LRecord arguments;
    arguments.SetString(kOperationField, operation);
    arguments.SetString(kOldNameField, oldName);
    arguments.SetString(kNewNameField, newName);
    return intent.Begin(profile, arguments);
}

// Steps 2 and 3 of a tax rename.
LProcessResult RenameTaxes(LProcessInterface& process, ProcessChangeTaxName& job) {
    constexpr size_t kCount = sizeof kTaxLists / sizeof kTaxLists[0];
    for (size_t i = 0; i < kCount; ++i) {
        LFileStoreListBase list = List(*job.pProfile, kTaxLists[i].pszName);
        ChangeTaxNameInList(list, job.szOldName, job.szNewName);
        if (kTaxLists[i].bShipping)
            ChangeShippingTaxNameInList(list, job.szOldName, job.szNewName);
        process.SetProgress(static_cast<double>(i + 1) / kCount);
    }
    return kLProcessDone;
}

// Every record of the list whose field (fieldDefault when it has none) equals oldValue byte
// for byte takes newValue, each read and written under its own lock; a record gone meanwhile
// is left. Every record these lists hold (a customer, a document, a payment) is one a page or
// a sheet may hold open: it is rewritten under its claim and its revision moves, so that what
// was opened before cannot write the old value back. False when a record could not be
// claimed, read or written: the walk does not skip what it cannot see.
bool ChangeFieldOfEach(const LProfile& profile, const char* listName, const char* field,
                       const char* fieldDefault, const char* oldValue, const char* newValue) {
    const LFileStoreListBase list = List(profile, listName);
    std::vector<std::string> keys;
    LFile::FolderIterator listing;
    for (bool more = listing.Open(list.GetListFolder(), "*.dat"); more; more = listing.Next()) {
        char name[kLFixedBufferSize], key[kLFixedBufferSize];
        LFile::_GetFileNameFromPath(name, listing.GetFileName());
        if (LRecordDecodeKey(name, key))
            keys.emplace_back(key);
    }
    bool all = true;
    for (const std::string& key : keys) {
        const LDocumentClaim claim(profile, listName, key.c_str());
        if (!claim.IsHeld()) {
            all = false;
            continue;
        }
        bool left = false;
        const bool written = list.Update(key.c_str(), [&](LRecord& record) {
            char value[kLFixedBufferSize];
            record.GetString(field, fieldDefault, value);
            left = !record.GetFields().GetFirst() || strcmp(value, oldValue) != 0;
            if (left)
                return false;
            record.SetString(field, newValue);
            LDocumentAdvanceRevision(record);
            return true;
        });
        all = (written || left) && all;
    }
    return all;
}

// What renaming one kind of record takes: its operation, its list and the lists that refer
// to it.
using ChangeReferences = bool (*)(const LProfile&, const char*, const char*, const char*);
struct RenameSteps {
    const char* pszOperation;
    const char* pszRecordList;
    const char* const* pLists;
    size_t nLists;
    ChangeReferences change;
};

enum class MoveOutcome { kMoved, kTaken, kGone, kFailed };

// Gives the record of oldKey the key newKey, never over another record; its "Name", where it
// has one, follows. A record already under the new key with none left under the old one was
// moved by an earlier run.
MoveOutcome MoveRecord(const LFileStoreListBase& list, const char* oldKey, const char* newKey) {
    const bool newExists = list.TestRecordExists(newKey);
    LRecord record;
    if (!list.Open(record, oldKey))
        return newExists ? MoveOutcome::kMoved : MoveOutcome::kGone;
    if (newExists)
        return MoveOutcome::kTaken;
    record.SetPrimaryKey(newKey);
    if (record.TestFieldExists("Name"))
        record.SetString("Name", newKey);
    if (record.Flush())
        return MoveOutcome::kMoved;
    record.ClearUnsavedChanges();
    if (!list.TestRecordExists(oldKey))
        return list.TestRecordExists(newKey) ? MoveOutcome::kMoved : MoveOutcome::kFailed;
    return list.TestRecordExists(newKey) ? MoveOutcome::kTaken : MoveOutcome::kFailed;
}

// The steps of a rename under its intent: the record, unless an earlier run moved it, then
// the references. The intent ends when they all succeeded, or when the record could not
// take the new key and so nothing changed; a replay keeps an intent whose move failed, for
// the next one to try again.
LProcessResult RunRename(LProcessInterface& process, const LProfile& profile,
                         LOperationIntent& intent, LRecord& arguments, const RenameSteps& steps,
                         bool replay, bool& recordRenamed, bool& nameTaken) {
    char oldName[kLFixedBufferSize], newName[kLFixedBufferSize];
    arguments.GetString(kOldNameField, "", oldName);
    arguments.GetString(kNewNameField, "", newName);
    if (arguments.GetBool(kRenameRecordField, false)) {
        if (!arguments.GetBool(kRecordMovedField, false)) {
            const MoveOutcome moved =
                MoveRecord(List(profile, steps.pszRecordList), oldName, newName);
            switch (moved) {
            case MoveOutcome::kMoved:
                break;
            case MoveOutcome::kTaken:
            case MoveOutcome::kGone:
                nameTaken = moved == MoveOutcome::kTaken;
                intent.End();
                return kLProcessFailed;
            case MoveOutcome::kFailed:
                if (!replay)
                    intent.End();
                return kLProcessFailed;
            }
            // Should the rewrite fail, a replay still finds the record under its new key.
            arguments.SetBool(kRecordMovedField, true);
            intent.Rewrite(arguments);
        }
        recordRenamed = true;
    }
    bool all = true;
    for (size_t i = 0; i < steps.nLists; ++i) {
        all = steps.change(profile, steps.pLists[i], oldName, newName) && all;
        process.SetProgress(static_cast<double>(i + 1) / steps.nLists);
    }
    if (!all)
        return kLProcessFailed;
    intent.End();
    return kLProcessDone;
}

// Step 1 of a customer or salesperson rename: the checks that refuse it before anything
// changes, then the intent.
LProcessResult BeginAndRunRename(LProcessInterface& process, const LProfile& profile,
                                 const RenameSteps& steps, const char* oldName, const char* newName,
                                 bool renameRecord, bool& recordRenamed, bool& nameTaken) {
    recordRenamed = nameTaken = false;
    if (process.IsToStop())
        return kLProcessStopped;
    renameRecord = renameRecord && newName[0] && strcmp(oldName, newName) != 0;
    if (renameRecord) {
        const LFileStoreListBase list = List(profile, steps.pszRecordList);
        if (!list.TestRecordExists(oldName))
            return kLProcessFailed;
        if (list.TestRecordExists(newName)) {
            nameTaken = true;
            return kLProcessFailed;
        }
    }
    LRecord arguments;
    arguments.SetString(kOperationField, steps.pszOperation);
    arguments.SetString(kOldNameField, oldName);
    arguments.SetString(kNewNameField, newName);
    if (renameRecord)
        arguments.SetBool(kRenameRecordField, true);
    LOperationIntent intent;
    if (!intent.Begin(profile, arguments))
        return kLProcessFailed;
    return RunRename(process, profile, intent, arguments, steps, false, recordRenamed, nameTaken);
}

constexpr RenameSteps kCustomerSteps = {kRenameCustomerOperation, kLListCustomers, kCustomerLists,
                                        sizeof kCustomerLists / sizeof kCustomerLists[0],
                                        &LCustomerChangeRefT};
constexpr RenameSteps kSalesPersonSteps = {
    kRenameSalesPersonOperation, kLListSalesPerson, kSalesPersonLists,
    sizeof kSalesPersonLists / sizeof kSalesPersonLists[0], &LSalesPersonChangeRefT};

} // namespace

ProcessChangeTaxName::ProcessChangeTaxName(LProfile& profile, const char* oldName,
                                           const char* newName)
    : pProfile(&profile) {
    CopyName(szOldName, oldName);
    CopyName(szNewName, newName);
}

LCustomerChangeRefProcess::LCustomerChangeRefProcess(LProfile& profile, const char* oldKey,
                                                     const char* newKey, bool renameRecord)
    : pProfile(&profile), bRenameRecord(renameRecord) {
    CopyName(szOldKey, oldKey);
    CopyName(szNewKey, newKey);
}

LCustomerRename::LCustomerRename(LProfile& profile, const char* oldKey, const char* newKey)
    : LCustomerChangeRefProcess(
          profile, oldKey, newKey,
          LFileStoreListBase(profile.GetDataStore(), kLListCustomers, kLListKeyField)
              .TestRecordExists(oldKey)) {}

const char* LCustomerRename::FailureText() const {
    if (bBusy)
        return kLBusinessBusyText;
    return bNameTaken ? kLCustomerRenameTaken
                      : (bRecordRenamed ? kLCustomerRenameUnfinished : kLCustomerRenameFailed);
}

LSalesPersonChangeRefProcess::LSalesPersonChangeRefProcess(LProfile& profile, const char* oldName,
                                                           const char* newName, bool renameRecord)
    : pProfile(&profile), bRenameRecord(renameRecord) {
    CopyName(szOldName, oldName);
    CopyName(szNewName, newName);
}

void ChangeTaxNameInList(const LFileStoreListBase& list, const char* oldName, const char* newName) {
    LForEachRecord<LQVItemCollectionRecord>(list, [&](LQVItemCollectionRecord& document) {
        int count = document.GetItemCount();
        for (int i = 0; i < count; ++i) {
            char name[kLFixedBufferSize], combined[kLFixedBufferSize];
            document.GetItemTaxName(i, name);
            document.GetItemCombinedTaxName(i, combined);
            RenameTaxFields(document, LQVItemField(i, "TaxName"), name,
                            LQVItemField(i, "CombinedTaxName"), combined, oldName, newName);
        }
        return true;
    });
}

void ChangeShippingTaxNameInList(const LFileStoreListBase& list, const char* oldName,
                                 const char* newName) {
    LForEachRecord<LQVItemCollectionRecord>(list, [&](LQVItemCollectionRecord& document) {
        char name[kLFixedBufferSize], combined[kLFixedBufferSize];
        document.GetShippingTaxName(name);
        document.GetShippingCombinedTaxName(combined);
        RenameTaxFields(document, "ShippingTaxName", name, "ShippingCombinedTaxName", combined,
                        oldName, newName);
        return true;
    });
}

bool LCustomerChangeRefT(const LProfile& profile, const char* list, const char* oldKey,
                         const char* newKey) {
    return ChangeFieldOfEach(profile, list, "Customer", "", oldKey, newKey);
}

bool LSalesPersonChangeRefT(const LProfile& profile, const char* list, const char* oldName,
                            const char* newName) {
    return ChangeFieldOfEach(profile, list, "SalesPerson", "", oldName, newName);
}

bool LCustomerChangeFieldOfEach(const LProfile& profile, const char* field,
                                const char* fieldDefault, const char* oldValue,
                                const char* newValue) {
    return ChangeFieldOfEach(profile, kLListCustomers, field, fieldDefault, oldValue, newValue);
}

LProcessResult Process(LProcessInterface& process, ProcessChangeTaxName& job) {
    // A tax has a name: an empty one would match every line without tax.
    if (process.IsToStop())
        return kLProcessStopped;
    if (!job.szOldName[0])
        return kLProcessDone;
    LOperationIntent intent;
    if (!BeginRename(intent, *job.pProfile, kRenameTaxOperation, job.szOldName, job.szNewName))
        return kLProcessFailed;
    LProcessResult result = RenameTaxes(process, job);
    intent.End();
    return result;
}

LProcessResult Process(LProcessInterface& process, LCustomerChangeRefProcess& job) {
    // The customer under both keys, as every change of it claims it: a payment or a deletion
    // waits for the rename, or the rename for it, and the later one finds what the first did.
    LClaimSet claims(*job.pProfile);
    claims.AddCustomer(job.szOldKey);
    claims.AddCustomer(job.szNewKey);
    job.bBusy = !claims.Claim();
    if (job.bBusy)
        return kLProcessFailed;
    return BeginAndRunRename(process, *job.pProfile, kCustomerSteps, job.szOldKey, job.szNewKey,
                             job.bRenameRecord, job.bRecordRenamed, job.bNameTaken);
}

LProcessResult Process(LProcessInterface& process, LSalesPersonChangeRefProcess& job) {
    return BeginAndRunRename(process, *job.pProfile, kSalesPersonSteps, job.szOldName,
                             job.szNewName, job.bRenameRecord, job.bRecordRenamed, job.bNameTaken);
}

bool LChangeRefFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments) {
    char operation[kLFixedBufferSize], oldName[kLFixedBufferSize], newName[kLFixedBufferSize];
    arguments.GetString(kOperationField, "", operation);
    arguments.GetString(kOldNameField, "", oldName);
    arguments.GetString(kNewNameField, "", newName);
    LProcessInterfaceVoid quiet;
    if (strcmp(operation, kRenameTaxOperation) == 0) {
        ProcessChangeTaxName job(profile, oldName, newName);
        RenameTaxes(quiet, job);
        intent.End();
        return true;
    }
    const RenameSteps* steps = nullptr;
    if (strcmp(operation, kRenameCustomerOperation) == 0)
        steps = &kCustomerSteps;
    else if (strcmp(operation, kRenameSalesPersonOperation) == 0)
        steps = &kSalesPersonSteps;
    else
        return false;
    LRecord state;
    state.CopyRecord(arguments);
    bool recordRenamed = false, nameTaken = false;
    RunRename(quiet, profile, intent, state, *steps, true, recordRenamed, nameTaken);
    return true;
}

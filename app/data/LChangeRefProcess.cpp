#include "app/data/LChangeRefProcess.h"

#include "app/data/LOperationJournal.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LRecordWalk.h"
#include "llib/gen/LCharsets.h"

#include <cstring>

namespace {

constexpr char kCompoundMark = '*';

// The intents of the renames: what is renamed, the old and the new name.
constexpr const char* kOperationField = "Operation";
constexpr const char* kRenameTaxOperation = "RenameTax";
constexpr const char* kRenameCustomerOperation = "RenameCustomer";
constexpr const char* kRenameSalesPersonOperation = "RenameSalesPerson";
constexpr const char* kOldNameField = "Old";
constexpr const char* kNewNameField = "New";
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

template <class Job, size_t N, class Rename>
LProcessResult RunOverLists(LProcessInterface& process, const Job& job,
                            const char* const (&lists)[N], Rename rename) {
    if (process.IsToStop())
        return kLProcessStopped;
    for (size_t i = 0; i < N; ++i) {
        rename(List(*job.pProfile, lists[i]));
        process.SetProgress(static_cast<double>(i + 1) / N);
    }
    return kLProcessDone;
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

} // namespace

ProcessChangeTaxName::ProcessChangeTaxName(LProfile& profile, const char* oldName,
                                           const char* newName)
    : pProfile(&profile) {
    CopyName(szOldName, oldName);
    CopyName(szNewName, newName);
}

LCustomerChangeRefProcess::LCustomerChangeRefProcess(LProfile& profile, const char* oldKey,
                                                     const char* newKey)
    : pProfile(&profile) {
    CopyName(szOldKey, oldKey);
    CopyName(szNewKey, newKey);
}

LSalesPersonChangeRefProcess::LSalesPersonChangeRefProcess(LProfile& profile, const char* oldName,
                                                           const char* newName)
    : pProfile(&profile) {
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

void LCustomerChangeRefT(const LFileStoreListBase& list, const char* oldKey, const char* newKey) {
    LChangeFieldOfEach(list, "Customer", oldKey, newKey);
}

void LSalesPersonChangeRefT(const LFileStoreListBase& list, const char* oldName,
                            const char* newName) {
    LChangeFieldOfEach(list, "SalesPerson", oldName, newName);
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
    LOperationIntent intent;
    if (!BeginRename(intent, *job.pProfile, kRenameCustomerOperation, job.szOldKey, job.szNewKey))
        return kLProcessFailed;
    LProcessResult result =
        RunOverLists(process, job, kCustomerLists, [&job](const LFileStoreListBase& list) {
            LCustomerChangeRefT(list, job.szOldKey, job.szNewKey);
        });
    intent.End();
    return result;
}

LProcessResult Process(LProcessInterface& process, LSalesPersonChangeRefProcess& job) {
    LOperationIntent intent;
    if (!BeginRename(intent, *job.pProfile, kRenameSalesPersonOperation, job.szOldName,
                     job.szNewName))
        return kLProcessFailed;
    LProcessResult result =
        RunOverLists(process, job, kSalesPersonLists, [&job](const LFileStoreListBase& list) {
            LSalesPersonChangeRefT(list, job.szOldName, job.szNewName);
        });
    intent.End();
    return result;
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
    } else if (strcmp(operation, kRenameCustomerOperation) == 0) {
        LCustomerChangeRefProcess job(profile, oldName, newName);
        RunOverLists(quiet, job, kCustomerLists, [&job](const LFileStoreListBase& list) {
            LCustomerChangeRefT(list, job.szOldKey, job.szNewKey);
        });
    } else if (strcmp(operation, kRenameSalesPersonOperation) == 0) {
        LSalesPersonChangeRefProcess job(profile, oldName, newName);
        RunOverLists(quiet, job, kSalesPersonLists, [&job](const LFileStoreListBase& list) {
            LSalesPersonChangeRefT(list, job.szOldName, job.szNewName);
        });
    } else {
        return false;
    }
    intent.End();
    return true;
}

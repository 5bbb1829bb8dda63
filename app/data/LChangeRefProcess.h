#pragma once
// Renames of what records refer to by name: a tax, a customer (its key) or a salesperson.
// Each job rewrites every list that holds such a reference, record by record; it runs
// under a progress window on the desktop or without one on a web request. Deleting a tax
// is renaming it to "なし", deleting a salesperson renaming it to the empty name.
//
// A job that has started runs to its end, so that a business never refers to one thing by
// two names: a stop request is honoured only before the first record, and a job cut short
// by a crash is run again by the next LQVFinishInterruptedOperations.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

class LFileStoreListBase;
class LOperationIntent;
class LProfile;
class LRecord;

struct ProcessChangeTaxName {
    ProcessChangeTaxName(LProfile& profile, const char* oldName, const char* newName);

    LProfile* pProfile;
    char szOldName[kLFixedBufferSize];
    char szNewName[kLFixedBufferSize];
};

struct LCustomerChangeRefProcess {
    LCustomerChangeRefProcess(LProfile& profile, const char* oldKey, const char* newKey);

    LProfile* pProfile;
    char szOldKey[kLFixedBufferSize];
    char szNewKey[kLFixedBufferSize];
};

struct LSalesPersonChangeRefProcess {
    LSalesPersonChangeRefProcess(LProfile& profile, const char* oldName, const char* newName);

    LProfile* pProfile;
    char szOldName[kLFixedBufferSize];
    char szNewName[kLFixedBufferSize];
};

// The line taxes of every document list, recurring templates included, and the shipping
// taxes of the invoice lists. Only whole names are renamed: a line's tax name equal to the
// old name, and the components of a combined name ("A+B", "*A+B") equal to it. An empty old
// name renames nothing.
LProcessResult Process(LProcessInterface& process, ProcessChangeTaxName& job);
// "Customer" of every document list, recurring templates included, and of "Payments",
// where it equals the old key byte for byte. The caller renames the customer record first.
LProcessResult Process(LProcessInterface& process, LCustomerChangeRefProcess& job);
// "SalesPerson" of every document list, recurring templates included, and of "Customers".
LProcessResult Process(LProcessInterface& process, LSalesPersonChangeRefProcess& job);

// Runs again from the start a rename whose writer died (an intent of LOperationJournal.h)
// and ends it; false when the intent is no rename.
bool LChangeRefFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);

// One list of each job. A combined name longer than 259 bytes after the rename is cut at a
// whole character, as every tax name is held.
void ChangeTaxNameInList(const LFileStoreListBase& list, const char* oldName, const char* newName);
void ChangeShippingTaxNameInList(const LFileStoreListBase& list, const char* oldName,
                                 const char* newName);
void LCustomerChangeRefT(const LFileStoreListBase& list, const char* oldKey, const char* newKey);
void LSalesPersonChangeRefT(const LFileStoreListBase& list, const char* oldName,
                            const char* newName);

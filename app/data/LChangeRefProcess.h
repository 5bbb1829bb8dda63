#pragma once
// Renames of what records refer to by name: a tax, a customer (its key) or a salesperson.
// Each job rewrites every list that holds such a reference, record by record; it runs
// under a progress window on the desktop or without one on a web request. Deleting a tax
// is renaming it to "なし", deleting a salesperson renaming it to the empty name.
//
// A job that has started runs to its end, so that a business never refers to one thing by
// two names: a stop request is honoured only before the first record, and a job cut short
// by a crash or a failed write is finished by the next LQVFinishInterruptedOperations (the
// next operation, or the next opening of the business).
//
// A customer or salesperson job made with renameRecord is the whole rename as one journaled
// operation: its intent is written first, then the record takes the new key (never over
// another record), then the references are rewritten; the intent ends only when every step
// succeeded, and a replay moves the record at most once.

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
    LCustomerChangeRefProcess(LProfile& profile, const char* oldKey, const char* newKey,
                              bool renameRecord = false);

    LProfile* pProfile;
    char szOldKey[kLFixedBufferSize];
    char szNewKey[kLFixedBufferSize];
    bool bRenameRecord;
    // After the job: whether the record holds the new key, and whether the new key was
    // refused because another record holds it (nothing changed then).
    bool bRecordRenamed = false;
    bool bNameTaken = false;
    // The customer's claims were not had in time (nothing changed then).
    bool bBusy = false;
};

// The rename of a customer as every place that renames one runs it (the customer sheet, the
// editors, the browser's customer dialog): the record, when there is one, takes the new key
// (refused when another record holds it byte for byte), then every reference. The desktop
// runs it under a progress window, the browser on the request.
struct LCustomerRename : LCustomerChangeRefProcess {
    LCustomerRename(LProfile& profile, const char* oldKey, const char* newKey);
    // After a run that did not end kLProcessDone: what to tell the user (the name taken, the
    // rename finished later, or nothing changed).
    const char* FailureText() const;
};

struct LSalesPersonChangeRefProcess {
    LSalesPersonChangeRefProcess(LProfile& profile, const char* oldName, const char* newName,
                                 bool renameRecord = false);

    LProfile* pProfile;
    char szOldName[kLFixedBufferSize];
    char szNewName[kLFixedBufferSize];
    bool bRenameRecord;
    bool bRecordRenamed = false;
    bool bNameTaken = false;
};

// The line taxes of every document list, recurring templates included, and the shipping
// taxes of the invoice lists. Only whole names are renamed: a line's tax name equal to the
// old name, and the components of a combined name ("A+B", "*A+B") equal to it. An empty old
// name renames nothing.
LProcessResult Process(LProcessInterface& process, ProcessChangeTaxName& job);
// "Customer" of every document list, recurring templates included, and of "Payments",
// where it equals the old key byte for byte; with bRenameRecord the customer record is
// renamed first, else the caller has renamed it. kLProcessFailed when a step failed: a
// refused new key (bNameTaken) or a record gone changes nothing, a failure after the record
// moved leaves the intent for the next operation to finish.
LProcessResult Process(LProcessInterface& process, LCustomerChangeRefProcess& job);
// "SalesPerson" of every document list, recurring templates included, and of "Customers",
// the same way. An empty new name (a deletion) renames no record.
LProcessResult Process(LProcessInterface& process, LSalesPersonChangeRefProcess& job);

// Runs again a rename whose writer died (an intent of LOperationJournal.h): the record's
// move unless it was done, then the references; ends it when every step succeeded. False
// when the intent is no rename.
bool LChangeRefFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);

// One list of each job. A combined name longer than 259 bytes after the rename is cut at a
// whole character, as every tax name is held.
void ChangeTaxNameInList(const LFileStoreListBase& list, const char* oldName, const char* newName);
void ChangeShippingTaxNameInList(const LFileStoreListBase& list, const char* oldName,
                                 const char* newName);
// False when a record that names the old value could not be rewritten.
bool LCustomerChangeRefT(const LProfile& profile, const char* list, const char* oldKey,
                         const char* newKey);
bool LSalesPersonChangeRefT(const LProfile& profile, const char* list, const char* oldName,
                            const char* newName);
// Every customer whose field (fieldDefault when it has none) equals oldValue byte for byte
// takes newValue under the customer's claim, its revision moved: a customer page or sheet
// opened before is then refused as stale rather than writing the old value back. False when
// a customer could not be claimed or rewritten.
bool LCustomerChangeFieldOfEach(const LProfile& profile, const char* field,
                                const char* fieldDefault, const char* oldValue,
                                const char* newValue);

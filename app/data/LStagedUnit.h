#pragma once
// One unit of work that changes a business whole or not at all (an import run, one imported
// document, one copy from another business). The unit works on a staged view of the
// business (LFileStore.h): its reads see the business with its own changes, its writes go
// only to a private staging folder beside the business, so that a stop, a failure or a
// crash leaves the business as it was. Commit then puts the changes in as one operation:
// every touched record is locked in one order and checked against what the unit found; a
// record another writer changed meanwhile, or a new key taken meanwhile, refuses the whole
// commit. New drafts take the next free draft key instead, and the counters of the option
// records advance from their current values. The changes go in under an operation intent,
// so that a crash during the commit is completed when the business is next opened.

#include "app/data/LProfile.h"
#include "llib/gen/LPtr.h"

#include <string>

class LOperationIntent;
class LProcessInterface;

enum LStagedCommitResult : int {
    kLStagedCommitted,
    kLStagedConflict, // another writer changed a record of the unit: nothing was written
    kLStagedFailed,   // a lock or a file could not be had: nothing was written
};

// What the user is told when another writer refused the commit.
inline constexpr const char* kLStagedConflictText =
    "インポート中に他のユーザーがデータを変更したため、インポートを中止しました。"
    "もう一度実行してください。";

class LStagedUnit {
public:
    // Makes the staging folder of a unit on business; IsOpen tells whether it could.
    explicit LStagedUnit(LProfile& business);
    // Discards what was not committed.
    ~LStagedUnit();
    LStagedUnit(const LStagedUnit&) = delete;
    LStagedUnit& operator=(const LStagedUnit&) = delete;

    bool IsOpen() const { return m_pStaged.Get() != nullptr; }
    // The staged view: the data model's functions run on it unchanged.
    LProfile& GetProfile() { return *m_pStaged; }
    const char* GetStagingFolder() const { return m_szStaging; }

    // Puts the unit's changes into the business; the unit is closed afterwards, whatever
    // the result. Open files stay few whatever the number of records.
    LStagedCommitResult Commit();
    // The same, telling process how far it went (SetProgress, 0 to 1).
    LStagedCommitResult Commit(LProcessInterface& process);
    // Drops the unit's changes and its staging folder.
    void Discard();
    // The system's error (errno) that made the unit or its last commit fail; 0 when there was
    // none (a conflict, or a failure the system did not explain).
    int GetError() const { return m_iError; }

private:
    LStagedCommitResult CommitWith(LProcessInterface* process);
    // Discards the unit after a failed commit, keeping and logging the system's error.
    LStagedCommitResult Fail(LStagedCommitResult result, int error);
    void ReleaseLock();

    LProfile& m_business;
    LPtr<LProfile> m_pStaged;
    char m_szStaging[kLFixedBufferSize] = {};
    int m_iLockDescriptor = -1;
    int m_iError = 0;
};

// Completes the commit of a unit whose writer died (the intent's "Operation" is the
// unit's); false for an intent of another operation.
bool LStagedUnitFinish(LProfile& profile, LOperationIntent& intent, const LRecord& arguments);

// Deletes the staging folders beside the business that no living unit holds: those of
// units that died before their commit. Nothing while an interrupted operation is pending.
// True when no intent is pending and no staging folder of the business is left (of a
// living unit or not).
bool LStagedUnitRemoveAbandoned(LProfile& profile);
// The folder the business's staging folders are made in; empty for a folder without a
// parent.
std::string LStagedUnitStagingParent(const LProfile& profile);

#pragma once
// Intents of the operations that change several records (recording a document moves the
// customer's balance and removes the draft): an operation writes its intent, a small file
// in the business's ".Intents" folder, before its first change and removes it after its
// last, and holds the intent's lock while it runs. An intent whose writer died (its lock is
// free) is finished by the next operation on the business, so that no operation stays half
// done after a crash. Finishing runs the operation's steps again: each step either shows on
// disk that it was done, or is a change that runs at most once (UpdateOnce), which marks
// the record it changed with the operation's id until the operation ends.

#include "llib/gen/LFileStore.h"
#include "llib/gen/LList.h"
#include "llib/gen/LRecord.h"

#include <string>
#include <type_traits>

class LBusinessStore;

// The field that holds the marks of the operations that changed a record and have not
// ended yet: their ids joined by ",".
inline constexpr const char* kLOperationMarksField = "PendingOperations";

class LOperationIntent {
public:
    LOperationIntent() = default;
    // Drops the lock; an intent that did not end stays, for the next operation to finish.
    ~LOperationIntent();
    LOperationIntent(const LOperationIntent&) = delete;
    LOperationIntent& operator=(const LOperationIntent&) = delete;

    // Writes the intent with the fields of arguments and holds it; false when it could not
    // be written, and then the operation must not start.
    bool Begin(const LBusinessStore& business, const LRecord& arguments);
    // Replaces the fields of the intent; false when they could not be written.
    bool Rewrite(const LRecord& arguments);
    // Takes over the intent of that id when its writer is gone, with its fields into
    // arguments; false when its writer still holds it or it ended meanwhile.
    bool Adopt(const LBusinessStore& business, const char* id, LRecord& arguments);
    // Removes the intent, then the marks the operation left in the records it changed.
    void End();

    const char* GetId() const { return m_szId; }

    // A record that this operation creates carries its mark from the start, so that a second
    // run knows the record as its own: Mark puts it in a record not yet written, HoldsMark
    // answers whether a record has it, and Remember has End take it away.
    void Mark(LRecord& record) const { record.SetString(kLOperationMarksField, m_szId); }
    bool HoldsMark(const LRecord& record) const;
    // Takes the operation's mark out of a record being rewritten (a change put back), so
    // that a second run makes the change again.
    void Unmark(LRecord& record) const;
    void Remember(const LFileStoreListBase& list, const char* key) { RememberMarked(list, key); }

    // Read-modify-write of a record (LFileStoreListBase::Update) that runs at most once for
    // this operation, however often the operation is run again: the record keeps the
    // operation's mark. modify answers false to write nothing. Answers true when the change
    // is in the file (now or by an earlier run).
    template <class Modify>
    bool UpdateOnce(const LFileStoreListBase& list, const char* key, Modify&& modify) {
        using Function = std::remove_reference_t<Modify>;
        return UpdateOnceWith(list, key, &CallModify<Function>,
                              const_cast<void*>(static_cast<const void*>(&modify)));
    }

private:
    using ModifyFunction = bool (*)(LRecord&, void*);
    template <class Modify>
    static bool CallModify(LRecord& record, void* context) {
        return (*static_cast<Modify*>(context))(record);
    }
    bool UpdateOnceWith(const LFileStoreListBase& list, const char* key, ModifyFunction modify,
                        void* context);
    bool MakeFolder(const LBusinessStore& business);
    bool MakeIntentPath(char* out, const char* id) const;
    bool WriteLocked(const LRecord& arguments, int& descriptor);
    void Release();
    void RememberMarked(const LFileStoreListBase& list, const char* key);

    // The records marked by this process, for End; a mark that a crash leaves is removed by
    // the next operation that changes the record.
    struct Marked {
        Marked* pNext = nullptr;
        char szStoreFolder[kLFixedBufferSize];
        char szListName[kLFixedBufferSize];
        char szKey[kLFixedBufferSize];
    };
    LList<Marked> m_marked;

    int m_descriptor = -1;
    char m_szFolder[kLFixedBufferSize] = {};
    char m_szId[40] = {};
};

// The lock between the allocations of a business and the repair of interrupted ones. A
// repair brings invoice amounts to the sums of the stored allocations, so it must not run
// while a live allocation of another process has saved one side of a move and not yet the
// other. Live allocations hold the lock shared (they do not wait for each other), a repair
// exclusively. A thread that holds it already, in either mode, does not take it again.
class LAllocationLock {
public:
    enum Mode { kLive, kRepair };
    // A live allocation waits as long as a repair runs; a repair waits for the live ones
    // up to the usual lock time-out.
    LAllocationLock(const LBusinessStore& business, Mode mode);
    ~LAllocationLock();
    LAllocationLock(const LAllocationLock&) = delete;
    LAllocationLock& operator=(const LAllocationLock&) = delete;

    // Whether this thread holds the lock; a repair that does not must not run.
    bool IsHeld() const { return m_bHeld; }

private:
    int m_descriptor = -1;
    bool m_bHeld = false;
};

// The ids of the intents in the business's folder, whether their writers live or not.
// visit (id) answers false to stop.
template <class Visit>
void LOperationJournalForEachIntent(const LBusinessStore& business, Visit&& visit);

// Whether an intent of the business was left by a writer that is gone (no writer holds
// it): what LQVFinishInterruptedOperations has to finish. The intents of operations that
// run now are not, so that operations side by side do not stop to repair each other.
bool LOperationJournalHasLeftIntent(const LBusinessStore& business);

// The folder the business's intents are written in (it may not exist yet).
std::string LOperationJournalIntentsFolder(const LBusinessStore& business);

// Non-template core of the walk.
void LOperationJournalListIntents(const LBusinessStore& business,
                                  bool (*visit)(const char* id, void* context), void* context);

template <class Visit>
void LOperationJournalForEachIntent(const LBusinessStore& business, Visit&& visit) {
    using Function = std::remove_reference_t<Visit>;
    LOperationJournalListIntents(
        business,
        [](const char* id, void* context) { return (*static_cast<Function*>(context))(id); },
        const_cast<void*>(static_cast<const void*>(&visit)));
}

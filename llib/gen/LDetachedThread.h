#pragma once
// Detached threads (one per connection) delete themselves when their body returns and
// are listed by an owner that can stop them all.
//
// Who deletes a detached thread is decided by who takes it off the owner's list, under
// the owner's mutex: the thread itself when its body returns while it is listed, else
// the one that unlisted it (StopThreadsNow, Destruct). The thread sets its finished
// signal only after that decision, so an unlisted thread is not deleted before it is
// done with its owner, and it deletes itself only after setting finished, so its
// destructor never waits for itself. StartDetached lists a thread only once the thread
// exists, so every listed thread will set its finished signal. The owner counts the
// threads busy deleting themselves, so that StopThreadsNow (and the owner's destructor)
// return only when no thread of the owner is left.

#include "llib/gen/LLockObject.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"

#include <cstddef>

class LDetachedThreadsOwner;

// Always allocated with new; concrete classes give it a virtual destructor of their own
// that stops the thread (StopThreadNow) before their members go.
class LDetachedThread : public LThread {
public:
    using LThread::LThread;

    // Lists the thread at the head of the owner's list and starts it; returns once the
    // body has started (or a stop was requested). Answers 0, or the error of the thread
    // creation: then the thread is not listed and stays the caller's to delete.
    int StartDetached(LDetachedThreadsOwner& owner, int priority);

    LDetachedThread* pNext = nullptr;

private:
    static void* _ThreadCallback(void* thread);

    LDetachedThreadsOwner* m_pOwner = nullptr;

    friend class LDetachedThreadsOwner;
};

class LDetachedThreadsOwner {
public:
    LDetachedThreadsOwner() = default;
    // Stops and deletes the threads still listed.
    ~LDetachedThreadsOwner();
    LDetachedThreadsOwner(const LDetachedThreadsOwner&) = delete;
    LDetachedThreadsOwner& operator=(const LDetachedThreadsOwner&) = delete;

    // Takes the thread off the list; deletes it when it was listed.
    void Destruct(LDetachedThread* thread);
    // Sets the stop signal of every listed thread; does not wait.
    void StopThreadsSoon();
    // Stops every listed thread, waits until it has finished and deletes it, and waits
    // for the threads that are deleting themselves. Not to be called from a listed
    // thread.
    void StopThreadsNow();
    size_t GetCount();

private:
    friend class LDetachedThread;

    // The caller holds m_lock.
    void AddHead(LDetachedThread* thread);
    // The caller holds m_lock. True when the thread was listed: then the caller deletes
    // it.
    bool Unlink(LDetachedThread* thread);
    // The caller holds m_lock.
    LDetachedThread* TakeFirst();

    // Unlinks the thread and, when it was listed, counts it as deleting itself.
    bool UnlinkForSelfDeletion(LDetachedThread* thread);
    void EndSelfDeletion();

    LDetachedThread* m_pFirst = nullptr;
    LLockObject m_lock;
    int m_selfDeletions = 0;
    LSignalObject m_selfDeletionEnded;
};

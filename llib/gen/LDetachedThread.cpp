#include "llib/gen/LDetachedThread.h"

int LDetachedThread::StartDetached(LDetachedThreadsOwner& owner, int priority) {
    // The owner's mutex is held until the thread has started, so that neither the
    // thread nor StopThreadsNow can delete it while this call still uses it.
    LLockObjectGuard ownerGuard(owner.m_lock);
    LLockObjectGuard guard(m_lock);
    m_pOwner = &owner;
    const int error = CreateThread(priority, _ThreadCallback);
    if (error != 0)
        return error;
    owner.AddHead(this);

    if (ProcessWaitSignalForever(m_started) == kLProcessDone)
        SetPriority(priority);
    return 0;
}

void* LDetachedThread::_ThreadCallback(void* thread) {
    LDetachedThread* self = static_cast<LDetachedThread*>(thread);
    self->ThreadCallback();

    LDetachedThreadsOwner* owner = self->m_pOwner;
    const bool isOwnToDelete = owner->UnlinkForSelfDeletion(self);
    self->m_finished.Set();
    if (isOwnToDelete) {
        delete self;
        owner->EndSelfDeletion();
    }
    return nullptr;
}

LDetachedThreadsOwner::~LDetachedThreadsOwner() {
    StopThreadsNow();
}

void LDetachedThreadsOwner::Destruct(LDetachedThread* thread) {
    bool wasListed;
    {
        LLockObjectGuard guard(m_lock);
        wasListed = Unlink(thread);
    }
    if (wasListed)
        delete thread;
}

void LDetachedThreadsOwner::StopThreadsSoon() {
    LLockObjectGuard guard(m_lock);
    for (LDetachedThread* thread = m_pFirst; thread; thread = thread->pNext)
        thread->StopThreadSoon();
}

void LDetachedThreadsOwner::StopThreadsNow() {
    StopThreadsSoon();
    for (;;) {
        LDetachedThread* thread;
        bool isSelfDeletionRunning;
        {
            LLockObjectGuard guard(m_lock);
            thread = TakeFirst();
            isSelfDeletionRunning = m_selfDeletions > 0;
            if (isSelfDeletionRunning)
                m_selfDeletionEnded.Reset();
        }
        if (thread) {
            thread->StopThreadSoon();
            // Listed threads exist, so each sets its finished signal, started or not yet.
            thread->m_finished.WaitSignal(kLWaitForever);
            delete thread;
        } else if (isSelfDeletionRunning) {
            m_selfDeletionEnded.WaitSignal(kLWaitForever);
        } else {
            return;
        }
    }
}

size_t LDetachedThreadsOwner::GetCount() {
    LLockObjectGuard guard(m_lock);
    size_t count = 0;
    for (LDetachedThread* thread = m_pFirst; thread; thread = thread->pNext)
        ++count;
    return count;
}

void LDetachedThreadsOwner::AddHead(LDetachedThread* thread) {
    thread->pNext = m_pFirst;
    m_pFirst = thread;
}

bool LDetachedThreadsOwner::Unlink(LDetachedThread* thread) {
    for (LDetachedThread** link = &m_pFirst; *link; link = &(*link)->pNext) {
        if (*link == thread) {
            *link = thread->pNext;
            thread->pNext = nullptr;
            return true;
        }
    }
    return false;
}

bool LDetachedThreadsOwner::UnlinkForSelfDeletion(LDetachedThread* thread) {
    LLockObjectGuard guard(m_lock);
    if (!Unlink(thread))
        return false;
    ++m_selfDeletions;
    return true;
}

void LDetachedThreadsOwner::EndSelfDeletion() {
    // The signal is set under the mutex, so that StopThreadsNow cannot see the count
    // drop and let the owner go before this thread is done with it.
    LLockObjectGuard guard(m_lock);
    --m_selfDeletions;
    m_selfDeletionEnded.Set();
}

LDetachedThread* LDetachedThreadsOwner::TakeFirst() {
    LDetachedThread* thread = m_pFirst;
    if (thread) {
        m_pFirst = thread->pNext;
        thread->pNext = nullptr;
    }
    return thread;
}

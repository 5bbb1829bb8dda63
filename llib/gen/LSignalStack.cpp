#include "llib/gen/LSignalStack.h"

#include <csignal>
#include <sys/mman.h>

LSignalStack::LSignalStack() {
    void* stack = mmap(nullptr, kLSignalStackSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED)
        return;
    m_pStack = stack;
    stack_t previous{};
    stack_t ours{};
    ours.ss_sp = stack;
    ours.ss_size = kLSignalStackSize;
    if (sigaltstack(&ours, &previous) != 0)
        return;
    m_bInstalled = true;
    m_pPrevious = previous.ss_sp;
    m_previousSize = previous.ss_size;
    m_previousFlags = previous.ss_flags & SS_DISABLE;
}

LSignalStack::~LSignalStack() {
    if (m_bInstalled) {
        stack_t previous{};
        previous.ss_sp = m_pPrevious;
        previous.ss_size = m_previousSize;
        previous.ss_flags = m_previousFlags;
        if (sigaltstack(&previous, nullptr) != 0) {
            // Still the thread's: a stack in use is never unmapped.
            return;
        }
    }
    if (m_pStack)
        munmap(m_pStack, kLSignalStackSize);
}

namespace {

// Never destroyed: a crash may come at any time until the process is gone.
LSignalStack* gpMainThreadStack = nullptr;

} // namespace

void LSignalStackInstallForMainThread() {
    if (!gpMainThreadStack)
        gpMainThreadStack = new LSignalStack;
}

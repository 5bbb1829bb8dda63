/*
 * Hands error lines from their callers to one registered engine, held in an atomic pointer.
 * LEmailErrorsError loads that pointer, tests the stop state and the user setting, then lets
 * QueueError append the line and start the thread. The thread's side, TakePendingText and
 * SetNextAllowedTime, shares the text and the time with QueueError under the engine's mutex.
 */
#include "llib/gen/LEmailErrors.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LUserSettings.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<LEmailErrorsEngineBase*> gpEmailErrorsEngine{nullptr};

bool AreErrorEmailsOn() {
    char on[kLFixedBufferSize];
    LUserSettingGetString("EmailErrors", "On", "", on);
    return on[0] && on[0] != '0';
}

} // namespace

LEmailErrorsEngineBase::~LEmailErrorsEngineBase() {
    LEmailErrorsEngineBase* self = this;
    // The exchange happens only while this engine is the registered one, so destroying another
    // engine leaves the registration alone.
    gpEmailErrorsEngine.compare_exchange_strong(self, nullptr);
}

void LEmailErrorsEngineBase::QueueError(const char* text) {
    LLockObjectGuard guard(m_mutex);
    if (LClockGetTime() < m_nextAllowedTime)
        return;
    m_strPendingText.tsprintfappend("%s\r\n", text);
    Start(kLThreadPriorityService);
}

void LEmailErrorsEngineBase::TakePendingText(LStringLongTemplate<char>& out) {
    LLockObjectGuard guard(m_mutex);
    out = std::move(m_strPendingText);
    m_strPendingText.Free();
}

void LEmailErrorsEngineBase::SetNextAllowedTime(time_t t) {
    LLockObjectGuard guard(m_mutex);
    m_nextAllowedTime = t;
}

void LEmailErrorsSetEngine(LEmailErrorsEngineBase* engine) {
    gpEmailErrorsEngine.store(engine, std::memory_order_release);
}

void LEmailErrorsError(const char* text) {
    LEmailErrorsEngineBase* engine = gpEmailErrorsEngine.load(std::memory_order_acquire);
    // Not while the thread is being stopped.
    if (!engine || engine->IsToStop())
        return;
    // Only when the user wants error e-mails.
    if (!AreErrorEmailsOn())
        return;
    // Into the pending text.
    engine->QueueError(text);
}

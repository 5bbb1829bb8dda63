/*
 * Carries notifications from worker threads to the main loop without keeping the receiving object
 * alive. Each receiver shares a small block holding a pointer back to itself; a queued delivery
 * captures that block and reads the pointer only when it runs. Destruction sets the pointer to
 * null, which turns whatever is still queued into a no-op. LProcessThreadInterface builds on this,
 * packing each report into bytes after passing it to its parent.
 */
#include "llib/gen/LQueuedNotify.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LMainLoop.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The part of a handler that queued deliveries hold on to: it outlives the handler, so
// a delivery or a post after the handler's end finds no interface instead of a freed
// object.
struct LQueuedNotifyDataHandlerImpl {
    std::atomic<LQueuedNotifyDataHandler*> interface;
    explicit LQueuedNotifyDataHandlerImpl(LQueuedNotifyDataHandler* handler) : interface(handler) {}
};

struct LThreadQueuedNotifyImpl {
    std::atomic<LThreadQueuedNotify*> interface;
    explicit LThreadQueuedNotifyImpl(LThreadQueuedNotify* object) : interface(object) {}
};

LQueuedNotifyDataHandler::LQueuedNotifyDataHandler()
    : impl(std::make_shared<LQueuedNotifyDataHandlerImpl>(this)) {}

LQueuedNotifyDataHandler::~LQueuedNotifyDataHandler() {
    QueuedNotifyDataHandlerDestroy();
}

// The exchange lets this run twice, as it does when it was called before the destructor. Clearing
// impl stops new posts; clearing the pointer in the block stops deliveries already queued, since
// those hold the block themselves.
void LQueuedNotifyDataHandler::QueuedNotifyDataHandlerDestroy() {
    std::shared_ptr<LQueuedNotifyDataHandlerImpl> old = impl.exchange(nullptr);
    if (old)
        old->interface.store(nullptr);
}

void LQueuedNotifyDataSender::PostNotify(unsigned type, const void* data, unsigned long length) {
    if (!pHandler)
        return;
    std::shared_ptr<LQueuedNotifyDataHandlerImpl> target = pHandler->impl.load();
    if (!target || !target->interface.load())
        return;
    // Kept apart from the vector, because without bytes the handler must still get the sender's
    // length, which an empty vector would lose.
    const bool bHasBytes = data != nullptr;
    std::vector<uint8_t> bytes;
    if (bHasBytes)
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + length);
    LMainLoopPost([target, type, bHasBytes, length, bytes = std::move(bytes)] {
        // Read again at delivery, since the handler may have been destroyed after the post.
        // Destruction is also on the main thread, so it cannot come between this check and the
        // call.
        LQueuedNotifyDataHandler* handler = target->interface.load();
        if (!handler)
            return;
        if (bHasBytes)
            handler->EvQueuedNotifyData(type, bytes.data(), bytes.size());
        else
            handler->EvQueuedNotifyData(type, nullptr, length);
    });
}

LThreadQueuedNotify::LThreadQueuedNotify()
    : impl(std::make_shared<LThreadQueuedNotifyImpl>(this)) {}

LThreadQueuedNotify::~LThreadQueuedNotify() {
    ThreadQueuedNotifyDestroy();
}

void LThreadQueuedNotify::ThreadQueuedNotifyDestroy() {
    std::shared_ptr<LThreadQueuedNotifyImpl> old = impl.exchange(nullptr);
    if (old)
        old->interface.store(nullptr);
}

// A call on the main thread runs EvNotify before returning, so it can overtake signals that
// workers queued earlier.
void LThreadQueuedNotify::PostQueueNotify() {
    if (LMainLoopIsMainThread()) {
        EvNotify();
        return;
    }
    std::shared_ptr<LThreadQueuedNotifyImpl> target = impl.load();
    if (!target)
        return;
    LMainLoopPost([target] {
        if (LThreadQueuedNotify* object = target->interface.load())
            object->EvNotify();
    });
}

void LProcessThreadInterface::SetError(const char* text) {
    m_pParent->SetError(text);
    const char* safe = text ? text : "";
    // The extra byte sends the NUL too, so the receiver can read the block as a C string; a null
    // text arrives as one zero byte.
    sender.PostNotify(kLProcessThreadNotifyError, safe, strlen(safe) + 1);
}

void LProcessThreadInterface::SetStatus(const char* text, int level) {
    m_pParent->SetStatus(text, level);
    // Zero filling ends the text with a NUL at whatever length it is cut. "Done" with level 2
    // gives 4 text bytes, 256 zeros, then the level at offset 260.
    uint8_t block[kLProcessThreadStatusSize] = {};
    const char* safe = text ? text : "";
    size_t keep = LCharsetsUTF8CutLength(safe, strlen(safe), kLProcessThreadStatusTextSize - 1);
    memcpy(block, safe, keep);
    int32_t level32 = level;
    memcpy(block + kLProcessThreadStatusTextSize, &level32, sizeof level32);
    sender.PostNotify(kLProcessThreadNotifyStatus, block, sizeof block);
}

void LProcessThreadInterface::SetProgress(double fraction) {
    m_pParent->SetProgress(fraction);
    sender.PostNotify(kLProcessThreadNotifyProgress, &fraction, sizeof fraction);
}

void LProcessThreadInterface::SetProgressIndeterminateOn() {
    m_pParent->SetProgressIndeterminateOn();
    sender.PostNotify(kLProcessThreadNotifyIndeterminateOn, nullptr, 0);
}

void LProcessThreadInterface::SetProgressIndeterminateOff() {
    m_pParent->SetProgressIndeterminateOff();
    sender.PostNotify(kLProcessThreadNotifyIndeterminateOff, nullptr, 0);
}

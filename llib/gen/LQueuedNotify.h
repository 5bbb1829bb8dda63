#pragma once
// How threads that must not touch a window report to the main thread: a sender posts a
// typed block of bytes and the handler's EvQueuedNotifyData runs later on the main
// thread with its own copy, in posting order. Destroying a handler (on the main thread,
// after its workers stopped posting into it) drops everything still queued for it; a
// post that races the destruction is dropped without touching the handler.

#include "llib/gen/LProcessInterface.h"

#include <atomic>
#include <cstddef>
#include <memory>

struct LQueuedNotifyDataHandlerImpl;

class LQueuedNotifyDataHandler {
public:
    LQueuedNotifyDataHandler();
    virtual ~LQueuedNotifyDataHandler();
    LQueuedNotifyDataHandler(const LQueuedNotifyDataHandler&) = delete;
    LQueuedNotifyDataHandler& operator=(const LQueuedNotifyDataHandler&) = delete;

    // Main thread. data is the copy (valid during the call only), or null with the
    // sender's length when the sender gave no bytes.
    virtual void EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) = 0;
    // Main thread: nothing reaches the handler after this returns.
    void QueuedNotifyDataHandlerDestroy();

private:
    friend class LQueuedNotifyDataSender;
    std::atomic<std::shared_ptr<LQueuedNotifyDataHandlerImpl>> impl;
};

class LQueuedNotifyDataSender {
public:
    explicit LQueuedNotifyDataSender(LQueuedNotifyDataHandler* handler = nullptr)
        : pHandler(handler) {}
    void SetHandler(LQueuedNotifyDataHandler* handler) { pHandler = handler; }
    // Any thread: copies length bytes from data (none when data is null) and queues
    // them; nothing without a handler or after the handler was destroyed.
    void PostNotify(unsigned type, const void* data, unsigned long length);
    void NotifyData(unsigned type, const void* data, unsigned long length) {
        PostNotify(type, data, length);
    }

private:
    LQueuedNotifyDataHandler* pHandler;
};

struct LThreadQueuedNotifyImpl;

// A bare "look again" signal to the main thread.
class LThreadQueuedNotify {
public:
    LThreadQueuedNotify();
    virtual ~LThreadQueuedNotify();
    LThreadQueuedNotify(const LThreadQueuedNotify&) = delete;
    LThreadQueuedNotify& operator=(const LThreadQueuedNotify&) = delete;

    virtual void EvNotify() = 0;
    // On the main thread EvNotify at once; from another thread on a later turn of the
    // main loop, unless the object was destroyed meanwhile.
    void PostQueueNotify();
    // Main thread: nothing reaches EvNotify after this returns.
    void ThreadQueuedNotifyDestroy();

private:
    std::atomic<std::shared_ptr<LThreadQueuedNotifyImpl>> impl;
};

// The types LProcessThreadInterface posts, and the size of a status block: the text in
// 260 bytes (cut to 259 and a NUL), then its level as a 32-bit int.
enum LProcessThreadNotifyType : unsigned {
    kLProcessThreadNotifyError = 0,
    kLProcessThreadNotifyStatus = 1,
    kLProcessThreadNotifyProgress = 2,
    kLProcessThreadNotifyIndeterminateOn = 3,
    kLProcessThreadNotifyIndeterminateOff = 4,
};
inline constexpr size_t kLProcessThreadStatusTextSize = 260;
inline constexpr size_t kLProcessThreadStatusSize = kLProcessThreadStatusTextSize + 4;

// A worker's process interface: each report goes to the parent at once (on the worker)
// and is also posted to the handler, which shows it on the main thread.
class LProcessThreadInterface : public LProcessInterfaceNested {
public:
    LProcessThreadInterface(LProcessInterface& parent, LQueuedNotifyDataHandler* handler)
        : LProcessInterfaceNested(parent), sender(handler) {}

    void SetError(const char* text) override;
    void SetStatus(const char* text, int level) override;
    void SetProgress(double fraction) override;
    void SetProgressIndeterminateOn() override;
    void SetProgressIndeterminateOff() override;

private:
    LQueuedNotifyDataSender sender;
};

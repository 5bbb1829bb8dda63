/*
 * Delivers commands and inter-window messages to windows, at once or through the main loop.
 * Immediate and posted commands check that the window is valid before running it, and refresh its
 * controls afterwards if it is still valid and visible. Posted work holds a shared post target
 * instead of a window pointer and reads the window from it only on delivery. Inter-window messages
 * find their window in one mutex-guarded list, matched by content widget. The run loop at the end
 * pumps events until a condition or a timeout ends it.
 */
#include "llib/qt/LCommandRouting.h"

#include "llib/gen/LClock.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LSignalObject.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LWindowPostTarget.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <mutex>

namespace {

// The key's number becomes part of a dynamic property name, so keyCmdTextPaste, with value 1, is
// stored under "lcmd1". Reordering the enum changes these names.
QByteArray CommandKeyProperty(LCommandKey key) {
    return "lcmd" + QByteArray::number(static_cast<int>(key));
}

// Delivery on the main thread: Command, then EnableControls while still valid and
// visible.
void DeliverCommand(LMacWindow* window, int id, int detail) {
    if (!window || !window->IsWindowValid())
        return;
    window->Command(id, detail);
    // The command may have closed the window, so validity is asked again before its controls are
    // touched.
    if (window->IsWindowValid() && window->IsWindowVisible())
        window->EnableControls();
}

void PostToTarget(std::shared_ptr<LWindowPostTarget> target, int id, int detail) {
    if (!target)
        return;
    // The lambda shares ownership of the target, which therefore outlives the wait in the queue.
    // The window is loaded only when the lambda runs, and a null one is dropped by DeliverCommand.
    LMainLoopPost([target, id, detail] { DeliverCommand(target->pWindow.load(), id, detail); });
}

std::mutex gRecordsMutex;
// The list ends at the first record with a null window. The extra slot keeps that end mark even
// with 1,024 records, and the scans below rely on it.
LIOSEventHandlerRecord gIOSEventHandlerList[LIOSEventHandler::kMaxRecords + 1];

// The caller must hold gRecordsMutex, here and in FindLocked; the mutex is not recursive, so
// neither locks it.
size_t CountLocked() {
    size_t count = 0;
    while (gIOSEventHandlerList[count].pWindow)
        ++count;
    return count;
}

LIOSEventHandlerRecord* FindLocked(const LMacWindow* window) {
    for (size_t i = 0; gIOSEventHandlerList[i].pWindow; ++i)
        if (gIOSEventHandlerList[i].pWindow == window)
            return &gIOSEventHandlerList[i];
    return nullptr;
}

// Main thread: the handler of the window whose content is view, when still listed.
void ProcessEventInt(QWidget* view, int event, long data1, long data2) {
    LInterWinMessageHandler* handler = nullptr;
    {
        std::lock_guard<std::mutex> guard(gRecordsMutex);
        for (size_t i = 0; gIOSEventHandlerList[i].pWindow; ++i)
            if (gIOSEventHandlerList[i].hTargetHandle == view) {
                if (gIOSEventHandlerList[i].pWindow->IsWindowValid())
                    handler = gIOSEventHandlerList[i].pHandler;
                break;
            }
    }
    // The handler runs after the lock is released, because it may itself install, remove or send,
    // and locking the same mutex again would deadlock. Event -1 stands for a command and does not
    // go to a handler.
    if (handler && event != -1)
        handler->EvInterWinMessage(event, data1, data2);
}

} // namespace

void LSetCommandId(QWidget* view, LCommandKey key, int id) {
    if (view)
        view->setProperty(CommandKeyProperty(key).constData(), id);
}

int LGetCommandId(const QWidget* view, LCommandKey key) {
    if (!view)
        return -1;
    QVariant value = view->property(CommandKeyProperty(key).constData());
    return value.isValid() ? value.toInt() : -1;
}

bool LSendCommand(QWidget* sender, int id, int detail, LMacWindow* window) {
    // The sender only has to belong to some window; the command goes to the window passed in,
    // which may be a different one.
    if (!window || !LMacWindow::FromWidget(sender) || !window->IsWindowValid())
        return false;
    if (id < 0) {
        if (window->IsWindowVisible())
            window->EnableControls();
        return false;
    }
    window->Command(id, detail);
    if (window->IsWindowValid() && window->IsWindowVisible())
        window->EnableControls();
    return true;
}

bool LSendCommandWithKey(QWidget* sender, LCommandKey key, LMacWindow* window) {
    return LSendCommand(sender, LGetCommandId(sender, key), 0, window);
}

bool LPostCommand(int id, int detail, LMacWindow* window) {
    if (!window || id < 0)
        return false;
    std::shared_ptr<LWindowPostTarget> target = window->LoadPostTarget();
    if (!target)
        return false;
    PostToTarget(std::move(target), id, detail);
    return true;
}

void LCocoaWindow::SendCommand(int id) {
    // Runs the command before returning; a widget without a window object yields null, which
    // DeliverCommand ignores.
    DeliverCommand(GetThisProperty(hWindow), id, 0);
}

void LCocoaWindow::SendParentCommand(int id) {
    DeliverCommand(GetThisProperty(GetParentHandle(hWindow)), id, 0);
}

void LCocoaWindow::PostCommand(int id) {
    PostToTarget(LoadPostTarget(), id, 0);
}

void LCocoaWindow::PostParentCommand(int id) {
    if (LMacWindow* parent = GetThisProperty(GetParentHandle(hWindow)))
        PostToTarget(parent->LoadPostTarget(), id, 0);
}

// A logical parent takes precedence over the widget tree. Without one, the nearest ancestor that
// carries a window object is the parent; the view itself is not considered.
QWidget* LCocoaWindow::GetParentHandle(QWidget* view) {
    if (!view)
        return nullptr;
    if (LMacWindow* window = GetThisProperty(view))
        if (LMacWindow* parent = window->GetLogicalParent())
            return parent->hWindow;
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (GetThisProperty(w))
            return w;
    return nullptr;
}

bool LCocoaWindow::Wait(unsigned ms) {
    // Events keep being handled during the wait. It ends early once the window becomes invalid,
    // and the answer is then false.
    LEventQueueRunUntilStopConditionOrTimeout([this] { return !IsWindowValid(); }, true, ms);
    return IsWindowValid();
}

bool LCocoaWindow::SendInterWinMessage(QWidget* view, int event, long data1, long data2,
                                       LProcessInterface* sender) {
    return LIOSEventHandler::Send(view, event, data1, data2, sender);
}

LInterWinMessageHandler::~LInterWinMessageHandler() {
    if (pWindow) {
        // Unlisting here keeps the list from holding a pointer to a destroyed handler.
        LIOSEventHandler::Remove(pWindow);
        pWindow = nullptr;
    }
}

void LInterWinMessageHandler::HandleInterWinMessage(LMacWindow& window, int value) {
    if (value < 0)
        return;
    pWindow = &window;
    std::lock_guard<std::mutex> guard(gRecordsMutex);
    LIOSEventHandlerRecord* record = FindLocked(&window);
    if (!record) {
        size_t count = CountLocked();
        if (count >= LIOSEventHandler::kMaxRecords)
            return;
        // The first free slot is the current end mark; the slot after it is still empty and takes
        // over that role.
        record = &gIOSEventHandlerList[count];
        record->pWindow = &window;
    }
    record->pHandler = this;
    record->hTargetHandle = window.hWindow;
}

bool LIOSEventHandler::Install(LMacWindow* window) {
    if (!window)
        return false;
    std::lock_guard<std::mutex> guard(gRecordsMutex);
    size_t count = CountLocked();
    if (FindLocked(window) || count >= kMaxRecords)
        return false;
    // The window is listed without a handler, so events other than commands find it but run
    // nothing until HandleInterWinMessage fills the handler in.
    gIOSEventHandlerList[count] = {window, nullptr, window->hWindow};
    return true;
}

bool LIOSEventHandler::Remove(LMacWindow* window) {
    std::lock_guard<std::mutex> guard(gRecordsMutex);
    size_t count = CountLocked();
    for (size_t i = 0; i < count; ++i)
        if (gIOSEventHandlerList[i].pWindow == window) {
            // Moves the later records down and copies the end mark with them, keeping the order.
            // With 3 records and index 1 removed, slots 2 and 3 move to 1 and 2, and slot 3 was
            // already empty.
            for (size_t j = i; j < count; ++j)
                gIOSEventHandlerList[j] = gIOSEventHandlerList[j + 1];
            break;
        }
    return true;
}

size_t LIOSEventHandler::GetCount() {
    std::lock_guard<std::mutex> guard(gRecordsMutex);
    return CountLocked();
}

bool LIOSEventHandler::Send(QWidget* view, int event, long data1, long data2,
                            LProcessInterface* sender) {
    if (!view)
        return false;
    const bool bMainThread = LMainLoopIsMainThread();
    // On the main thread a command finds its window through the widget itself, so the window need
    // not be listed.
    if (event == -1 && bMainThread) {
        LMacWindow* window = LCocoaWindow::GetThisProperty(view);
        if (!window)
            return false;
        DeliverCommand(window, static_cast<int>(data1), static_cast<int>(data2));
        return true;
    }
    std::shared_ptr<LWindowPostTarget> target;
    {
        std::lock_guard<std::mutex> guard(gRecordsMutex);
        size_t i = 0;
        while (gIOSEventHandlerList[i].pWindow && gIOSEventHandlerList[i].hTargetHandle != view)
            ++i;
        if (!gIOSEventHandlerList[i].pWindow)
            return false;
        // The target is taken under the lock, while the record is still listed; a command from a
        // worker later reaches the window through it.
        target = gIOSEventHandlerList[i].pWindow->LoadPostTarget();
    }
    if (bMainThread) {
        ProcessEventInt(view, event, data1, data2);
        return true;
    }
    // The worker waits on a signal together with its own stop request, never in a
    // blocking queued call: a main thread joining this worker then cannot deadlock. The
    // view is only compared with the listed windows' contents, never used.
    auto done = std::make_shared<LSignalObject>();
    // The signal is shared with the lambda, so it still exists if the sender stops waiting before
    // the lambda runs.
    LMainLoopPost([done, target, view, event, data1, data2] {
        if (event == -1) {
            if (target)
                DeliverCommand(target->pWindow.load(), static_cast<int>(data1),
                               static_cast<int>(data2));
        } else {
            // The list is searched again on the main thread, since the window may have been
            // removed after the worker found it.
            ProcessEventInt(view, event, data1, data2);
        }
        // Set even when nothing was delivered, otherwise the waiting sender would stay until asked
        // to stop.
        done->Set();
    });
    if (sender)
        sender->ProcessWaitSignalForever(done->GetRef());
    // True means the window was listed and the message queued; it does not tell that a handler
    // ran.
    return true;
}

int LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& stop, bool useTimeout,
                                              unsigned timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Tested before the timeout, so a condition that already holds gives 1 even with a timeout of
    // 0.
    if (stop())
        return 1;
    for (;;) {
        QEventLoop loop;
        if (useTimeout) {
            auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            // Measured from the one start time, so events do not extend the limit: after 30 of 100
            // ms the next pass waits at most 70.
            long remaining = static_cast<long>(timeoutMs) - static_cast<long>(elapsed.count());
            if (remaining <= 0)
                return 2;
            // One pass that waits for something to arrive, at most the remaining time.
            QTimer::singleShot(static_cast<int>(remaining), &loop, [&loop] { loop.quit(); });
            // The single-shot timer wakes this wait when no other event comes. Its context is the
            // loop object, so a timer not yet fired goes away with it at the end of the pass.
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            // Without a timeout only an arriving event ends this wait, so a change of the
            // condition is noticed after the next event.
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        LMacDispatchEvents();
        // The condition is tested before the time, so one that became true in the last pass gives
        // 1 and not 2.
        if (stop())
            return 1;
        if (useTimeout) {
            auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            if (elapsed.count() >= static_cast<long>(timeoutMs))
                return 2;
        }
    }
}

void LMacDispatchEvents() {
    // While a modal widget is up, Qt itself keeps user input from other windows.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

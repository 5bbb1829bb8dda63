#pragma once
// How commands travel to a window: sent at once from a control's user action, posted for
// a later turn of the main loop (from any thread), delivered through the event-handler
// list of the windows that take inter-window messages. Whatever reaches a window that is
// gone is dropped without error. The main loop is the one LQtMainLoop installed.

#include <QWidget>

#include <functional>

class LMacWindow;
class LProcessInterface;

// Per-widget command keys: a control sends the id attached under the key when the event
// happens (-1 when none is attached, which only refreshes the window).
enum LCommandKey : int {
    keyCmdTextChanged,
    keyCmdTextPaste,
    keyCmdTextFocusSet,
    keyCmdTextFocusLost,
    keyCmdTextClick,
    keyCmdTextDoubleClick,
    keyCmdTextSelectionChanged,
    keyCmdTextMaximumLength,
    keyCmdTVFocusSet,
    keyCmdPDLDropDown,
    keyCmdPDLDropDownClosed,
    keyCmdDTPChanged,
    keyCmdTrackBarChanged,
    keyCmdTrackBarStart,
    keyCmdTrackBarEnd,
    keyCmdScrollBarChanged,
    keyCmdCoolButtonCommandDown,
    keyCmdCoolButtonCommandUp,
    keyCmdCtrlRightClick,
};

void LSetCommandId(QWidget* view, LCommandKey key, int id);
int LGetCommandId(const QWidget* view, LCommandKey key);

// The control route (main thread): false for a null or invalid window or a sender
// outside any window. A negative id only refreshes a visible window (and answers
// false); otherwise Command(id, detail), then EnableControls() when still visible.
bool LSendCommand(QWidget* sender, int id, int detail, LMacWindow* window);
bool LSendCommandWithKey(QWidget* sender, LCommandKey key, LMacWindow* window);
// Posts from any thread; false for a null window or a negative id (nothing posted).
bool LPostCommand(int id, int detail, LMacWindow* window);

// Inter-window messages: a window that takes them registers a handler.
class LInterWinMessageHandler {
public:
    virtual ~LInterWinMessageHandler();
    virtual void EvInterWinMessage(int event, long data1, long data2) = 0;
    // Main thread; a negative value does nothing. Registering again replaces the handler.
    void HandleInterWinMessage(LMacWindow& window, int value);

    LMacWindow* pWindow = nullptr;
};

struct LIOSEventHandlerRecord {
    LMacWindow* pWindow = nullptr;
    LInterWinMessageHandler* pHandler = nullptr;
    // The window's content when it registered: what senders on any thread compare with.
    QWidget* hTargetHandle = nullptr;
};

// The list of windows taking messages: at most 1,024, in registration order. Changed on
// the main thread; looked up from any thread.
namespace LIOSEventHandler {
inline constexpr size_t kMaxRecords = 1024;
// False for a null window, one already listed or a full list.
bool Install(LMacWindow* window);
bool Remove(LMacWindow* window);
// Event -1 is a command (data1 id, data2 detail); another event runs the window's
// handler. On the main thread at once; from another thread (listed windows only) on the
// main thread while the caller waits until it ran or the sender is asked to stop
// (without a sender it does not wait). False when no such window is there.
bool Send(QWidget* view, int event, long data1, long data2, LProcessInterface* sender);
size_t GetCount();
} // namespace LIOSEventHandler

// 1 when stop became true, 2 when timeoutMs passed (with useTimeout).
int LEventQueueRunUntilStopConditionOrTimeout(const std::function<bool()>& stop, bool useTimeout,
                                              unsigned timeoutMs);
// Dispatches what is queued without waiting. While a modal window is up, user input
// meant for other windows is dropped.
void LMacDispatchEvents();

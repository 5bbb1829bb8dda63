#pragma once
// The process interface of a job that runs on the main thread under a modal window. The
// "modal session" is the window's application modality: while it is held, user input
// reaches only that window, and every stop test and wait of the job turns the Qt event
// loop, so the window repaints and its Cancel button works.
//
// Re-entrancy: a pass runs every pending event of the application, not only the modal
// window's. Other windows' timers, posted commands, queued notifications and socket
// notifiers still run inside a job's IsToStop and waits; only user input to the other
// windows is held back by the modality. Code reached that way must not assume the job
// is idle.

#include "llib/gen/LProcessInterface.h"
#include "llib/qt/LCocoaMenu.h"

#include <QPointer>

#include <optional>

class LMacWindow;
class QWidget;

class LMacProcessInterfaceModal : public LProcessInterface {
public:
    explicit LMacProcessInterfaceModal(LMacWindow& window) : pWindow(&window) {}
    ~LMacProcessInterfaceModal() override;
    LMacProcessInterfaceModal(const LMacProcessInterfaceModal&) = delete;
    LMacProcessInterfaceModal& operator=(const LMacProcessInterfaceModal&) = delete;

    // True when a stop was requested; otherwise after one pass of events.
    bool IsToStop() override;
    // 0 when the time has passed (ms 0: after one pass), 1 when stopped.
    LProcessResult ProcessWait(unsigned timeoutMs) override;
    // 0 signalled, 1 stopped, 2 timed out.
    LProcessResult ProcessWaitSignal(const LSignalObjectRef& signal, unsigned timeoutMs) override;
    // As ProcessWaitSignal for every entry at once; the entries' returned events tell which
    // fired. An empty group waits only for the time or a stop.
    LProcessResult ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                unsigned timeoutMs) override;

    // Clears the stop flag and takes the window's modal session (the main menu is held
    // disabled meanwhile); without a window the stop flag is set instead.
    void ModalSessionBegin();
    // Sets the stop flag and gives the session and the main menu back.
    void ModalSessionStop();
    bool HasModalSession() const { return m_menus.has_value(); }

    // The window whose top-level window carries the session.
    LMacWindow* pWindow;
    // The top-level window while the session is held.
    QPointer<QWidget> pModalSession;
    bool bStop = false;

protected:
    // One pass of every pending event.
    static void RunSessionPass();

private:
    std::optional<LMainMenuModalScope> m_menus;
};

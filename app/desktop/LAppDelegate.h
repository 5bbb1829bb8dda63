#pragma once
// The application delegate: owns the one main window, drives its start-up and its end,
// turns a second launch into handed-over arguments and a quit request (SIGTERM, SIGINT,
// the desktop's log-out) into the main window's exit with the shutdown flag.

#include "app/desktop/LAppSingleInstance.h"

#include <functional>
#include <memory>

// What the delegate needs of the main window.
class LAppMainWindow {
public:
    virtual ~LAppMainWindow() = default;

    // The start-up checks; false ends the process before the window is built.
    virtual bool InitApplication() = 0;
    // Builds the window, hidden.
    virtual void MainWindowInitCommon() = 0;
    virtual void ShowWindow(bool show) = 0;
    // Shows a hidden or minimised window, raises and activates it.
    virtual void BringForward() = 0;
    // True while the window is being closed.
    virtual bool IsClosing() const = 0;
    // The handed-over or start-up arguments, argument 0 being the program path; also
    // called for a count of 1 or less.
    virtual void EvRunArguments(char** argv, int count) = 0;
    // Once the start-up arguments have run.
    virtual void EvWindowReady() = 0;
    // When another modal window is open, asks it to cancel and answers true.
    virtual bool CloseTopModalWindow() = 0;
    // Quit: true once the window has been destroyed, false when refused.
    virtual bool CmExit() = 0;
    // True while a quit announced by a log-out or a shut-down is handled.
    virtual void SetShutdownFlag(bool shutdown) = 0;
};

using LAppMainWindowFactory = std::function<std::unique_ptr<LAppMainWindow>()>;

class LAppQuitSignals;

class LAppDelegate {
public:
    explicit LAppDelegate(LAppMainWindowFactory factory);
    ~LAppDelegate();
    LAppDelegate(const LAppDelegate&) = delete;
    LAppDelegate& operator=(const LAppDelegate&) = delete;

    // False ends the program at once.
    bool ApplicationWillFinishLaunching();
    // False when this launch handed its arguments over or a check refused: the program
    // ends.
    bool ApplicationDidFinishLaunching();
    void ApplicationWillTerminate();

    // A quit request from the system; may be refused by the main window.
    void Quit(bool shutdown);
    // A block from a later launch, on the main thread.
    void MainWindowReceivedArguments(CopyData& data);

    LAppMainWindow* GetMainWindow() const { return m_pMainDialog.get(); }

private:
    void Terminate();
    void QuitRetry(bool shutdown);
    void MainWindowPostInit();

    LAppMainWindowFactory m_factory;
    std::unique_ptr<LAppMainWindow> m_pMainDialog;
    LAppSingleInstance m_instance;
    std::unique_ptr<LAppQuitSignals> m_pQuitSignals;
    bool m_bTerminating = false;
};

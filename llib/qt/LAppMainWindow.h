#pragma once
// What the application delegate needs of the main window; the library main window
// implements it.

class LAppMainWindow {
public:
    virtual ~LAppMainWindow() = default;

    // The start-up checks; false ends the process before the window is built.
    virtual bool InitApplication() = 0;
    // Builds the window, hidden.
    virtual void MainWindowInitCommon() = 0;
    virtual void ShowWindow(bool show) = 0;
    // A later launch without arguments, the desktop's open or reopen request.
    virtual void EvOpenApplication() = 0;
    // True while the window is being closed, and once it is gone.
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

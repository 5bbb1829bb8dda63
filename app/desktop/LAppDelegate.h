#pragma once
// The application delegate: owns the one main window, drives its start-up and its end,
// turns a second launch into handed-over arguments and a quit request (SIGTERM, SIGINT,
// the desktop's log-out, Ctrl+Q in any window) into the end of every window, from the top,
// and then the main window's exit (with the shutdown flag for the system's requests).

#include "app/desktop/LAppSingleInstance.h"
#include "llib/qt/LAppMainWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

using LAppMainWindowFactory = std::function<std::unique_ptr<LAppMainWindow>()>;

class LAppQuitSignals;

class LAppDelegate {
public:
    // The instance was claimed before the application was made: a later launch hands
    // its arguments over without a display.
    LAppDelegate(LAppMainWindowFactory factory, LAppSingleInstance& instance);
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
    void QuitLater(bool shutdown);
    void QuitGiveUp();
    void MainWindowPostInit();

    LAppMainWindowFactory m_factory;
    std::unique_ptr<LAppMainWindow> m_pMainDialog;
    LAppSingleInstance& m_instance;
    std::unique_ptr<LAppQuitSignals> m_pQuitSignals;
    bool m_bTerminating = false;
    void ForgetAsked();
    // A quit under way: the window it asked to close last (its address only compared), how
    // often it was asked, how many windows were asked, and the looks since the last ask.
    bool m_bQuitting = false;
    bool m_bAsked = false;
    QPointer<QWidget> m_pAsked;
    const QWidget* m_pAskedAddress = nullptr;
    int m_iAsks = 0;
    int m_iWindowsAsked = 0;
    int m_iQuitWaits = 0;
};

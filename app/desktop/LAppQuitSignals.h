#pragma once
// SIGTERM and SIGINT reach the main thread through a self-pipe: the handler only writes a
// byte, and a socket notifier on the main thread runs the quit.

#include <functional>
#include <memory>

class QSocketNotifier;

class LAppQuitSignals {
public:
    // Installs the handlers; quit runs on the main thread for each signal.
    explicit LAppQuitSignals(std::function<void()> quit);
    // Puts the default handlers back.
    ~LAppQuitSignals();
    LAppQuitSignals(const LAppQuitSignals&) = delete;
    LAppQuitSignals& operator=(const LAppQuitSignals&) = delete;

    bool IsInstalled() const { return m_pNotifier != nullptr; }

private:
    std::function<void()> m_quit;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};

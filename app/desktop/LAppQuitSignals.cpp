/*
 * Turns SIGTERM and SIGINT into a quit callback through a process-wide pipe. The constructor makes
 * the pipe, then the notifier, then the handlers, and the destructor undoes them in the reverse
 * order.
 */
#include "app/desktop/LAppQuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One set of handlers per process; the descriptors are only touched by the handler and
// by the owner on the main thread.
int gQuitPipe[2] = {-1, -1};

void QuitSignalHandler(int) {
    // The signal may land between a failed call and its errno check.
    int saved = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t wrote = write(gQuitPipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

LAppQuitSignals::LAppQuitSignals(std::function<void()> quit) : m_quit(std::move(quit)) {
    if (gQuitPipe[0] >= 0 || pipe2(gQuitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(gQuitPipe[0], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        // Emptied until the read would block; signals that pile up give one quit.
        while (read(gQuitPipe[0], bytes, sizeof bytes) > 0) {
        }
        m_quit();
    });
    SetHandler(QuitSignalHandler);
}

LAppQuitSignals::~LAppQuitSignals() {
    if (!m_pNotifier)
        return;
    // First, so no handler writes to a closed descriptor.
    SetHandler(SIG_DFL);
    m_pNotifier.reset();
    close(gQuitPipe[0]);
    close(gQuitPipe[1]);
    gQuitPipe[0] = gQuitPipe[1] = -1;
}

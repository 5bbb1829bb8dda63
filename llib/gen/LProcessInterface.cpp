/*
 * Turns formatted reports into plain text for the virtual SetError and SetStatus, and implements
 * the waits of the process that has no user interface. The text is freed once the virtual call
 * returns, so an override that needs it later must copy it.
 */
#include "llib/gen/LProcessInterface.h"

#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {

constexpr size_t kFormattedReportSize = 8192;

} // namespace

void LProcessInterface::SetErrorArgs(const char* format, const LPrintfArg* args, size_t count) {
    std::unique_ptr<char[]> text(new char[kFormattedReportSize]);
    tplsnprintfArgs(text.get(), kFormattedReportSize, format, args, count);
    SetError(text.get());
}

void LProcessInterface::SetStatusArgs(int line, const char* format, const LPrintfArg* args,
                                      size_t count) {
    std::unique_ptr<char[]> text(new char[kFormattedReportSize]);
    tplsnprintfArgs(text.get(), kFormattedReportSize, format, args, count);
    SetStatus(text.get(), line);
}

LProcessResult LProcessInterfaceVoid::ProcessWait(unsigned timeoutMs) {
    if (timeoutMs == kLWaitForever) {
        // pause returns after a handled signal, so it is called again.
        for (;;)
            pause();
    }
    // 2500 ms becomes 2 s and 500000000 ns.
    timespec remaining{static_cast<time_t>(timeoutMs / 1000),
                       static_cast<long>(timeoutMs % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left, so the repeat sleeps only the rest.
    while (nanosleep(&remaining, &remaining) < 0 && errno == EINTR) {
    }
    return kLProcessDone;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignal(const LSignalObjectRef& signal,
                                                        unsigned timeoutMs) {
    return signal.WaitSignal(timeoutMs) ? kLProcessDone : kLProcessFailed;
}

LProcessResult LProcessInterfaceVoid::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                                   unsigned timeoutMs) {
    return LSignalObjectGroupPoll(group, timeoutMs) ? kLProcessDone : kLProcessFailed;
}

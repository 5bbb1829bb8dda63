#include "llib/qt/LMacProcessInterfaceModal.h"

#include "llib/qt/LMacWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <climits>
#include <memory>
#include <vector>

namespace {

// Turns the loop until it handled at least one event, or until remainingMs passed (never
// for kLWaitForever); true when the time ran out.
// The timer only wakes the loop: a coarse timer may fire a little early, so the callers
// decide on the time left by their own clock.
void RunLoopUntilEventOrTimeout(unsigned remainingMs) {
    QEventLoop loop;
    QTimer timer;
    if (remainingMs != kLWaitForever) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(remainingMs > INT_MAX ? INT_MAX : int(remainingMs));
    }
    loop.processEvents(QEventLoop::WaitForMoreEvents);
}

// Read notifiers on the descriptors, so that a signal set by another thread wakes the
// loop; removed when the wait returns.
class DescriptorWatch {
public:
    void Add(int descriptor) {
        if (descriptor >= 0)
            m_notifiers.push_back(
                std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read));
    }

private:
    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};

// The time left of timeoutMs after elapsed; 0 when it has passed.
unsigned Remaining(unsigned timeoutMs, const QElapsedTimer& clock) {
    if (timeoutMs == kLWaitForever)
        return kLWaitForever;
    const qint64 elapsed = clock.elapsed();
    return elapsed >= qint64(timeoutMs) ? 0 : unsigned(qint64(timeoutMs) - elapsed);
}

} // namespace

LMacProcessInterfaceModal::~LMacProcessInterfaceModal() {
    if (HasModalSession())
        ModalSessionStop();
}

void LMacProcessInterfaceModal::RunSessionPass() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool LMacProcessInterfaceModal::IsToStop() {
    if (bStop)
        return true;
    RunSessionPass();
    return bStop;
}

LProcessResult LMacProcessInterfaceModal::ProcessWait(unsigned timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (bStop)
            return kLProcessStopped;
        RunSessionPass();
        const unsigned remaining = Remaining(timeoutMs, clock);
        if (remaining == 0)
            return kLProcessDone;
        RunLoopUntilEventOrTimeout(remaining);
    }
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignal(const LSignalObjectRef& signal,
                                                            unsigned timeoutMs) {
    LSignalObjectGroup group;
    group.Add(signal);
    return ProcessWaitSignalObjectGroup(group, timeoutMs);
}

LProcessResult LMacProcessInterfaceModal::ProcessWaitSignalObjectGroup(LSignalObjectGroup& group,
                                                                       unsigned timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    DescriptorWatch watch;
    for (size_t i = 0; i < group.GetCount(); ++i)
        watch.Add(group.GetEntries()[i].descriptor);
    for (;;) {
        if (bStop)
            return kLProcessStopped;
        RunSessionPass();
        if (LSignalObjectGroupPoll(group, 0))
            return kLProcessDone;
        const unsigned remaining = Remaining(timeoutMs, clock);
        if (remaining == 0)
            return kLProcessFailed;
        RunLoopUntilEventOrTimeout(remaining);
        if (LSignalObjectGroupPoll(group, 0))
            return kLProcessDone;
    }
}

void LMacProcessInterfaceModal::ModalSessionBegin() {
    bStop = false;
    if (!pWindow || !pWindow->IsWindowValid()) {
        bStop = true;
        return;
    }
    if (!HasModalSession()) {
        QWidget* top = pWindow->GetCocoaWindow();
        if (!top) {
            bStop = true;
            return;
        }
        // Windows that share one top-level window share its modality. Qt applies a new
        // modality only when the window is shown again.
        if (top->windowModality() != Qt::ApplicationModal) {
            const bool visible = top->isVisible();
            if (visible)
                top->hide();
            top->setWindowModality(Qt::ApplicationModal);
            if (visible)
                top->show();
        }
        pModalSession = top;
        m_menus.emplace();
    }
    RunSessionPass();
}

void LMacProcessInterfaceModal::ModalSessionStop() {
    bStop = true;
    pModalSession = nullptr;
    m_menus.reset();
}

#include "llib/qt/LQtMainLoop.h"

#include "llib/gen/LMainLoop.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <mutex>

// Every queued call goes to one object of the main thread, so calls keep the order in
// which they were posted. The object dies with the service: calls still queued then are
// dropped by Qt.
class LQtMainLoopService : public LMainLoopService {
public:
    LQtMainLoopService() : m_pContext(new QObject) {}

    // Main thread, before the application object goes: later posts are dropped, and so
    // are the calls and timers still pending.
    void Shutdown() {
        std::lock_guard<std::mutex> guard(m_mutex);
        qDeleteAll(m_timers);
        m_timers.clear();
        delete m_pContext;
        m_pContext = nullptr;
    }

    bool IsMainThread() const override {
        QCoreApplication* app = QCoreApplication::instance();
        return app && QThread::currentThread() == app->thread();
    }

    void Post(LMainLoopCall call) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_pContext)
            QMetaObject::invokeMethod(m_pContext, std::move(call), Qt::QueuedConnection);
    }

    void TimerStart(uint64_t timer, unsigned ms, LMainLoopCall fire) override {
        if (!IsMainThread()) {
            Post([this, timer, ms, fire = std::move(fire)]() mutable {
                StartOnMainThread(timer, ms, std::move(fire));
            });
            return;
        }
        StartOnMainThread(timer, ms, std::move(fire));
    }

    void TimerStop(uint64_t timer) override {
        if (!IsMainThread()) {
            Post([this, timer] { StopOnMainThread(timer); });
            return;
        }
        StopOnMainThread(timer);
    }

private:
    void StartOnMainThread(uint64_t timer, unsigned ms, LMainLoopCall fire) {
        if (!m_pContext)
            return;
        QTimer*& qtimer = m_timers[timer];
        if (!qtimer) {
            qtimer = new QTimer;
            qtimer->setSingleShot(true);
            qtimer->setTimerType(Qt::PreciseTimer);
        }
        qtimer->disconnect();
        QObject::connect(qtimer, &QTimer::timeout, std::move(fire));
        qtimer->start(static_cast<int>(std::min<unsigned>(ms, INT32_MAX)));
    }

    void StopOnMainThread(uint64_t timer) {
        if (QTimer* qtimer = m_timers.take(timer)) {
            qtimer->stop();
            qtimer->deleteLater();
        }
    }

    std::mutex m_mutex;
    QObject* m_pContext;
    // Main thread only.
    QHash<uint64_t, QTimer*> m_timers;
};

LQtMainLoop::LQtMainLoop() : m_pService(std::make_shared<LQtMainLoopService>()) {
    LMainLoopInstall(m_pService);
}

LQtMainLoop::~LQtMainLoop() {
    if (LMainLoopGet() == m_pService)
        LMainLoopInstall(nullptr);
    m_pService->Shutdown();
}

/*
 * Sends notifications over the session bus and turns the service's signals into calls on the main
 * window. The id from the service's reply ties the parts together: signals with another id are
 * ignored, and 0 means nothing is on screen. A click or dismissal queues its report and then
 * removes the notification, so the window is called from the event loop and not from inside the
 * signal handler.
 */
#include "llib/qt/LUserNotificationManager.h"

#include "llib/qt/LMainWindow.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kProductName = "Tallion";
// The closing reason of a notification the user dismissed.
constexpr uint32_t kReasonDismissed = 2;
constexpr int kCallTimeoutMs = 3000;

} // namespace

// Shared by all managers, so that identifiers stay distinct within the process. Sends that fail
// are counted too.
unsigned long LUserNotificationManager::nNotificationCount = 0;

LUserNotificationManager::LUserNotificationManager(LMainWindow* window) : pWindow(window) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The connections last as long as this object. Both handlers compare the id, since a signal
    // may concern a notification that is no longer the current one.
    bus.connect(kService, kPath, kInterface, "ActionInvoked", this,
                SLOT(onActionInvoked(uint, QString)));
    bus.connect(kService, kPath, kInterface, "NotificationClosed", this,
                SLOT(onNotificationClosed(uint, uint)));
}

LUserNotificationManager::~LUserNotificationManager() {
    removeNotification();
}

void LUserNotificationManager::sendNotification(const char* text, const char* title,
                                                const char* subtitle, int timeoutSeconds) {
    ++nNotificationCount;
    // Clears the old id and timer first, so a failed send below leaves no notification recorded.
    removeNotification();
    m_identifier = QStringLiteral("LNOTIFICATION_%1_%2")
                       .arg(QString::fromUtf8(kProductName))
                       .arg(nNotificationCount);

    // The desktop's notification has no subtitle: it leads the body.
    QString body = QString::fromUtf8(text ? text : "");
    if (subtitle && *subtitle)
        body = QString::fromUtf8(subtitle) + QLatin1Char('\n') + body;
    QVariantMap hints;
    hints.insert(QStringLiteral("x-tallion-identifier"), m_identifier);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Notify");
    // The 0 asks for a new notification, not a replacement. The "default" action is what a click
    // reports back. A time-out of 5 is sent as 5000 ms; 0 or less is sent as -1, which leaves the
    // choice to the service.
    call << QString::fromUtf8(kProductName) << uint32_t(0) << QString()
         << QString::fromUtf8(title ? title : "") << body
         << QStringList{QStringLiteral("default"), QString()} << hints
         << int(timeoutSeconds > 0 ? timeoutSeconds * 1000 : -1);
    // Waits for the reply because the id is needed to close the notification and to match its
    // signals. The calling thread can be held for up to three seconds.
    QDBusReply<uint32_t> reply =
        QDBusConnection::sessionBus().call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        if (pWindow && pWindow->IsWindowValid())
            pWindow->infoBar.Show(text ? text : "");
        return;
    }
    m_id = reply.value();
    // The removal does not depend on the service keeping the time-out. For 0 or less this timer
    // fires at 0 ms, although the service was sent -1.
    timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &LUserNotificationManager::removeNotification);
    timer->start(timeoutSeconds > 0 ? timeoutSeconds * 1000 : 0);
}

void LUserNotificationManager::removeNotification() {
    if (timer) {
        timer->stop();
        // This method is also the timer's own time-out slot, so the timer must not be deleted
        // directly while its signal is still running.
        timer->deleteLater();
        timer = nullptr;
    }
    if (!m_id)
        return;
    const uint32_t id = m_id;
    // Zeroed before the call, so the closing signal that follows no longer matches and is not
    // taken for a dismissal.
    m_id = 0;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, "CloseNotification");
    call << id;
    // No reply is awaited, so neither the destructor nor the next send is held up here.
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

void LUserNotificationManager::onActionInvoked(uint id, const QString& action) {
    if (id && id == m_id && action == QStringLiteral("default"))
        scheduleHandleActivation(1);
}

void LUserNotificationManager::onNotificationClosed(uint id, uint reason) {
    // Closed by its time-out or by this program: nothing to report.
    if (id && id == m_id && reason == kReasonDismissed)
        scheduleHandleActivation(2);
}

void LUserNotificationManager::scheduleHandleActivation(int activationType) {
    if (!pWindow)
        return;
    // With this object as the context, Qt drops the queued call if the manager is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, activationType] { handleActivation(activationType); }, Qt::QueuedConnection);
    // Clearing the id at once means that a click followed by a closing signal is reported a single
    // time.
    removeNotification();
}

void LUserNotificationManager::handleActivation(int activationType) {
    // Checked when the call runs, because the window may have been closed while it was queued.
    if (!pWindow || !pWindow->IsWindowValid())
        return;
    if (activationType == 1)
        pWindow->EvNotifyBubbleLeftClicked();
    else if (activationType == 2)
        pWindow->EvNotifyBubbleClosed();
}

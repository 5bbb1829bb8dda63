#pragma once
// Desktop notifications of the main window through the desktop's notification service
// (org.freedesktop.Notifications on the session bus): one at a time, each replacing the
// last, removed after its time-out. A click on it reports type 1 and a dismissal by the
// user type 2 to the main window, on the main thread and only while the window is
// valid. Without a notification service the text is shown in the main window's info
// bar instead. Main thread only.

#include <QObject>
#include <QString>

#include <cstdint>

class LMainWindow;
class QTimer;

class LUserNotificationManager : public QObject {
    Q_OBJECT
public:
    explicit LUserNotificationManager(LMainWindow* window);
    ~LUserNotificationManager() override;

    // Texts are UTF-8; the time-out is in whole seconds (0: gone once the loop turns).
    void sendNotification(const char* text, const char* title, const char* subtitle,
                          int timeoutSeconds);
    void removeNotification();

    // The identifier of the last notification: "LNOTIFICATION_Tallion_<count>".
    const QString& identifier() const { return m_identifier; }
    // The service's id of the notification on screen, 0 for none.
    uint32_t notificationId() const { return m_id; }

    // 1 a click, 2 a dismissal: reported to the window after the loop turns.
    void scheduleHandleActivation(int activationType);
    void handleActivation(int activationType);

    // Counts every notification sent in this process.
    static unsigned long nNotificationCount;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    LMainWindow* pWindow;
    QTimer* timer = nullptr;
    uint32_t m_id = 0;
    QString m_identifier;
};

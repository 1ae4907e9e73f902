#pragma once
// Local notifications on this desktop: each request becomes a notification of
// the session bus's notification service (org.freedesktop.Notifications) with
// the app's name, the request's title and body, the message sound or none, and
// a default action; a newer request of an identifier replaces the one shown
// under it, and a click on it comes back as the request's response
// (LocalNotifications::respond). The badge goes to the launcher entry (the
// com.canonical.Unity.LauncherEntry signal that docks and panels read) and
// into the window's title. Without a session bus or a notification service
// the app says so once in the log and goes on with the badge in the title.
// Every call on the bus is asynchronous and the connection is made off the
// main thread: the main thread never waits for the bus. Main thread.
#include "os/LocalNotifications.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QDBusConnection;

class DesktopNotifications : public QObject, public LocalNotificationPresenter {
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kLauncherInterface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    // The sound theme's name of the sound for an incoming message.
    static inline const QString kMessageSound = QStringLiteral("message-new-instant");

    // The badge shows in window's title (none without a window). Connects to
    // the session bus at once, in the background.
    explicit DesktopNotifications(QWidget* window = nullptr, QObject* parent = nullptr);
    ~DesktopNotifications() override;

    void show(const LocalNotificationRequest& request) override;
    void removeAll() override;
    void setBadgeNumber(int n) override;

    // Requests sent to the service and not yet answered.
    int callsOnTheWay() const { return int(sending_.size()); }

    // The launcher entry the badge is for: application://<desktop file>.
    static QString launcherUri();

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    enum class State { Connecting, Connected, Unavailable };
    void connected(const QDBusConnection& bus);
    void send(const LocalNotificationRequest& request);
    void sendBadge();
    void tellUnavailableOnce(const QString& why);
    void close(uint id);

    State state_ = State::Connecting;
    QString connectionName_;
    // The service's id of the notification shown under each identifier.
    QHash<QString, uint> shown_;
    // Identifiers whose request is on its way to the service.
    QSet<QString> sending_;
    // The newest request of an identifier that waits for the bus, or for the
    // answer to the one before it (whose id it replaces).
    QHash<QString, LocalNotificationRequest> waiting_;
    // Counts removeAll(): a notification shown after a removal asked before it is closed.
    quint64 removals_ = 0;
    int badge_ = 0;
    QPointer<QWidget> window_;
    QString baseTitle_;
    bool told_ = false;
};

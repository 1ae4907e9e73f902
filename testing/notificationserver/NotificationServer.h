#pragma once
// A desktop notification service of the test's own, on a bus the test names
// (a private session bus): it owns org.freedesktop.Notifications, keeps what
// it is asked to show the way a desktop shows it (one notification per id, a
// replacing request taking the place of the one it names), clicks a shown
// notification as a person would (the "default" action, then closed), and
// hears the launcher entry's badge. It can draw a shown notification as its
// card on the desktop. Main thread.
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace testsupport {

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id = 0;
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        bool open = true;
    };

    NotificationServer();
    ~NotificationServer() override;

    // Connects to the bus at address and takes the service's name; false
    // with the reason in *error.
    bool start(const QString& address, QString* error = nullptr);

    // Every Notify in the order received (a replacing one keeps the id it replaced).
    QList<Notification> received() const { return received_; }
    // What the desktop shows now, one per id.
    QList<Notification> shown() const;
    // A click on the shown notification: "default" invoked, then closed as dismissed by the user.
    bool click(uint id);
    // The launcher entry's last count for uri, -1 before any.
    qint64 badge(const QString& uri) const { return badges_.value(uri, -1); }
    // The notification as a card, as the desktop draws it.
    static QImage card(const Notification& notification);

public slots:
    uint Notify(const QString& app_name, uint replaces_id, const QString& app_icon, const QString& summary,
        const QString& body, const QStringList& actions, const QVariantMap& hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();

private slots:
    void onLauncherUpdate(const QString& uri, const QVariantMap& properties);

private:
    void closed(uint id, uint reason);

    QString connectionName_;
    QList<Notification> received_;
    QList<Notification> shown_;
    QHash<QString, qint64> badges_;
    uint nextId_ = 1;
};

} // namespace testsupport

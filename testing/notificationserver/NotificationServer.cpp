#include "NotificationServer.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QPainter>
#include <atomic>

namespace testsupport {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

NotificationServer::NotificationServer()
{
    static std::atomic<int> made { 0 };
    connectionName_ = QStringLiteral("test-notification-server-%1").arg(++made);
}

NotificationServer::~NotificationServer()
{
    QDBusConnection::disconnectFromBus(connectionName_);
}

bool NotificationServer::start(const QString& address, QString* error)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName_);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!bus.isConnected())
        return fail(QStringLiteral("no bus at %1: %2").arg(address, bus.lastError().message()));
    if (!bus.registerObject(kPath, this, QDBusConnection::ExportAllSlots))
        return fail(QStringLiteral("cannot serve %1").arg(kPath));
    if (!bus.registerService(kService))
        return fail(QStringLiteral("cannot own %1: %2").arg(kService, bus.lastError().message()));
    bus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"),
        this, SLOT(onLauncherUpdate(QString, QVariantMap)));
    return true;
}

QList<NotificationServer::Notification> NotificationServer::shown() const
{
    QList<Notification> open;
    for (const Notification& n : shown_) {
        if (n.open)
            open.append(n);
    }
    return open;
}

uint NotificationServer::Notify(const QString& app_name, uint replaces_id, const QString&, const QString& summary,
    const QString& body, const QStringList& actions, const QVariantMap& hints, int)
{
    Notification n;
    n.appName = app_name;
    n.replacesId = replaces_id;
    n.summary = summary;
    n.body = body;
    n.actions = actions;
    n.hints = hints;
    // A replacing request takes the place of an open one; for a closed or
    // unknown one it is a new notification.
    bool replaced = false;
    for (Notification& old : shown_) {
        if (replaces_id != 0 && old.id == replaces_id && old.open) {
            n.id = old.id;
            old = n;
            replaced = true;
        }
    }
    if (!replaced) {
        n.id = nextId_++;
        shown_.append(n);
    }
    received_.append(n);
    return n.id;
}

void NotificationServer::CloseNotification(uint id)
{
    closed(id, 3);
}

QStringList NotificationServer::GetCapabilities()
{
    return { QStringLiteral("actions"), QStringLiteral("body"), QStringLiteral("sound") };
}

bool NotificationServer::click(uint id)
{
    for (const Notification& n : shown_) {
        if (n.id == id && n.open && n.actions.contains(QStringLiteral("default"))) {
            QDBusMessage invoked = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
            invoked << id << QStringLiteral("default");
            QDBusConnection(connectionName_).send(invoked);
            closed(id, 2);
            return true;
        }
    }
    return false;
}

void NotificationServer::closed(uint id, uint reason)
{
    for (Notification& n : shown_) {
        if (n.id == id && n.open) {
            n.open = false;
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("NotificationClosed"));
            signal << id << reason;
            QDBusConnection(connectionName_).send(signal);
        }
    }
}

void NotificationServer::onLauncherUpdate(const QString& uri, const QVariantMap& properties)
{
    if (properties.contains(QStringLiteral("count")))
        badges_.insert(uri, properties.value(QStringLiteral("count")).toLongLong());
}

QImage NotificationServer::card(const Notification& notification)
{
    QImage image(360, 96, QImage::Format_ARGB32);
    image.fill(QColor(40, 44, 52));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(160, 168, 180));
    QFont small = painter.font();
    small.setPixelSize(12);
    painter.setFont(small);
    painter.drawText(QRect(14, 8, 332, 18), Qt::AlignLeft | Qt::AlignVCenter, notification.appName);
    QFont bold = small;
    bold.setPixelSize(14);
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::white);
    painter.drawText(QRect(14, 28, 332, 20), Qt::AlignLeft | Qt::AlignVCenter, notification.summary);
    QFont body = small;
    body.setPixelSize(14);
    painter.setFont(body);
    painter.drawText(QRect(14, notification.summary.isEmpty() ? 30 : 50, 332, 40), Qt::TextWordWrap, notification.body);
    return image;
}

} // namespace testsupport

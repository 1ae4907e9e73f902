#include "ui/DesktopNotifications.h"

#include "os/DispatchQueue.h"
#include "os/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <atomic>

namespace {

const QString kTag = QStringLiteral("[LocalNotifications] ");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// The key of the action a click on the notification itself invokes.
const QString kDefaultAction = QStringLiteral("default");

QString windowTitleWithBadge(const QString& base, int badge)
{
    return badge > 0 ? QStringLiteral("%1 (%2)").arg(base).arg(badge) : base;
}

} // namespace

DesktopNotifications::DesktopNotifications(QWidget* window, QObject* parent)
    : QObject(parent)
    , window_(window)
    , baseTitle_(window ? window->windowTitle() : QString())
{
    static std::atomic<int> made { 0 };
    connectionName_ = QStringLiteral("tolvana-notifications-%1").arg(++made);
    // Connecting waits for the bus's answer: off the main thread.
    QPointer<DesktopNotifications> self(this);
    // By the address the environment names when it names one: the bus
    // library reads it once per process otherwise.
    DispatchQueue::global().async([self, name = connectionName_,
                                      address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")] {
        const QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                                      : QDBusConnection::connectToBus(address, name);
        DispatchQueue::main().async([self, bus, name] {
            if (self)
                self->connected(bus);
            else
                QDBusConnection::disconnectFromBus(name);
        });
    });
}

DesktopNotifications::~DesktopNotifications()
{
    if (state_ == State::Connected)
        QDBusConnection::disconnectFromBus(connectionName_);
}

QString DesktopNotifications::launcherUri()
{
    QString entry = QGuiApplication::desktopFileName();
    if (entry.isEmpty())
        entry = QCoreApplication::applicationName().toLower();
    return QStringLiteral("application://%1.desktop").arg(entry);
}

void DesktopNotifications::connected(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        state_ = State::Unavailable;
        waiting_.clear();
        tellUnavailableOnce(QStringLiteral("no session bus: %1").arg(bus.lastError().message()));
        return;
    }
    state_ = State::Connected;
    // By interface and path, from any sender: naming the service would make
    // Qt ask the bus for its owner and wait for the answer.
    QDBusConnection(connectionName_)
        .connect(
            QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this, SLOT(onActionInvoked(uint, QString)));
    QDBusConnection(connectionName_)
        .connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
            SLOT(onNotificationClosed(uint, uint)));
    const QList<LocalNotificationRequest> waiting = waiting_.values();
    waiting_.clear();
    for (const LocalNotificationRequest& request : waiting)
        send(request);
    sendBadge();
}

void DesktopNotifications::show(const LocalNotificationRequest& request)
{
    if (state_ == State::Unavailable)
        return;
    if (state_ == State::Connecting || sending_.contains(request.identifier)) {
        waiting_.insert(request.identifier, request);
        return;
    }
    send(request);
}

void DesktopNotifications::send(const LocalNotificationRequest& request)
{
    QVariantMap hints;
    if (request.sound)
        hints.insert(QStringLiteral("sound-name"), kMessageSound);
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QCoreApplication::applicationName() << shown_.value(request.identifier, 0u) << QString() << request.title
         << request.body << QStringList { kDefaultAction, QString() } << hints << -1;
    sending_.insert(request.identifier);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(connectionName_).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, identifier = request.identifier, removals = removals_](QDBusPendingCallWatcher* done) {
            done->deleteLater();
            sending_.remove(identifier);
            const QDBusPendingReply<uint> reply = *done;
            if (reply.isError()) {
                tellUnavailableOnce(QStringLiteral("no notification service: %1").arg(reply.error().message()));
            } else if (removals != removals_) {
                close(reply.value());
            } else {
                shown_.insert(identifier, reply.value());
            }
            if (waiting_.contains(identifier))
                send(waiting_.take(identifier));
        });
}

void DesktopNotifications::removeAll()
{
    ++removals_;
    waiting_.clear();
    for (const uint id : std::as_const(shown_))
        close(id);
    shown_.clear();
}

void DesktopNotifications::setBadgeNumber(int n)
{
    badge_ = qMax(0, n);
    if (window_)
        window_->setWindowTitle(windowTitleWithBadge(baseTitle_, badge_));
    if (state_ == State::Connected)
        sendBadge();
}

void DesktopNotifications::sendBadge()
{
    QDBusMessage update
        = QDBusMessage::createSignal(QStringLiteral("/com/canonical/unity/launcherentry/%1").arg(qHash(launcherUri())),
            kLauncherInterface, QStringLiteral("Update"));
    update << launcherUri()
           << QVariantMap { { QStringLiteral("count"), qint64(badge_) },
                  { QStringLiteral("count-visible"), badge_ > 0 } };
    QDBusConnection(connectionName_).send(update);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& action)
{
    if (action != kDefaultAction)
        return;
    const QString identifier = shown_.key(id);
    if (identifier.isEmpty())
        return;
    if (window_) {
        window_->show();
        window_->raise();
        window_->activateWindow();
    }
    LocalNotifications::instance().respond(identifier);
}

void DesktopNotifications::onNotificationClosed(uint id, uint)
{
    const QString identifier = shown_.key(id);
    if (!identifier.isEmpty())
        shown_.remove(identifier);
}

void DesktopNotifications::close(uint id)
{
    QDBusConnection(connectionName_)
        .asyncCall(
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("CloseNotification")) << id);
}

void DesktopNotifications::tellUnavailableOnce(const QString& why)
{
    if (told_)
        return;
    told_ = true;
    Log::warn(kTag + QStringLiteral("notifications show in the app only (%1)").arg(why));
}

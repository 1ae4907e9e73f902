// Local notifications on the desktop: the requests reach the notification
// service of the session bus (here a private bus with the test's own
// service), a repeated identifier replaces the one shown, a click answers
// with the request, the badge reaches the launcher entry and the window's
// title, and a desktop without the service is told of once in the log.
#include "ui/DesktopNotifications.h"

#include "harness/PrivateSessionBus.h"
#include "harness/TestSupport.h"
#include "notificationserver/NotificationServer.h"
#include "os/DispatchQueue.h"
#include "os/LocalNotifications.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using testsupport::NotificationServer;

const QString kLine = QStringLiteral("notifications show in the app only");

LocalNotificationRequest request(
    const QString& identifier, const QString& body, bool sound = true, const QVariantMap& userInfo = {})
{
    LocalNotificationRequest r;
    r.identifier = identifier;
    r.body = body;
    r.sound = sound;
    r.userInfo = userInfo;
    return r;
}

// The presenter on the bus at address, for the test's span.
class OnTheDesktop {
public:
    explicit OnTheDesktop(const QString& address)
        : bus_(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
        window.setWindowTitle(QStringLiteral("Sparrowtalk4i"));
        desktop = std::make_shared<DesktopNotifications>(&window);
        LocalNotifications::instance().setPresenter(desktop);
    }
    ~OnTheDesktop()
    {
        LocalNotifications::instance().setPresenter(nullptr);
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus_);
    }
    // Until what was asked of the notifications so far has reached the presenter.
    static bool presented()
    {
        bool ran = false;
        DispatchQueue::main().async([&] { ran = true; });
        return testsupport::runUntil([&] { return ran; });
    }

    QWidget window;
    std::shared_ptr<DesktopNotifications> desktop;

private:
    QByteArray bus_;
};

} // namespace

TEST(DesktopNotifications, ShowReplaceClickAndBadgeOnTheNotificationService)
{
    testsupport::PrivateSessionBus bus;
    QString error;
    const QString address = bus.start(&error);
    ASSERT_FALSE(address.isEmpty()) << error.toStdString();
    NotificationServer server;
    ASSERT_TRUE(server.start(address, &error)) << error.toStdString();
    OnTheDesktop on(address);
    LocalNotifications& notifications = LocalNotifications::instance();
    QList<LocalNotificationRequest> answered;
    notifications.setResponseHandler([&](const LocalNotificationRequest& r) { answered << r; });

    // Asked before the bus has answered: the newest of an identifier is shown.
    const QVariantMap ann { { QStringLiteral("chatId"), QStringLiteral("7") } };
    notifications.add(request(QStringLiteral("__LOCAL_PUSH__7"), QStringLiteral("💡Ann 说:one."), true, ann));
    notifications.add(request(QStringLiteral("__LOCAL_PUSH__7"), QStringLiteral("💡Ann 说:two."), true, ann));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.received().size() == 1; })) << server.received().size();
    NotificationServer::Notification first = server.received().first();
    EXPECT_EQ(first.appName, QCoreApplication::applicationName());
    EXPECT_EQ(first.summary, QString()) << "the request's title, none here";
    EXPECT_EQ(first.body, QStringLiteral("💡Ann 说:two."));
    EXPECT_EQ(first.replacesId, 0u);
    EXPECT_TRUE(first.actions.contains(QStringLiteral("default"))) << "a click on it is an answer";
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), DesktopNotifications::kMessageSound);

    // The same identifier again replaces what is shown; another kind shows beside it, here quietly.
    notifications.add(request(QStringLiteral("__LOCAL_PUSH__7"), QStringLiteral("💡Ann 说:three."), true, ann));
    notifications.add(request(QStringLiteral("__LOCAL_PUSH__11"), QStringLiteral("💡Bo(Team):hi"), false));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.received().size() == 3; }));
    const auto receivedWith = [&](const QString& body) {
        for (const NotificationServer::Notification& n : server.received()) {
            if (n.body == body)
                return n;
        }
        return NotificationServer::Notification();
    };
    EXPECT_EQ(receivedWith(QStringLiteral("💡Ann 说:three.")).replacesId, first.id);
    const NotificationServer::Notification quiet = receivedWith(QStringLiteral("💡Bo(Team):hi"));
    EXPECT_EQ(quiet.replacesId, 0u);
    EXPECT_TRUE(quiet.hints.value(QStringLiteral("suppress-sound")).toBool());
    EXPECT_FALSE(quiet.hints.contains(QStringLiteral("sound-name")));
    ASSERT_EQ(server.shown().size(), 2);
    EXPECT_EQ(server.shown().first().body, QStringLiteral("💡Ann 说:three."));

    // The badge: the launcher entry and the window's title.
    notifications.setBadgeNumber(3);
    ASSERT_TRUE(testsupport::runUntil([&] { return server.badge(DesktopNotifications::launcherUri()) == 3; }));
    EXPECT_EQ(on.window.windowTitle(), QStringLiteral("Sparrowtalk4i (3)"));

    // A click answers with the request shown, and what it is about.
    ASSERT_TRUE(server.click(first.id));
    ASSERT_TRUE(testsupport::runUntil([&] { return answered.size() == 1; }));
    EXPECT_EQ(answered.first().identifier, QStringLiteral("__LOCAL_PUSH__7"));
    EXPECT_EQ(answered.first().body, QStringLiteral("💡Ann 说:three."));
    EXPECT_EQ(answered.first().userInfo, ann);

    // A kind shown after its notification was closed is shown anew.
    notifications.add(request(QStringLiteral("__LOCAL_PUSH__7"), QStringLiteral("💡Ann 说:four."), true, ann));
    ASSERT_TRUE(testsupport::runUntil([&] { return server.received().size() == 4; }));
    EXPECT_EQ(server.received().last().replacesId, 0u) << "the one it replaced was closed by the click";

    // Cleared: nothing stays on the desktop, and the badge is gone.
    notifications.removeAllDelivered();
    notifications.setBadgeNumber(0);
    EXPECT_TRUE(testsupport::runUntil([&] { return server.shown().isEmpty(); }));
    EXPECT_TRUE(testsupport::runUntil([&] { return server.badge(DesktopNotifications::launcherUri()) == 0; }));
    EXPECT_EQ(on.window.windowTitle(), QStringLiteral("Sparrowtalk4i"));
}

TEST(DesktopNotifications, WithoutANotificationServiceTheAppSaysSoOnceAndGoesOn)
{
    testsupport::PrivateSessionBus bus;
    QString error;
    const QString busWithoutService = bus.start(&error);
    ASSERT_FALSE(busWithoutService.isEmpty()) << error.toStdString();
    const struct {
        const char* what;
        QString address;
    } cases[] = {
        { "a bus without the service", busWithoutService },
        { "no bus", QStringLiteral("unix:path=") + bus.dir() + QStringLiteral("/nothing-here") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        OnTheDesktop on(c.address);
        LocalNotifications& notifications = LocalNotifications::instance();
        notifications.reset();
        for (int kind : { 7, 11, 7 })
            notifications.add(request(QStringLiteral("__LOCAL_PUSH__%1").arg(kind), QStringLiteral("💡hello")));
        notifications.setBadgeNumber(2);
        ASSERT_TRUE(testsupport::runUntil([&] { return log.contains(kLine); })) << log.lines().join('\n').toStdString();
        ASSERT_TRUE(on.presented());
        ASSERT_TRUE(testsupport::runUntil([&] { return on.desktop->callsOnTheWay() == 0; }));
        notifications.add(request(QStringLiteral("__LOCAL_PUSH__12"), QStringLiteral("💡later")));
        ASSERT_TRUE(on.presented());
        ASSERT_TRUE(testsupport::runUntil([&] { return on.desktop->callsOnTheWay() == 0; }));
        EXPECT_EQ(log.lines().filter(kLine).size(), 1) << log.lines().join('\n').toStdString();
        EXPECT_EQ(notifications.delivered().size(), 3) << "the app keeps them";
        EXPECT_EQ(on.window.windowTitle(), QStringLiteral("Sparrowtalk4i (2)")) << "the badge shows in the title";
    }
}

// Local notifications as a person on a desktop meets them: Ada's app runs on a
// session bus with a notification service (the test's own, which speaks the
// desktop protocol and shows what it is asked to); a friend request and
// Bob's messages, while Ada is on another screen, appear there with the app's
// texts and sound, the newer message in the place of the older, the unread
// count reaches the launcher entry and the window's title, and a click on
// the notification opens Bob's chat. Bob's app has no notification service:
// it says so once and goes on.
#include "JourneyApp.h"
#include "JourneyFixture.h"
#include "harness/PrivateSessionBus.h"
#include "harness/TestPaths.h"
#include "notificationserver/NotificationServer.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace journeys;
using testsupport::NotificationServer;

namespace {

const QString kLauncherUri = QStringLiteral("application://sparrowtalk4i.desktop");
const QString kTitle = QStringLiteral("Sparrowtalk4i");

// The newest notification the service got whose body holds text, if any.
std::optional<NotificationServer::Notification> received(const NotificationServer& server, const QString& text)
{
    const QList<NotificationServer::Notification> all = server.received();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (it->body.contains(text))
            return *it;
    }
    return std::nullopt;
}

} // namespace

TEST_F(Journey, NotificationsReachTheDesktopAndAClickOpensTheChat)
{
    testsupport::PrivateSessionBus bus;
    QString error;
    const QString address = bus.start(&error);
    ASSERT_FALSE(address.isEmpty()) << error.toStdString();
    NotificationServer server;
    ASSERT_TRUE(server.start(address, &error)) << error.toStdString();

    JourneyApp& ada = launch("notify-ada");
    ada.setSessionBus(address);
    ASSERT_TRUE(startLoggedIn(ada, QStringLiteral("ada@tolvana.app")));
    JourneyApp& bob = launchAnother("notify-bob");
    ASSERT_TRUE(startLoggedIn(bob, QStringLiteral("bob@tolvana.app")));

    // Bob's friend request reaches Ada's desktop.
    befriend(bob, ada, QStringLiteral("ada@tolvana.app"), QStringLiteral("hi Ada, it's Bob"));
    if (HasFatalFailure())
        return;
    const auto request = received(server, QStringLiteral("请求加你为好友"));
    ASSERT_TRUE(request) << "the friend request's notification";
    EXPECT_EQ(request->body, QStringLiteral("💡bob 请求加你为好友."));
    EXPECT_EQ(request->appName, kTitle);

    // Ada is on her Messages list; Bob writes twice.
    openChat(bob, QStringLiteral("ada"));
    if (HasFatalFailure())
        return;
    say(bob, QStringLiteral("hello Ada"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return received(server, QStringLiteral("hello Ada")).has_value(); }, JourneyApp::kWaitMs))
        << "Bob's message reaches Ada's desktop";
    const NotificationServer::Notification first = *received(server, QStringLiteral("hello Ada"));
    EXPECT_EQ(first.body, QStringLiteral("💡bob 说:hello Ada."));
    EXPECT_EQ(first.summary, QString());
    EXPECT_EQ(first.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    say(bob, QStringLiteral("are you there?"));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return received(server, QStringLiteral("are you there?")).has_value(); }, JourneyApp::kWaitMs));
    const NotificationServer::Notification second = *received(server, QStringLiteral("are you there?"));
    EXPECT_EQ(second.replacesId, first.id) << "the newer message takes the older one's place";
    int messagesShown = 0;
    for (const NotificationServer::Notification& n : server.shown())
        messagesShown += n.body.contains(QStringLiteral(" 说:")) ? 1 : 0;
    EXPECT_EQ(messagesShown, 1);

    // The unread count (Bob's two messages and the line saying they are
    // friends) on the launcher entry and in the window's title, the same on both.
    EXPECT_TRUE(testsupport::runUntil(
        [&] {
            const qint64 unread = server.badge(kLauncherUri);
            return unread >= 2 && ada.windowTitle() == QStringLiteral("%1 (%2)").arg(kTitle).arg(unread);
        },
        JourneyApp::kWaitMs))
        << server.badge(kLauncherUri) << " on the launcher, " << ada.windowTitle().toStdString();
    ASSERT_TRUE(ada.shot("notified"));
    // What the desktop shows, for a person to look at.
    const QDir shots(testpaths::inBuild(QStringLiteral("screenshots")));
    QDir().mkpath(shots.path());
    EXPECT_TRUE(NotificationServer::card(second).save(
        shots.filePath(QStringLiteral("journey-notify-ada-desktop-notification.png"))));

    // A click on it opens Bob's chat, whose messages are then read.
    ASSERT_TRUE(server.click(second.id));
    ASSERT_TRUE(ada.waitFor("inputToolbar.composer")) << ada.error().toStdString();
    EXPECT_EQ(ada.text("chat.title"), QStringLiteral("bob"));
    EXPECT_GE(ada.waitForRow("chat.messageList", holding(QStringLiteral("are you there?"))), 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("chat-opened-from-notification"));
    EXPECT_TRUE(testsupport::runUntil([&] { return server.badge(kLauncherUri) == 0; }, JourneyApp::kWaitMs))
        << server.badge(kLauncherUri);
    EXPECT_TRUE(testsupport::runUntil([&] { return ada.windowTitle() == kTitle; }, JourneyApp::kWaitMs))
        << ada.windowTitle().toStdString();

    // Bob's desktop has no notification service: his app says so once and goes on.
    EXPECT_EQ(bob.output().count(QStringLiteral("notifications show in the app only")), 1);
    EXPECT_TRUE(bob.waitFor("inputToolbar.composer")) << bob.error().toStdString();
}

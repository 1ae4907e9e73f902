#include "JourneySteps.h"

#include "harness/TestSupport.h"

#include <QJsonArray>

namespace journeys {

void skipOnboarding(JourneyApp& app)
{
    ASSERT_TRUE(app.waitFor("onboarding.skipButton")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("onboarding"));
    ASSERT_TRUE(app.tap("onboarding.skipButton")) << app.error().toStdString();
}

bool startLoggedIn(JourneyApp& app, const QString& email)
{
    [&] {
        ASSERT_TRUE(app.start()) << app.error().toStdString();
        skipOnboarding(app);
        if (!::testing::Test::HasFatalFailure())
            logIn(app, email);
    }();
    return !::testing::Test::HasFatalFailure();
}

void logIn(JourneyApp& app, const QString& email)
{
    ASSERT_TRUE(app.waitFor("login.emailField")) << app.error().toStdString();
    ASSERT_TRUE(app.shot("login-page"));
    ASSERT_TRUE(app.type("login.emailField", email)) << app.error().toStdString();
    ASSERT_TRUE(app.tap("login.sendCodeButton")) << app.error().toStdString();
    ASSERT_TRUE(app.type("login.codeField", kCode)) << app.error().toStdString();
    ASSERT_TRUE(app.shot("login-filled"));
    ASSERT_TRUE(app.tap("login.loginButton")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("financeHeader")) << app.error().toStdString();
}

QStringList rowTexts(JourneyApp& app, const QString& list)
{
    QStringList texts;
    for (const QJsonValue& row : app.find(list).value("rows").toArray())
        texts << row.toString();
    return texts;
}

JourneyApp::RowTest holding(const QString& text)
{
    return [text](const QString& row, const QStringList&) { return row.contains(text); };
}

void befriend(JourneyApp& asker, JourneyApp& answerer, const QString& answererEmail, const QString& greeting)
{
    ASSERT_TRUE(answerer.tap("tabItem3")) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.waitFor("messages.list")) << answerer.error().toStdString();
    const QStringList before = rowTexts(answerer, "messages.list");

    ASSERT_TRUE(asker.tap("tabItem3")) << asker.error().toStdString();
    ASSERT_TRUE(asker.waitFor("messages.searchBox", 10000))
        << "a new user's empty list still shows the search: " << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("messages.plusButton")) << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("messages.moreMenu.item1")) << asker.error().toStdString();
    ASSERT_TRUE(asker.type("addFriend.search", answererEmail)) << asker.error().toStdString();
    ASSERT_TRUE(asker.tap("addFriend.searchButton")) << asker.error().toStdString();
    ASSERT_TRUE(asker.waitFor("addFriend.add")) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-search"));
    ASSERT_TRUE(asker.tap("addFriend.add")) << asker.error().toStdString();
    ASSERT_TRUE(asker.type("addFriend.dialog.message", greeting)) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-request-greeting"));
    ASSERT_TRUE(asker.tap("addFriend.dialog.button1")) << asker.error().toStdString();
    ASSERT_TRUE(asker.shot("friend-request-sent"));
    ASSERT_TRUE(asker.tap("addFriend.back")) << asker.error().toStdString();

    // The request comes to the answerer's Messages tab as a row of its own.
    const int requests = answerer.waitForRow("messages.list",
        [&](const QString& text, const QStringList&) { return !text.isEmpty() && !before.contains(text); });
    ASSERT_GE(requests, 0) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.shot("friend-request-arrived"));
    ASSERT_TRUE(answerer.tapRow("messages.list", requests)) << answerer.error().toStdString();
    const int request = answerer.waitForRow("friendRequests.list", [&](const QString& text, const QStringList& parts) {
        return text.contains(greeting) && parts.contains("accept");
    });
    ASSERT_GE(request, 0) << answerer.error().toStdString();
    ASSERT_TRUE(answerer.shot("friend-request"));
    ASSERT_TRUE(answerer.tapRow("friendRequests.list", request, "accept")) << answerer.error().toStdString();
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return !rowTexts(answerer, "friendRequests.list").join('\n').contains(greeting); }, JourneyApp::kWaitMs))
        << "the accepted request leaves the list";
    ASSERT_TRUE(answerer.shot("friend-request-accepted"));
    ASSERT_TRUE(answerer.tap("friendRequests.back")) << answerer.error().toStdString();
}

void openChat(JourneyApp& app, const QString& title)
{
    ASSERT_TRUE(app.tap("tabItem3")) << app.error().toStdString();
    const int row
        = app.waitForRow("messages.list", [&](const QString& text, const QStringList&) { return text == title; });
    ASSERT_GE(row, 0) << app.error().toStdString();
    ASSERT_TRUE(app.tapRow("messages.list", row)) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("inputToolbar.composer")) << app.error().toStdString();
}

void say(JourneyApp& app, const QString& text)
{
    ASSERT_TRUE(app.type("inputToolbar.composer", text)) << app.error().toStdString();
    ASSERT_TRUE(app.key("inputToolbar.composer", "Return")) << app.error().toStdString();
    ASSERT_GE(app.waitForRow("chat.messageList", holding(text)), 0) << app.error().toStdString();
}

QString makeGroup(JourneyApp& owner, const QStringList& members)
{
    [&] {
        ASSERT_TRUE(owner.tap("tabItem3")) << owner.error().toStdString();
        ASSERT_TRUE(owner.tap("messages.plusButton")) << owner.error().toStdString();
        ASSERT_TRUE(owner.tap("messages.moreMenu.item2")) << owner.error().toStdString();
        for (const QString& member : members) {
            const int row = owner.waitForRow(
                "createGroup.list", [&](const QString& text, const QStringList&) { return text == member; });
            ASSERT_GE(row, 0) << owner.error().toStdString();
            ASSERT_TRUE(owner.tapRow("createGroup.list", row)) << owner.error().toStdString();
        }
        ASSERT_TRUE(owner.shot("group-members-chosen"));
        ASSERT_TRUE(owner.tap("createGroup.create")) << owner.error().toStdString();
        // The group's chat opens, titled with its name and its member count.
        const QString count = QStringLiteral("(%1)").arg(members.size() + 1);
        ASSERT_TRUE(owner.waitForText("chat.title", [&](const QString& title) { return title.endsWith(count); }))
            << owner.error().toStdString();
    }();
    return owner.text("chat.title").section(QLatin1Char('('), 0, 0);
}

} // namespace journeys

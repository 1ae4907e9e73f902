// Journeys through the chat's companion screens: a message forwarded from a
// one-to-one chat to a group through the forward screen, and the chat's
// history searched from its information screen.
#include "JourneyFixture.h"
#include "harness/TestSupport.h"

#include <gtest/gtest.h>

using journeys::JourneyApp;
using namespace journeys;

namespace {

using ChatCompanionJourney = journeys::Journey;

TEST_F(ChatCompanionJourney, ForwardAMessageToAGroupAndSearchTheChat)
{
    const auto trio = startAdaWithTwoFriends("forward");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& carol = *trio->carol;
    const QString group = makeGroup(ada, { "bob", "carol" });
    if (HasFatalFailure())
        return;
    say(ada, QStringLiteral("welcome to the group"));
    if (HasFatalFailure())
        return;

    // In her chat with Bob, Ada writes and forwards her message to the group.
    // The group's chat took the creation screen's place: Back leads to the Messages list.
    ASSERT_TRUE(ada.tap("chat.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("messages.list")) << ada.error().toStdString();
    openChat(ada, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    const QString news = QStringLiteral("the meeting moves to Friday");
    for (const QString& text : { QStringLiteral("see you soon"), news, QStringLiteral("bring the slides") }) {
        say(ada, text);
        if (HasFatalFailure())
            return;
    }
    const int row = ada.waitForRow("chat.messageList", holding(news));
    ASSERT_GE(row, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("chat.messageList", row, "bubble", 800)) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("message-menu"));
    ASSERT_TRUE(ada.tapMenuItem("chat.messageMenu", "chat.menu.forward")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("forwardTarget.tab2")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("forwardTarget.tab2")) << ada.error().toStdString();
    const int groupRow = ada.waitForRow("forwardTarget.list", holding(group.trimmed()));
    ASSERT_GE(groupRow, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("forwardTarget.list", groupRow)) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("forward-target-chosen"));
    ASSERT_TRUE(ada.tap("forwardTarget.forward")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("forwardProgress.done")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("forward-done"));
    ASSERT_TRUE(ada.tap("forwardProgress.done")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("inputToolbar.composer")) << "back in the chat: " << ada.error().toStdString();

    // Carol finds the forwarded message in the group.
    openChat(carol, group);
    if (HasFatalFailure())
        return;
    ASSERT_GE(carol.waitForRow("chat.messageList", holding(news)), 0) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("forward-arrived"));

    // Ada searches her chat with Bob from its information screen and goes back to the message.
    ASSERT_TRUE(ada.tap("chat.info")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("chatInfo.search")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("chat-info"));
    ASSERT_TRUE(ada.tap("chatInfo.search")) << ada.error().toStdString();
    ASSERT_TRUE(ada.type("chatSearch.field", QStringLiteral("friday"))) << ada.error().toStdString();
    ASSERT_TRUE(ada.key("chatSearch.field", "Return")) << ada.error().toStdString();
    const int found = ada.waitForRow("chatSearch.list", holding(news));
    ASSERT_GE(found, 0) << ada.error().toStdString();
    EXPECT_EQ(rowTexts(ada, "chatSearch.list").size(), 1) << "one message holds the word";
    ASSERT_TRUE(ada.shot("chat-search"));
    ASSERT_TRUE(ada.tapRow("chatSearch.list", found)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitGone("chatSearch.field")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("inputToolbar.composer")) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("chat-search-opened"));
}

} // namespace

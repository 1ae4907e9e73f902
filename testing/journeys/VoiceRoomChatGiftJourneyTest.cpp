// Chat, coins and a gift in a voice room through the real program: Ada makes
// a voice room from the meeting list and starts its live; Bob enters as a
// listener on a program of his own, writes a comment that both see, claims
// the day's coins from the coin sheet and gives Ada a gift that both see, then
// two more in a row that the gift panel counts as a combo.
#include "JourneyFixture.h"
#include "MeetingSteps.h"

#include <gtest/gtest.h>

using journeys::JourneyApp;

namespace {

using VoiceRoomChatGiftJourney = journeys::Journey;

const QString kRoomName = QStringLiteral("Chat room");

bool fail(JourneyApp& app)
{
    ADD_FAILURE() << app.error().toStdString();
    return false;
}

// From the Mine tab into the meeting list, and into the room's card there.
bool enterRoomFromMine(JourneyApp& app)
{
    if (!app.tap("tabItem4") || !app.waitFor("mine.meetingsRow") || !app.tap("mine.meetingsRow")
        || !app.waitFor("meeting.list") || !app.tap("meeting.allTab"))
        return fail(app);
    const int row = app.waitForRow("meeting.list", [](const QString& text, const QStringList& parts) {
        return text.contains(kRoomName) && parts.contains(QLatin1String("join"));
    });
    if (row < 0 || !app.tapRow("meeting.list", row, "join") || !app.waitFor("seat0"))
        return fail(app);
    return true;
}

bool chatShows(JourneyApp& app, const QString& comment)
{
    return app.waitForRow("voiceRoomChat.list", [&comment](const QString& text, const QStringList&) {
        return text == comment;
    }) >= 0;
}

} // namespace

TEST_F(VoiceRoomChatGiftJourney, AListenersCommentAndGiftReachTheHost)
{
    if (!startLoggedIn("voiceroom-chat-ada", QStringLiteral("ada@tolvana.app")))
        return;
    JourneyApp& ada = *app_;

    // Ada's voice room, live.
    ASSERT_TRUE(journeys::startVoiceRoomLive(ada, kRoomName));

    // Bob listens and writes; both read the comment.
    JourneyApp& bob = launchAnother("voiceroom-chat-bob");
    if (!startLoggedIn(bob, QStringLiteral("bob@tolvana.app")))
        return;
    ASSERT_TRUE(enterRoomFromMine(bob));
    ASSERT_TRUE(bob.waitGone("micButton")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("chatField") && bob.waitFor("voiceRoomChat.input")) << bob.error().toStdString();
    ASSERT_TRUE(bob.type("voiceRoomChat.input", QStringLiteral("晚上好 Ada"))) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("composer"));
    ASSERT_TRUE(bob.tap("voiceRoomChat.send")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitGone("voiceRoomChat.input")) << bob.error().toStdString();
    ASSERT_TRUE(chatShows(bob, QStringLiteral("晚上好 Ada"))) << bob.error().toStdString();
    ASSERT_TRUE(chatShows(ada, QStringLiteral("晚上好 Ada"))) << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("comment-seen"));

    // Bob claims the day's coins from the coin sheet over the gift panel.
    ASSERT_TRUE(bob.tap("giftButton") && bob.waitFor("voiceRoomGift.send")) << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("voiceRoomGift.recharge") && bob.waitFor("voiceRoomRecharge.claim"))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.tap("voiceRoomRecharge.claim")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("voiceRoomRecharge.claim", [](const QString& t) {
        return t == QStringLiteral("今日已领取");
    })) << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("coins-claimed"));
    ASSERT_TRUE(bob.tap("voiceRoomRecharge.close") && bob.waitGone("voiceRoomRecharge.claim"))
        << bob.error().toStdString();

    // One applause to Ada: the server takes its price once, and both rooms show it.
    const auto coins
        = [](const QString& chip) { return chip.section(QLatin1Char(' '), -1).remove(QLatin1Char(',')).toInt(); };
    ASSERT_TRUE(bob.waitForText("voiceRoomGift.balance", [&](const QString& t) { return coins(t) >= 200; }))
        << bob.error().toStdString();
    const int before = coins(bob.text("voiceRoomGift.balance"));
    ASSERT_TRUE(bob.tap("voiceRoomGift.send")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("voiceRoomGift.balance", [&](const QString& t) { return coins(t) == before - 1; }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.shot("gift-sent"));
    ASSERT_TRUE(ada.shot("gift-received"));
    // Two more in a row make a combo: the tile's badge counts them, each paid once.
    ASSERT_TRUE(bob.tap("voiceRoomGift.send") && bob.tap("voiceRoomGift.send")) << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("voiceRoomGift.balance", [&](const QString& t) { return coins(t) == before - 3; }))
        << bob.error().toStdString();
    ASSERT_TRUE(bob.waitForText("voiceRoomGift.combo.applause", [](const QString& t) {
        return t.startsWith(QLatin1Char('x'));
    })) << bob.error().toStdString();
    EXPECT_EQ(bob.text("voiceRoomGift.send"), QStringLiteral("再送"));
    ASSERT_TRUE(bob.shot("gift-combo"));
    ASSERT_TRUE(bob.tap("voiceRoomGift.close") && bob.waitGone("voiceRoomGift.send")) << bob.error().toStdString();
    ASSERT_TRUE(ada.tap("listenerChip") && ada.waitFor("voiceRoomListeners.tab2")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("voiceRoomListeners.tab2")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForRow(
                    "voiceRoomListeners.list2", [](const QString& text, const QStringList&) { return !text.isEmpty(); })
        >= 0)
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("received-ranking"));
}

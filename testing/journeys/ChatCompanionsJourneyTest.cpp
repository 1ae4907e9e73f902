// Journeys through the chat's companion screens: a message forwarded from a
// one-to-one chat to a group through the forward screen, and the chat's
// history searched from its information screen.
#include "JourneyFixture.h"
#include "harness/TestSupport.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <functional>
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
    // The dialog says it is done; no toast saying the same covers it.
    const auto forwardToasts = [&ada] {
        QStringList found;
        for (const QJsonValue& t : ada.texts())
            if (t[QStringLiteral("name")].toString() == QLatin1String("toastText")
                && t[QStringLiteral("text")].toString().contains(QStringLiteral("转发完成")))
                found << t[QStringLiteral("text")].toString();
        return found;
    };
    EXPECT_EQ(forwardToasts(), QStringList());
    ASSERT_TRUE(ada.tap("forwardProgress.done")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitFor("inputToolbar.composer")) << "back in the chat: " << ada.error().toStdString();

    // Carol finds the forwarded message in the group.
    openChat(carol, group);
    if (HasFatalFailure())
        return;
    ASSERT_GE(carol.waitForRow("chat.messageList", holding(news)), 0) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("forward-arrived"));
    EXPECT_EQ(forwardToasts(), QStringList()) << "once the forward has gone";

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

// Ada sends Bob's card to Carol, who is not Bob's friend: Carol's tap on the
// card opens a stranger's page that offers the friend request, not a friend's
// page with a chat that cannot be sent. Ada's add-friend page, opened again,
// starts on an empty search and finds Carol as a friend, and her own profile
// from the chat shows her e-mail.
TEST_F(ChatCompanionJourney, ACardOfSomeoneWhoIsNotAFriendOffersTheFriendRequest)
{
    const auto trio = startAdaWithTwoFriends("card");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& carol = *trio->carol;

    openChat(ada, QStringLiteral("carol"));
    if (HasFatalFailure())
        return;
    // The card is picked on the contacts in their selection mode; the pick sends it.
    sendFriendsCard(ada, QStringLiteral("bob"));
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(ada.shot("card-sent"));
    ASSERT_TRUE(ada.tap("chat.back")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("tabItem3")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.plusButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("messages.moreMenu.item1")) << ada.error().toStdString();
    // Opened again, the page starts on an empty search; Carol found again is a friend.
    ASSERT_TRUE(ada.waitForText("addFriend.search", [](const QString& t) { return t.isEmpty(); }))
        << "the last opening's search is still in the box: " << ada.text("addFriend.search").toStdString();
    ASSERT_TRUE(ada.type("addFriend.search", QStringLiteral("carol@tolvana.app"))) << ada.error().toStdString();
    ASSERT_TRUE(ada.tap("addFriend.searchButton")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("addFriend.tip", [](const QString& tip) { return tip.contains("你们已经是好友了"); }))
        << "the request Carol accepted still shows as waiting: " << ada.text("addFriend.tip").toStdString();
    ASSERT_TRUE(ada.shot("add-friend-accepted"));
    ASSERT_TRUE(ada.tap("addFriend.back")) << ada.error().toStdString();

    openChat(carol, QStringLiteral("ada"));
    if (HasFatalFailure())
        return;
    // The card's row draws its name and carries no text of its own.
    const int card = carol.waitForRow("chat.messageList", [](const QString& text, const QStringList& parts) {
        return text.isEmpty() && parts.contains(QStringLiteral("bubble"));
    });
    ASSERT_GE(card, 0) << rowTexts(carol, "chat.messageList").join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(carol.tapRow("chat.messageList", card, "bubble")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("friendInfo.request")) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("stranger-card-opened"));
    EXPECT_EQ(carol.text("friendInfo.status"), QStringLiteral("在线")) << "Bob is logged in";
    EXPECT_TRUE(carol.find("friendInfo.tempChat").value("visible").toBool());
    EXPECT_FALSE(carol.find("friendInfo.chat").value("visible").toBool());
    ASSERT_TRUE(carol.tap("friendInfo.request")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("friendReqSend.send")) << carol.error().toStdString();
    ASSERT_TRUE(carol.shot("stranger-friend-request"));

    // A request the IM server never acknowledges is not sent: once the IM core
    // gave up on it, Carol is told so on the screen she can send it from again.
    const QJsonObject manifest = world().manifest();
    const QString acks = manifest["servers"]["im"]["addresses"][2].toString() + QStringLiteral("/control/acks");
    ASSERT_EQ(worldControl(acks, QJsonObject { { "mode", "never" } }).value("mode"), QJsonValue("never"));
    ASSERT_TRUE(carol.tap("friendReqSend.send")) << carol.error().toStdString();
    const bool told = carol.waitForText("alertMessageLabel",
        [](const QString& t) { return t == QStringLiteral("添加好友请求发送失败，您可以稍后再试！"); });
    worldControl(acks, QJsonObject { { "mode", "immediate" } });
    ASSERT_TRUE(told) << "what Carol was told: " << carol.text("alertMessageLabel").toStdString();
    ASSERT_TRUE(carol.shot("stranger-friend-request-not-sent"));
    ASSERT_TRUE(carol.tap("alertAction0")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("friendReqSend.send")) << "the screen stays";
    ASSERT_TRUE(carol.tap("friendReqSend.send")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitGone("friendReqSend.send")) << "sent once the server has it";

    // Ada's own picture beside her card opens her profile, with the e-mail she logs in with.
    openChat(ada, QStringLiteral("carol"));
    if (HasFatalFailure())
        return;
    const int own = ada.waitForRow("chat.messageList", [](const QString& text, const QStringList& parts) {
        return text.isEmpty() && parts.contains(QStringLiteral("avatar"));
    });
    ASSERT_GE(own, 0) << ada.error().toStdString();
    ASSERT_TRUE(ada.tapRow("chat.messageList", own, "avatar")) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("ownProfile.emailValue", [](const QString& t) { return !t.isEmpty(); }))
        << ada.error().toStdString();
    ASSERT_TRUE(ada.shot("own-profile-from-the-chat"));
    EXPECT_EQ(ada.text("ownProfile.emailValue"), QStringLiteral("ada@tolvana.app"));
}

// Ada sends Bob's card from her chat with Carol (`onTheContacts` runs while
// the contacts show), and Carol opens her chat with Ada: the card's row there,
// or -1 with the test's failure.
int sendBobsCardToCarol(JourneyApp& ada, JourneyApp& carol, const std::function<void()>& onTheContacts = {})
{
    int row = -1;
    [&] {
        openChat(ada, QStringLiteral("carol"));
        if (::testing::Test::HasFatalFailure())
            return;
        sendFriendsCard(ada, QStringLiteral("bob"), onTheContacts);
        if (::testing::Test::HasFatalFailure())
            return;
        openChat(carol, QStringLiteral("ada"));
        if (::testing::Test::HasFatalFailure())
            return;
        row = carol.waitForRow("chat.messageList", [](const QString& text, const QStringList& parts) {
            return text.isEmpty() && parts.contains(QStringLiteral("bubble"));
        });
        ASSERT_GE(row, 0) << rowTexts(carol, "chat.messageList").join(QLatin1Char('|')).toStdString();
    }();
    return row;
}

// Bob has a picture of his own. Ada picks his card on her contacts and sends
// it to Carol: the contacts, Ada's card bubble, the bubble Carol receives, her
// answer's quote of it and the stranger's page it opens all show his picture,
// not a default icon.
TEST_F(ChatCompanionJourney, AFriendsCardShowsThePictureHeGaveHimself)
{
    const auto trio = startAdaWithTwoFriends("card-picture");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& bob = *trio->bob;
    JourneyApp& carol = *trio->carol;
    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    const QColor his(200, 90, 40);
    giveOwnAvatar(bob, library, his);
    if (HasFatalFailure())
        return;
    // A 48-point circle of his colour, well over a letter's few points.
    const auto showsHim
        = [&](JourneyApp& app, const char* widget) { return showsColourSoon(app, QLatin1String(widget), his, 900); };

    const int card = sendBobsCardToCarol(
        ada, carol, [&] { EXPECT_TRUE(showsHim(ada, "contacts.list")) << "no picture of Bob on the contacts"; });
    if (card < 0)
        return;
    EXPECT_TRUE(showsHim(ada, "chat.messageList")) << "no picture of Bob on the card Ada sent";
    ASSERT_TRUE(ada.shot("card-sent"));
    EXPECT_TRUE(showsHim(carol, "chat.messageList")) << "no picture of Bob on the card Carol received";
    ASSERT_TRUE(carol.shot("card-received"));
    // Her answer quotes the card: the quote shows his picture too, a second one beside the card's.
    const int onCard = pointsInColour(carol.look(), carol.find("chat.messageList"), his);
    ASSERT_TRUE(carol.tapRow("chat.messageList", card, "bubble", 800)) << carol.error().toStdString();
    ASSERT_TRUE(carol.tapMenuItem("chat.messageMenu", "chat.menu.quote")) << carol.error().toStdString();
    say(carol, QStringLiteral("who is he?"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(showsColourSoon(carol, QStringLiteral("chat.messageList"), his, onCard + 500))
        << "no picture of Bob on the quote of his card";
    ASSERT_TRUE(carol.shot("card-quoted"));
    ASSERT_TRUE(carol.tapRow("chat.messageList", card, "bubble")) << carol.error().toStdString();
    ASSERT_TRUE(carol.waitFor("friendInfo.request")) << carol.error().toStdString();
    EXPECT_TRUE(showsHim(carol, "friendInfo.avatar")) << "no picture of Bob on his page";
    ASSERT_TRUE(carol.shot("card-opened"));
}

// Ada sends Bob's card to Carol before he has a picture: Carol sees the
// default icon. Bob then gives himself a picture: Carol's chat, opened again,
// shows it on the card.
TEST_F(ChatCompanionJourney, ACardShowsThePictureItsFriendGaveHimselfAfterItCame)
{
    const auto trio = startAdaWithTwoFriends("card-later");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    JourneyApp& bob = *trio->bob;
    JourneyApp& carol = *trio->carol;
    if (sendBobsCardToCarol(ada, carol) < 0)
        return;
    ASSERT_TRUE(carol.shot("card-without-picture"));

    QTemporaryDir library;
    ASSERT_TRUE(library.isValid());
    const QColor his(200, 90, 40);
    giveOwnAvatar(bob, library, his);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(carol.tap("chat.back")) << carol.error().toStdString();
    openChat(carol, QStringLiteral("ada"));
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(showsColourSoon(carol, QStringLiteral("chat.messageList"), his, 900))
        << "the card still shows no picture of Bob";
    ASSERT_TRUE(carol.shot("card-with-picture"));
}

// Bob asks Carol from his add-friend page and stays there: when she accepts,
// the page says they are friends, without being left and opened again.
TEST_F(ChatCompanionJourney, AnAddFriendPageLeftOpenSeesTheRequestAccepted)
{
    const auto trio = startAdaWithTwoFriends("left-open");
    if (!trio)
        return;
    befriend(
        *trio->bob, *trio->carol, QStringLiteral("carol@tolvana.app"), QStringLiteral("hi Carol, it's Bob"), false);
}

} // namespace

namespace {

// Opens the "+" panel's item in the open chat, turning to its page if needed.
void tapMoreItem(JourneyApp& app, int item)
{
    if (!app.find("morePanel").value("visible").toBool())
        ASSERT_TRUE(app.tap("inputToolbar.more")) << app.error().toStdString();
    ASSERT_TRUE(app.waitFor("morePanel.item0")) << app.error().toStdString();
    const QString name = QStringLiteral("morePanel.item%1").arg(item);
    if (!app.find(name).value("uncovered").toBool())
        ASSERT_TRUE(app.swipe("morePanel.item0", -200)) << app.error().toStdString();
    ASSERT_TRUE(app.tap(name)) << app.error().toStdString();
}

// In a group's chat, each chooser of the "+" panel opens the screen made for
// it: a friend's card the contacts, a group's card the groups (each in its
// selection mode), "@某人" the group's mention chooser, whose pick lands in
// the composer. Ada's only group is the one she writes in, which the group
// chooser does not offer: its screen says she has no other.
TEST_F(ChatCompanionJourney, TheChatsChoosersOpenTheirOwnScreens)
{
    const auto trio = startAdaWithTwoFriends("choosers");
    if (!trio)
        return;
    JourneyApp& ada = *trio->ada;
    const QString group = makeGroup(ada, { QStringLiteral("bob") });
    if (HasFatalFailure())
        return;
    const struct {
        int item;
        const char* shown;
        const char* back;
        const char* shot;
    } cards[] = { { 5, "contacts.list", "contacts.back", "friend-card-chooser" },
        { 6, "groups.emptyTitle", "groups.back", "group-card-chooser" } };
    for (const auto& card : cards) {
        tapMoreItem(ada, card.item);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ada.waitFor(QLatin1String(card.shown))) << ada.error().toStdString();
        EXPECT_FALSE(ada.find("targetChoose.list").value("visible").toBool()) << "the native chooser opened";
        ASSERT_TRUE(ada.shot(card.shot));
        ASSERT_TRUE(ada.tap(QLatin1String(card.back))) << ada.error().toStdString();
        ASSERT_TRUE(ada.waitFor("inputToolbar.composer")) << ada.error().toStdString();
    }
    tapMoreItem(ada, 7);
    if (HasFatalFailure())
        return;
    const int bob = ada.waitForRow("mentionSelect.list", holding(QStringLiteral("bob")));
    ASSERT_GE(bob, 0) << ada.error().toStdString();
    EXPECT_FALSE(ada.find("targetChoose.list").value("visible").toBool()) << "the native chooser opened";
    // The group is Ada and Bob: she is offered Bob alone, never herself.
    EXPECT_EQ(rowTexts(ada, "mentionSelect.list").size(), 1)
        << rowTexts(ada, "mentionSelect.list").join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ada.shot("mention-chooser"));
    ASSERT_TRUE(ada.tapRow("mentionSelect.list", bob)) << ada.error().toStdString();
    ASSERT_TRUE(ada.waitForText("inputToolbar.composer", [](const QString& t) { return t.contains("@bob"); }))
        << ada.text("inputToolbar.composer").toStdString();
    ASSERT_TRUE(ada.shot("mention-inserted"));
    EXPECT_TRUE(ada.text("chat.title").startsWith(group));
}

} // namespace

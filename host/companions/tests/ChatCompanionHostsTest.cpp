// The chat's companion hosts (forward target, chat information, chat search)
// as their pages call them: forwards go out through the chat's own input to
// the peers on the loopback IM server, the search reads a real message
// database.
#include "ChatInputHarness.h"
#include "CompanionFixture.h"
#include "companions/ChatInfoVeneerViewController.h"
#include "companions/ChatSearchVeneerViewController.h"
#include "companions/ForwardTargetVeneerViewController.h"
#include "im/base/AlarmDto.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/base/UserEntity.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/MessagesProvider.h"
#include "im/store/ChatHistoryTable.h"
#include "im/store/GroupChatHistoryTable.h"
#include "im/store/MyDataBase.h"
#include "im/store/SqliteConnection.h"
#include "screens/ChatScreen.h"
#include "screens/ViewControllerFactory.h"
#include "veneer/StandardMessageCodec.h"

#include <QJsonDocument>

using veneer::MethodResponse;

namespace {

QString textOf(const QJsonObject& packet)
{
    return QJsonDocument::fromJson(packet.value("dataContent").toString().toUtf8()).object().value("m").toString();
}

QStringList idsOf(const QVariant& rows)
{
    QStringList ids;
    for (const QVariant& r : rows.toList())
        ids << r.toMap().value("id").toString();
    return ids;
}

QVariantMap target(const QString& id, const QString& name, bool isGroup)
{
    return { { "targetId", id }, { "targetName", name }, { "isGroup", isGroup } };
}

class RecordingChat : public ViewController, public ChatScreen {
public:
    Kind chatKind() const override { return Kind::Friend; }
    QString chatTargetId() const override { return QStringLiteral("400002"); }
    void setHighlightOnceMsgFingerprint(const QString& fp) override { highlighted << fp; }
    QStringList highlighted;
};

} // namespace

class ChatCompanionHosts : public CompanionFixture {
protected:
    CVXMessage::Ptr received(PeerClient& from, const QString& text)
    {
        const int before = int(messages()->getMessages(kFriend)->count());
        from.sendCommonData(kMe, friendBody(kFriend, kMe, text), 3);
        EXPECT_TRUE(testsupport::runUntil([&] { return messages()->getMessages(kFriend)->count() == before + 1; }));
        const auto list = messages()->getMessages(kFriend);
        return list->get(list->count() - 1);
    }
    template <typename Host> Host* topAs()
    {
        testsupport::runUntil([&] { return qobject_cast<Host*>(top()) && top()->isViewLoaded(); });
        settle();
        return qobject_cast<Host*>(top());
    }
};

TEST_F(ChatCompanionHosts, ForwardOneMessageToAFriendAndToAGroupReachesTheOtherClients)
{
    login();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    const CVXMessage::Ptr news = received(fay, "news of the day");

    // A stranger's chat is on the recent list too, but is no target.
    auto stranger = std::make_shared<AlarmDto>();
    stranger->setAlarmType(AlarmDto::StrangerChat);
    stranger->setDataId(kStranger);
    stranger->setTitle("Stan");
    alarms()->addAlarm(stranger);

    ChatInputHarness input(0, kFriend, QStringLiteral("Fay"));
    input.chooseForwardTarget(nav, news);
    auto* host = topAs<ForwardTargetVeneerViewController>();
    ASSERT_TRUE(host) << "the hosted forward screen, not the native chooser";

    const QVariantMap lists = call(host, "getFriendsAndGroups").value.toMap();
    EXPECT_EQ(idsOf(lists.value("recentChats")), QStringList { kFriend });
    EXPECT_EQ(idsOf(lists.value("friends")).size(), 2);
    EXPECT_TRUE(idsOf(lists.value("friends")).contains(kFriend)) << "a friend with a recent chat is in both lists";
    EXPECT_EQ(idsOf(lists.value("groups")), QStringList { kGroup });
    EXPECT_EQ(lists.value("groups").toList().first().toMap().value("isGroup"), true);

    EXPECT_TRUE(call(host, "forwardTo", target(kOtherFriend, "Otto", false)).isSuccess());
    EXPECT_TRUE(call(host, "forwardTo", target(kGroup, "Team", true)).isSuccess());
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    EXPECT_EQ(textOf(otto.messagesOfTypeu(3).first()), "news of the day");
    ASSERT_TRUE(testsupport::runUntil([&] { return fay.messagesOfTypeu(45).size() == 1; }));
    EXPECT_EQ(textOf(fay.messagesOfTypeu(45).first()), "news of the day");
    EXPECT_EQ(fay.messagesOfTypeu(3).size(), 0) << "nothing back to the chat it came from";

    call(host, "close");
    EXPECT_TRUE(testsupport::runUntil([&] { return top() != host; }));

    // The next forward finds the page of the cached engine as it was left: it is asked to start afresh.
    auto* next = ForwardTargetVeneerViewController::createWithMessage(news, {});
    HostListener module;
    module.listen(next->engine(), ForwardTargetVeneerViewController::kChannel);
    show(next);
    EXPECT_TRUE(testsupport::runUntil([&] { return module.methods == QStringList { "reloadForwardTargets" }; }));
}

// The page says 转发完成 with the host's answers: each answer comes once its
// message went out, and tells a refusal, which stops no later forward.
TEST_F(ChatCompanionHosts, AForwardIsAnsweredOnceItWentOutAndARefusedOneStopsNoLaterOne)
{
    login();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    const CVXMessage::Ptr news = received(fay, "news of the day");
    ChatInputHarness input(0, kFriend, QStringLiteral("Fay"));
    input.chooseForwardTarget(nav, news);
    auto* host = topAs<ForwardTargetVeneerViewController>();
    ASSERT_TRUE(host);

    // Refused by the send flow: no such friend, no such group.
    const struct {
        QString id;
        bool isGroup;
    } refusals[] = { { kStranger, false }, { QStringLiteral("799999"), true } };
    for (const auto& refusal : refusals) {
        const MethodResponse answer = call(host, "forwardTo", target(refusal.id, "X", refusal.isGroup));
        EXPECT_EQ(answer.code, "FORWARD_FAILED") << refusal.id.toStdString();
    }
    const MethodResponse sent = call(host, "forwardTo", target(kOtherFriend, "Otto", false));
    EXPECT_TRUE(sent.isSuccess()) << sent.code.toStdString();
    const auto toOtto = messages()->getMessages(kOtherFriend);
    ASSERT_TRUE(toOtto);
    EXPECT_EQ(toOtto->count(), 1) << "handed to the IM core before the answer";
    ASSERT_TRUE(testsupport::runUntil([&] { return otto.messagesOfTypeu(3).size() == 1; }));
    EXPECT_EQ(textOf(otto.messagesOfTypeu(3).first()), "news of the day");
}

// The lists name friends by their remark too, and a group among the recent
// chats is drawn as a group.
TEST_F(ChatCompanionHosts, TheForwardListsKeepRemarksAndGroupLooks)
{
    login();
    roster()->getFriendInfoByUid(kOtherFriend)->setFriendRemark("Otto R");
    auto chat = std::make_shared<AlarmDto>();
    chat->setAlarmType(AlarmDto::GroupChat);
    chat->setDataId(kGroup);
    chat->setTitle("Team");
    alarms()->addAlarm(chat);
    const QVariantMap lists = ForwardTargetVeneerViewController::candidates();
    QVariantMap otto, team;
    for (const QVariant& row : lists.value("friends").toList())
        if (row.toMap().value("id") == kOtherFriend)
            otto = row.toMap();
    for (const QVariant& row : lists.value("recentChats").toList())
        if (row.toMap().value("id") == kGroup)
            team = row.toMap();
    EXPECT_EQ(otto.value("remark"), "Otto R");
    EXPECT_EQ(team.value("isGroup"), true);
    EXPECT_EQ(team.value("avatarUrl"), FileDownloadHelper::getGroupAvatarDownloadURL(kGroup));
    EXPECT_NE(team.value("avatarUrl"), AvatarHelper::getUserAvatarDownloadURL(kGroup));
}

TEST_F(ChatCompanionHosts, SeveralMessagesGoInTheirOrderToEachTargetAndEndMultiSelectOnce)
{
    login();
    PeerClient& fay = peer(kFriend);
    PeerClient& otto = peer(kOtherFriend);
    const QList<CVXMessage::Ptr> picked { received(fay, "one"), received(fay, "two"), received(fay, "three") };

    ChatInputHarness input(0, kFriend, QStringLiteral("Fay"));
    int ended = 0;
    input.chooseForwardTarget(nav, picked, [&] { ++ended; });
    auto* host = topAs<ForwardTargetVeneerViewController>();
    ASSERT_TRUE(host);
    call(host, "forwardTo", target(kOtherFriend, "Otto", false));
    call(host, "forwardTo", target(kGroup, "Team", true));
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return otto.messagesOfTypeu(3).size() == 3 && fay.messagesOfTypeu(45).size() == 3; }));
    QStringList toOtto, toGroup;
    for (int i = 0; i < 3; ++i) {
        toOtto << textOf(otto.messagesOfTypeu(3).at(i));
        toGroup << textOf(fay.messagesOfTypeu(45).at(i));
    }
    EXPECT_EQ(toOtto, QStringList({ "one", "two", "three" }));
    EXPECT_EQ(toGroup, QStringList({ "one", "two", "three" }));

    // The back press may already have taken the screen away; a close that
    // still reaches it ends nothing twice.
    QPointer<ForwardTargetVeneerViewController> open(host);
    call(host, "onBackPressed");
    if (open)
        call(host, "close");
    settle();
    EXPECT_EQ(ended, 1);
    EXPECT_NE(top(), host);

    // Nothing pending: an empty multi-select, or a picture host asked for messages.
    auto* empty = show(ForwardTargetVeneerViewController::createWithMessages(QList<CVXMessage::Ptr>(), {}));
    const MethodResponse refused = call(empty, "forwardTo", target(kOtherFriend, "Otto", false));
    EXPECT_EQ(refused.code, "NO_MSG");
    EXPECT_EQ(refused.message, "没有待转发的消息");
    QStringList images;
    auto* picture = show(ForwardTargetVeneerViewController::createWithImageFileName(
        "qr.png", [&](const QString& file, int type, const QString& id, const QString&) {
            images << QStringLiteral("%1:%2:%3").arg(file).arg(type).arg(id);
        }));
    call(picture, "forwardTo", target(kGroup, "Team", true));
    settle();
    EXPECT_EQ(images, QStringList { "qr.png:2:" + kGroup });
}

TEST_F(ChatCompanionHosts, ChatInfoTellsWhoThePeerIsAndPinsMutesAndOpensTheSearch)
{
    login();
    // A friend is named as the roster names them: by the remark, when it is more than spaces.
    roster()->getFriendInfoByUid(kFriend)->setFriendRemark("  ");
    auto* info = show(ChatInfoVeneerViewController::createWithUid(kFriend, "F."));
    EXPECT_EQ(call(info, "getChatInfo").value.toMap().value("nickname").toString(), "Fay");
    roster()->getFriendInfoByUid(kFriend)->setFriendRemark("Fay R");
    QVariantMap chat = call(info, "getChatInfo").value.toMap();
    EXPECT_EQ(chat.value("uid"), kFriend);
    EXPECT_EQ(chat.value("nickname").toString(), "Fay R");
    EXPECT_EQ(chat.value("isFriend"), true);
    EXPECT_EQ(chat.value("isMuted"), false);
    EXPECT_EQ(chat.value("isAlwaysTop"), false);
    EXPECT_FALSE(chat.value("avatarUrl").toString().isEmpty());

    call(info, "setMute", true); // a bare boolean is taken too
    EXPECT_FALSE(UserDefaultsToolKits::isChatMsgToneOpen(kFriend));
    EXPECT_EQ(call(info, "getChatInfo").value.toMap().value("isMuted"), true);
    call(info, "setMute", QVariantMap { { "value", false } });
    EXPECT_EQ(call(info, "getChatInfo").value.toMap().value("isMuted"), false);

    // A stranger's chat without a recent entry: pinning makes the entry (kind 8) and pins it.
    auto* stranger = show(ChatInfoVeneerViewController::createWithUid(kStranger, "Stan"));
    chat = call(stranger, "getChatInfo").value.toMap();
    EXPECT_EQ(chat.value("isFriend"), false);
    EXPECT_EQ(chat.value("nickname"), "Stan");
    call(stranger, "setAlwaysTop", QVariantMap { { "value", true } });
    settle();
    EXPECT_TRUE(alarms()->isAlwaysTop(AlarmDto::StrangerChat, kStranger));
    EXPECT_EQ(call(stranger, "getChatInfo").value.toMap().value("isAlwaysTop"), true);

    call(stranger, "searchHistory");
    auto* search = topAs<ChatSearchVeneerViewController>();
    ASSERT_TRUE(search);
    const QVariantMap context = call(search, "getSearchContext").value.toMap();
    EXPECT_EQ(context, (QVariantMap { { "uid", kStranger }, { "chatType", "single" }, { "chatTitle", "Stan" } }));
    call(search, "close");
    EXPECT_TRUE(testsupport::runUntil([&] { return top() == stranger; }));

    // With no peer every action only answers.
    auto* nobody = show(ChatInfoVeneerViewController::createWithUid({}, {}));
    EXPECT_EQ(call(nobody, "getChatInfo").value.toMap().value("nickname"), "");
    EXPECT_TRUE(call(nobody, "searchHistory").isSuccess());
    settle();
    EXPECT_EQ(top(), nobody);
    EXPECT_EQ(call(nobody, "nothingLikeThis").kind, MethodResponse::Kind::NotImplemented);
}

TEST_F(ChatCompanionHosts, ClearingAChatAnswersFirstAndEmptiesItsStore)
{
    login();
    PeerClient& fay = peer(kFriend);
    received(fay, "to be cleared");
    ASSERT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 1; }));
    auto* info = show(ChatInfoVeneerViewController::createWithUid(kFriend, "Fay"));
    EXPECT_TRUE(call(info, "clearHistory").isSuccess());
    EXPECT_TRUE(testsupport::runUntil([&] { return storedCount(kFriend) == 0; }));
    EXPECT_EQ(messages()->getMessages(kFriend)->count(), 0);
}

class ChatSearchHost : public ChatCompanionHosts {
protected:
    // Rows of the one-to-one chat with kFriend (newest last) and of the group.
    void store(int count)
    {
        ASSERT_TRUE(MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
            ChatHistoryTable chat;
            for (int i = 0; i < count; ++i) {
                const QString text
                    = i % 10 == 0 ? QStringLiteral("apple #%1").arg(i) : QStringLiteral("pear #%1").arg(i);
                chat.insertHistory(db, kMe, kFriend, kFriend, "Fay", kBase + i, text, "0",
                    QStringLiteral("fp-%1").arg(i), QuoteMeta());
            }
            chat.insertHistory(
                db, kMe, kFriend, kFriend, "Fay", kBase + count, "100% sure", "0", "fp-pct", QuoteMeta());
            chat.insertHistory(db, kMe, kFriend, kFriend, "Fay", kBase + count + 1, "a_b", "0", "fp-us", QuoteMeta());
            chat.insertHistory(db, kMe, kFriend, kFriend, "Fay", kBase + count + 2, "it's", "0", "fp-q", QuoteMeta());
            chat.insertHistory(
                db, kMe, kFriend, kFriend, "Fay", kBase + count + 3, "apple.jpg", "1", "fp-img", QuoteMeta());
            chat.insertHistory(db, kMe, kFriend, kFriend, "Fay", 0, "apple without a time", "0", "fp-old", QuoteMeta());
            chat.insertHistory(
                db, kMe, kOtherFriend, kOtherFriend, "Otto", kBase, "apple elsewhere", "0", "fp-o", QuoteMeta());
            GroupChatHistoryTable().insertHistory(
                db, kMe, kGroup, kFriend, "Fay", kBase, "apple in the group", "0", "fp-g", QString(), QuoteMeta());
        }));
    }
    static constexpr qint64 kBase = 1767225600; // 2026-01-01 00:00 UTC
};

TEST_F(ChatSearchHost, FindsTheChatsTextMessagesAmongThousandsNewestFirstWithTheKeywordBound)
{
    login();
    store(3000);
    auto* search = show(ChatSearchVeneerViewController::createWithUid(kFriend, "Fay"));
    const QVariantList apples = call(search, "searchMessages", QVariantMap { { "keyword", "apple" } }).value.toList();
    ASSERT_EQ(apples.size(), 301) << "300 texts and the one without a time; no picture, no other chat";
    const QVariantMap newest = apples.first().toMap();
    EXPECT_EQ(newest.value("msgId"), "fp-2990");
    EXPECT_EQ(newest.value("content"), "apple #2990");
    EXPECT_EQ(newest.value("senderId"), kFriend);
    EXPECT_EQ(newest.value("senderName"), "Fay");
    EXPECT_EQ(newest.value("timestamp"), qlonglong(kBase + 2990) * 1000);
    EXPECT_EQ(
        newest.value("timeStr"), QDateTime::fromSecsSinceEpoch(kBase + 2990).toLocalTime().toString("MM-dd HH:mm"));
    EXPECT_FALSE(newest.value("senderAvatar").toString().isEmpty());
    const QVariantMap timeless = apples.last().toMap();
    EXPECT_EQ(timeless.value("msgId"), "fp-old");
    EXPECT_EQ(timeless.value("timeStr"), "");
    EXPECT_EQ(timeless.value("timestamp"), qlonglong(0));

    // The keyword is a value, not a pattern or SQL.
    const auto ids = [&](const QVariant& keyword) {
        QStringList out;
        for (const QVariant& r : call(search, "searchMessages", QVariantMap { { "keyword", keyword } }).value.toList())
            out << r.toMap().value("msgId").toString();
        return out;
    };
    EXPECT_EQ(ids("%"), QStringList { "fp-pct" });
    EXPECT_EQ(ids("_"), QStringList { "fp-us" });
    EXPECT_EQ(ids("'"), QStringList { "fp-q" });
    EXPECT_EQ(ids("x' OR '1'='1"), QStringList());
    EXPECT_EQ(ids("   "), QStringList()) << "spaces reach the store and find nothing";
    EXPECT_EQ(ids(""), QStringList());
    EXPECT_EQ(ids(QVariant()), QStringList());

    // A group search reads the group's rows only, whatever the page sends.
    auto group = std::make_shared<GroupEntity>();
    group->setG_id(kGroup);
    group->setG_name("Team");
    // The group information screen opens it through the router.
    ASSERT_TRUE(ViewControllerFactory::goChatSearchViewController(nav, group));
    auto* inGroup = topAs<ChatSearchVeneerViewController>();
    ASSERT_TRUE(inGroup);
    EXPECT_EQ(call(inGroup, "getSearchContext").value.toMap(),
        (QVariantMap { { "groupId", kGroup }, { "chatType", "group" }, { "chatTitle", "Team" } }));
    const QVariantList found = call(inGroup, "searchMessages",
        QVariantMap { { "keyword", "apple" }, { "groupId", "elsewhere" }, { "chatType", "single" } })
                                   .value.toList();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().toMap().value("msgId"), "fp-g");

    // A store that cannot be read answers a failure, not "nothing found".
    ASSERT_TRUE(MyDataBase::inTransaction([](SqliteConnection& db, bool&) {
        EXPECT_TRUE(db.executeUpdate(QStringLiteral("DROP TABLE groupchat_msg")));
    }));
    EXPECT_EQ(call(inGroup, "searchMessages", QVariantMap { { "keyword", "apple" } }).code, "LOAD_FAILED");
}

// The rows share what repeats from one row to the next (a sender's id, name,
// avatar and minute): each row still shows its own when senders alternate,
// change their name, or have none.
TEST_F(ChatSearchHost, EachRowShowsItsOwnSenderWhenSendersAlternate)
{
    login();
    struct Row {
        QString senderId;
        QString senderName;
        qint64 date;
    };
    const Row stored[] = { { kFriend, "Fay", kBase }, { kFriend, "Fay", kBase + 1 },
        { kOtherFriend, "Otto", kBase + 2 }, { kOtherFriend, QString(), kBase + 3 }, { kFriend, "Fay", kBase + 200 },
        { kFriend, "Fay B.", kBase + 201 }, { QString(), QString(), kBase + 202 }, { kFriend, "Fay B.", kBase + 203 } };
    ASSERT_TRUE(MyDataBase::inTransaction([&](SqliteConnection& db, bool&) {
        for (const Row& r : stored) {
            GroupChatHistoryTable().insertHistory(db, kMe, kGroup, r.senderId, r.senderName, r.date, "kiwi", "0",
                QStringLiteral("fp-%1").arg(r.date), QString(), QuoteMeta());
        }
    }));
    // The rows as the page reads them, through the channel's codec.
    QVariant answer;
    ASSERT_TRUE(veneer::StandardMessageCodec::decodeMessage(
        veneer::StandardMessageCodec::encodeMessage(
            QVariant(*ChatSearchVeneerViewController::searchRows(1, kGroup, "kiwi"))),
        answer));
    const QVariantList found = answer.toList();
    ASSERT_EQ(found.size(), qsizetype(std::size(stored)));
    QHash<QString, QString> avatars;
    for (qsizetype i = 0; i < found.size(); ++i) {
        const Row& r = stored[std::size(stored) - 1 - i]; // newest first
        const QVariantMap row = found.at(i).toMap();
        EXPECT_EQ(row.value("msgId"), QStringLiteral("fp-%1").arg(r.date)) << i;
        EXPECT_EQ(row.value("senderId"), QString(r.senderId.isNull() ? "" : r.senderId)) << i;
        EXPECT_EQ(row.value("senderName"), QString(r.senderName.isNull() ? "" : r.senderName)) << i;
        EXPECT_EQ(row.value("timeStr"), QDateTime::fromSecsSinceEpoch(r.date).toString("MM-dd HH:mm")) << i;
        const QString avatar = row.value("senderAvatar").toString();
        EXPECT_EQ(avatar.isEmpty(), r.senderId.isEmpty()) << i;
        EXPECT_EQ(avatars.value(r.senderId, avatar), avatar) << i << ": one address per sender";
        avatars.insert(r.senderId, avatar);
        for (const char* key : { "msgId", "senderId", "senderName", "senderAvatar", "content", "timeStr" })
            EXPECT_FALSE(row.value(key).toString().isNull()) << i << key;
    }
    EXPECT_NE(avatars.value(kFriend), avatars.value(kOtherFriend));
}

TEST_F(ChatSearchHost, OpeningAResultReturnsToTheChatAndHighlightsIt)
{
    login();
    auto* chat = new RecordingChat;
    nav->pushViewController(chat, false);
    auto* info = show(ChatInfoVeneerViewController::createWithUid(kFriend, "Fay"));
    call(info, "searchHistory");
    auto* search = topAs<ChatSearchVeneerViewController>();
    ASSERT_TRUE(search);
    EXPECT_TRUE(call(search, "openMessage", QVariantMap { { "msgId", "fp-7" } }).isSuccess());
    EXPECT_TRUE(testsupport::runUntil([&] { return top() == chat; })) << "the search and the chat info leave";
    EXPECT_TRUE(chat->highlighted.isEmpty()) << "marked once the chat shows again";
    advance(ChatSearchVeneerViewController::kHighlightDelayMs + 50);
    EXPECT_EQ(chat->highlighted, QStringList { "fp-7" });

    // With no chat below, the search only closes.
    nav->popToRootViewController(false);
    settle();
    ViewController* root = top();
    auto* alone = show(ChatSearchVeneerViewController::createWithUid(kFriend, "Fay"));
    call(alone, "openMessage", QVariantMap { { "msgId", "fp-7" } });
    EXPECT_TRUE(testsupport::runUntil([&] { return top() == root; }));
    EXPECT_NE(top(), alone);
}

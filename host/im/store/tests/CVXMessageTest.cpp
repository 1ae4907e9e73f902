#include "im/store/CVXMessage.h"

#include "im/base/IMClientHooks.h"
#include "im/base/UserEntity.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/RedPacketMediaItem.h"
#include "im/store/RevokedMeta.h"
#include "im/store/VoipRecordMeta.h"

#include <gtest/gtest.h>

void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace {

// Logs "100" in to the IM core and the client manager for the test's lifetime.
class LoggedIn {
public:
    explicit LoggedIn(const QString& uid = QStringLiteral("100"))
    {
        CVXMessage::setLoginUserIdSource([uid] { return uid; });
        auto user = std::make_shared<UserEntity>();
        user->setUser_uid(uid);
        IMClientHooks::setLocalUserProvider([user] { return user; });
    }
    ~LoggedIn()
    {
        CVXMessage::setLoginUserIdSource({});
        IMClientHooks::setLocalUserProvider({});
    }
};

QString revoked(const QString& uid, const QString& nick, const QString& beUid, const QString& beNick)
{
    RevokedMeta meta = RevokedMeta::initWith(uid, nick, QStringLiteral("fp"));
    meta.beUid = beUid;
    meta.beNickName = beNick;
    return meta.toJSON();
}

TEST(CVXMessagePreview, TextsByContentType)
{
    LoggedIn login;
    const QString q = QStringLiteral("\"");
    struct Case {
        int type;
        QString content;
        QString preview;
    } cases[] = {
        { 1, "img.jpg", "[图片]" },
        { 2, "1500_abc.amr", "[语音] 1''" },
        { 2, "5000_abc.amr", "[语音] 5''" },
        { 2, "noduration.amr", "[语音]" },
        { 3, "x", "[收到礼物]" },
        { 4, "x", "[能送我个礼物吗？]" },
        { 5, FileMeta::initWith("a.pdf", "m", 10).toJSON(), "[文件] a.pdf" },
        { 5, "not a meta", "[文件]" },
        { 6, "{}", "[短视频]" },
        { 7, ContactMeta::initWith(1, "g", "G", {}).toJSON(), "[群名片]" },
        { 7, ContactMeta::initWith(0, "u", "U", {}).toJSON(), "[个人名片]" },
        { 8, R"({"locationTitle":"Park"})", "[位置]Park" },
        { 8, R"({"locationTitle":""})", "[位置]" },
        { 9, VoipRecordMeta::initWith(1, 3, 125).toJSON(), "[视频通话]聊天时长 2:05" },
        { 9, VoipRecordMeta::initWith(1, 3, 0).toJSON(), "[视频通话]" },
        { 9, VoipRecordMeta::initWith(0, 0).toJSON(), "[语音通话]已取消" },
        { 9, VoipRecordMeta::initWith(0, 1).toJSON(), "[语音通话]已拒绝" },
        { 9, VoipRecordMeta::initWith(0, 2).toJSON(), "[语音通话]未应答" },
        { 10, R"({"packet_id":"p"})", "[红包]" },
        { 0, "hello", "hello" },
        { 90, "notice", "notice" },
        { 92, revoked("100", "Me", {}, {}), "" },
        { 91, "garbage", "撤回了一条消息" },
        { 91, revoked("100", "Me", {}, {}), "你撤回了一条消息" },
        { 91, revoked("200", "Kite", "100", "Me"), q + "Kite" + q + " 撤回了你的一条消息" },
        { 91, revoked("100", "Me", "200", "Kite"), "你撤回了 " + q + "Kite" + q + " 的一条消息" },
        { 91, revoked("300", "Owner", "200", "Kite"), q + "Owner" + q + " 撤回了 " + q + "Kite" + q + " 的一条消息" },
        { 91, revoked("200", "Kite", "200", "Kite"), q + "Kite" + q + " 撤回了一条消息" },
        { 55, "unknown type", "unknown type" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVXMessage::parseMessageContentPreview(c.content, c.type), c.preview)
            << "type " << c.type << " content " << c.content.toStdString();
    EXPECT_EQ(CVXMessage::parseMessageContentPreview(QString(), 1), "");
}

TEST(CVXMessagePreview, RevokedByNobodyKnownWithoutLogin)
{
    // Without a local user the operator is always named.
    EXPECT_EQ(CVXMessage::parseMessageContentPreview(revoked("100", "Me", {}, {}), 91),
        QStringLiteral("\"Me\" 撤回了一条消息"));
}

TEST(CVXMessage, ActionsFollowDirectionStateAndType)
{
    LoggedIn login;
    auto own = CVXMessage::createChatMsgEntity_OUTGO_TEXT("hi", "fp1");
    EXPECT_EQ(own->senderDisplayName, "我");
    EXPECT_TRUE(own->isOutgoing());
    for (int state : { 0, 2 }) {
        own->sendStatus = state;
        EXPECT_FALSE(own->isRevokeEnabled());
        EXPECT_FALSE(own->isForwardEnabled());
        EXPECT_FALSE(own->isQuoteEnabled());
    }
    own->sendStatus = 1;
    EXPECT_TRUE(own->isRevokeEnabled());
    EXPECT_TRUE(own->isQuoteEnabled());

    auto call
        = CVXMessage::prepareChatMessageData_incoming(VoipRecordMeta::initWith(1, 3, 4).toJSON(), "Kite", {}, 9, "200");
    auto packet = CVXMessage::prepareChatMessageData_incoming(R"({"packet_id":"p1"})", "Kite", {}, 10, "200");
    auto text = CVXMessage::prepareChatMessageData_incoming("yo", "Kite", {}, 0, "200");
    EXPECT_FALSE(call->isForwardEnabled());
    EXPECT_FALSE(packet->isQuoteEnabled());
    EXPECT_TRUE(text->isForwardEnabled());
    EXPECT_FALSE(text->isRevokeEnabled());

    auto notice = CVXMessage::createSystemMsgEntity_TEXT("joined", {}, "0");
    EXPECT_TRUE(notice->isControl());
    EXPECT_FALSE(notice->isForwardEnabled());
    EXPECT_EQ(notice->senderDisplayName, "");
}

TEST(CVXMessage, NothingIsOutgoingWithoutLogin)
{
    auto own = CVXMessage::createChatMsgEntity_OUTGO_TEXT("hi", "fp1");
    own->sendStatus = 1;
    EXPECT_FALSE(own->isOutgoing());
    EXPECT_FALSE(CVXMessage::isOutgoing(QString()));
    EXPECT_FALSE(own->isRevokeEnabled());
}

TEST(CVXMessage, MediaTypes)
{
    struct Case {
        int type;
        bool media;
    } cases[]
        = { { 0, false }, { 1, true }, { 2, true }, { 3, false }, { 4, false }, { 5, true }, { 6, true }, { 7, true },
              { 8, true }, { 9, false }, { 10, true }, { 11, false }, { 90, false }, { 91, false }, { 92, false } };
    for (const auto& c : cases)
        EXPECT_EQ(CVXMessage("1", "n", QDateTime::currentDateTime(), c.type).isMediaMessage(), c.media) << c.type;
}

TEST(CVXMessage, IncomingEntryPicksTheFactoryByType)
{
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    struct Case {
        int type;
        QString content;
        int expectedType;
    } cases[] = {
        { 3, "gift", 0 },
        { 92, "{\"fpForMessage\":\"x\"}", 0 },
        { 77, "new kind", 0 },
        { 90, "notice", 90 },
        { 91, "{}", 91 },
        { 1, "a.jpg", 1 },
        { 2, "1000_x.amr", 2 },
        // A content that is not its record's JSON is kept as received.
        { 5, "not json", 5 },
        { 6, "[1]", 6 },
        { 7, "", 7 },
        { 8, "{", 8 },
        { 9, "x", 9 },
    };
    for (const auto& c : cases) {
        auto m = CVXMessage::prepareChatMessageData_incoming(c.content, "Kite", when, c.type, "200");
        EXPECT_EQ(m->msgType, c.expectedType) << c.type;
        EXPECT_EQ(m->text, c.content) << c.type;
        EXPECT_EQ(m->date, when);
        EXPECT_EQ(m->senderId, "200");
    }

    const qint64 big = (qint64(1) << 32) + 1;
    auto file = CVXMessage::prepareChatMessageData_incoming(
        FileMeta::initWith("f.bin", "md5", big).toJSON(), "Kite", {}, 5, "200");
    EXPECT_EQ(file->msgType, 5);
    EXPECT_EQ(FileMeta::fromJSON(file->text)->fileLength, big);
    EXPECT_TRUE(file->date.isValid());

    auto packet = CVXMessage::prepareChatMessageData_incoming(R"({"packet_id":"p1"})", "Kite", {}, 10, "200");
    auto item = std::dynamic_pointer_cast<RedPacketMediaItem>(packet->media);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isOutgoing());
    EXPECT_EQ(item->packetId(), "p1");
    EXPECT_EQ(packet->hash(), packet->messageHash());
}

} // namespace

#include "im/store/CMDBody4GroupNameChangedNotification.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/ImTypes.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgBody4Friend.h"
#include "im/store/MsgBody4Group.h"
#include "im/store/RevokedMeta.h"
#include "im/store/VoipRecordMeta.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QSet<QString> keysOf(const QString& json)
{
    const QStringList keys = QJsonDocument::fromJson(json.toUtf8()).object().keys();
    return QSet<QString>(keys.begin(), keys.end());
}

QSet<QString> setOf(std::initializer_list<const char*> keys)
{
    QSet<QString> out;
    for (const char* k : keys)
        out.insert(QString::fromLatin1(k));
    return out;
}

QuoteMeta sampleQuote()
{
    QuoteMeta q;
    q.quote_fp = QStringLiteral("parent-1");
    q.quote_sender_uid = QStringLiteral("400");
    q.quote_sender_nick = QStringLiteral("Kite");
    q.quote_content = QStringLiteral("hi");
    q.quote_type = 0;
    return q;
}

TEST(MessageBody, KeySetsPerBodyKind)
{
    const auto rootKeys = setOf({ "f", "t", "m", "cy", "ty", "quote_status", "quote_type" });
    const auto quoteTexts = setOf({ "quote_fp", "quote_sender_uid", "quote_sender_nick", "quote_content" });

    MsgBody4Friend plain = MsgBody4Friend::constructFriendChatMsgBody("1", "2", "hello", imtypes::TM_TYPE_TEXT);
    MsgBody4Friend quoted = plain;
    quoted.setQuoteMeta(sampleQuote());
    MsgBody4Guest guest = MsgBody4Guest::constructGuestChatMsgBody(0, "1", "Me", "2", "yo");
    MsgBody4Group group = MsgBody4Group::constructGroupChatMsgBody(0, "1", "Me", "g9", "all", "fp-1", {});
    MsgBody4Group mentioned = MsgBody4Group::constructGroupChatMsgBody(0, "1", "Me", "g9", "@all", "fp-2", { "0" });
    MsgBody4Group notice = MsgBody4Group::constructGroupSystenMsgBody("g9", "joined");

    struct Case {
        const char* name;
        QString json;
        QSet<QString> keys;
    } cases[] = {
        { "friend without quote", plain.toJSON(), rootKeys },
        { "friend with quote", quoted.toJSON(), rootKeys + quoteTexts },
        { "guest", guest.toJSON(), rootKeys + setOf({ "nickName" }) },
        { "group, nobody mentioned", group.toJSON(), rootKeys + setOf({ "nickName", "parentFp" }) },
        { "group, everybody mentioned", mentioned.toJSON(), rootKeys + setOf({ "nickName", "parentFp", "at" }) },
        { "group notice", notice.toJSON(), rootKeys + setOf({ "nickName" }) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(keysOf(c.json), c.keys) << c.name << ": " << c.json.toStdString();

    const QJsonObject m = QJsonDocument::fromJson(mentioned.toJSON().toUtf8()).object();
    EXPECT_EQ(m.value("at").toArray(), QJsonArray({ "0" }));
    EXPECT_EQ(m.value("cy").toInt(), 2);
    const QJsonObject n = QJsonDocument::fromJson(notice.toJSON().toUtf8()).object();
    EXPECT_EQ(n.value("f").toString(), "0");
    EXPECT_EQ(n.value("nickName").toString(), "");
    EXPECT_EQ(n.value("ty").toInt(), 90);
    EXPECT_EQ(QJsonDocument::fromJson(plain.toJSON().toUtf8()).object().value("cy").toInt(), 0);
    EXPECT_EQ(QJsonDocument::fromJson(guest.toJSON().toUtf8()).object().value("cy").toInt(), 1);
}

// A friend's body is written straight into bytes: the same bytes as its
// object through the document, texts with and without values, escapes and
// characters beyond ASCII included, and a lone surrogate left to the document.
TEST(MessageBody, AFriendBodyIsWrittenByteForByteAsItsDocument)
{
    MsgBody4Friend plain = MsgBody4Friend::constructFriendChatMsgBody("1", "2", "hello", imtypes::TM_TYPE_TEXT);
    MsgBody4Friend quoted = plain;
    quoted.setQuoteMeta(sampleQuote());
    quoted.quote_status = 1;
    quoted.quote_type = -7;
    MsgBody4Friend escaped
        = MsgBody4Friend::constructFriendChatMsgBody("1", "2", QString::fromUtf8("\"q\" \\ /\n\t\x01 é 中 😀"), 90);
    MsgBody4Friend empty = MsgBody4Friend::constructFriendChatMsgBody(QString(), "", "x", 0);
    empty.quote_fp = QStringLiteral("");
    MsgBody4Friend lone = MsgBody4Friend::constructFriendChatMsgBody("1", "2", QString(QChar(0xD800)), 0);
    for (const MsgBody4Friend* body : { &plain, &quoted, &escaped, &empty, &lone }) {
        const QString document = QString::fromUtf8(QJsonDocument(body->toJsonObject()).toJson(QJsonDocument::Compact));
        EXPECT_EQ(body->toJSON(), document) << document.toStdString();
    }
}

TEST(MessageBody, ReadingIgnoresUnknownKeysAndDefaultsMissingOnes)
{
    auto body = MsgBody4Group::fromJSON(
        R"({"f":"7","t":"g1","m":"x","ty":5,"parentFp":"P","at":["8",9],"extra":{"a":1},"nickName":["a","b"]})");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->cy, 0);
    EXPECT_EQ(body->ty, 5);
    EXPECT_EQ(body->parentFp, "P");
    EXPECT_EQ(body->at, QStringList({ "8", "9" }));
    EXPECT_EQ(body->nickName, "a,b");
    EXPECT_TRUE(body->quote_fp.isNull());
    EXPECT_EQ(body->quote_status, 0);

    EXPECT_FALSE(MsgBodyRoot::parseFromSender("not json"));
    EXPECT_FALSE(MsgBodyRoot::parseFromSender("[1,2]"));
    EXPECT_FALSE(MsgBodyRoot::parseFromSender(QString()));
    EXPECT_FALSE(FileMeta::fromJSON("{broken"));

    // Peer-written numbers: exact 64-bit values, fractions dropped, out of range as absent.
    const struct {
        const char* json;
        qint64 length;
    } lengths[] = {
        { R"({"fileLength":9007199254740993})", 9007199254740993LL },
        { R"({"fileLength":"12"})", 12 },
        { R"({"fileLength":2.9})", 2 },
        { R"({"fileLength":1e300})", 0 },
        { R"({"fileLength":-1e300})", 0 },
        { R"({"fileLength":null})", 0 },
    };
    for (const auto& c : lengths) {
        const auto meta = FileMeta::fromJSON(QString::fromLatin1(c.json));
        ASSERT_TRUE(meta) << c.json;
        EXPECT_EQ(meta->fileLength, c.length) << c.json;
    }

    // 32-bit fields take their default for any number they cannot hold, never a wrapped one.
    const struct {
        const char* json;
        int ty;
    } kinds[] = {
        { R"({"ty":2147483647})", 2147483647 },
        { R"({"ty":-2147483648})", -2147483648 },
        { R"({"ty":4294967301})", 0 },
        { R"({"ty":"4294967301"})", 0 },
        { R"({"ty":-2147483649})", 0 },
        { R"({"ty":1e30})", 0 },
    };
    for (const auto& c : kinds) {
        const auto body = MsgBody4Group::fromJSON(QString::fromLatin1(c.json));
        ASSERT_TRUE(body) << c.json;
        EXPECT_EQ(body->ty, c.ty) << c.json;
    }
    const auto voip = VoipRecordMeta::fromJSON(R"({"recordType":8589934593,"duration":1e19})");
    ASSERT_TRUE(voip);
    EXPECT_EQ(voip->recordType, 3) << "the stated default, not 1";
    EXPECT_EQ(voip->duration, 0);

    // Numbers given for texts read as their shortest decimal form.
    const auto texts = MsgBody4Group::fromJSON(R"({"nickName":0.1,"at":[1.5e300,0.3]})");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->nickName, "0.1");
    EXPECT_EQ(texts->at, QStringList({ "1.5e+300", "0.3" }));
}

TEST(MessageBody, MetasRoundTripWithTheirKeys)
{
    const qint64 big = (qint64(1) << 33) + 12345;
    auto file = FileMeta::fromJSON(FileMeta::initWith("a.pdf", "abc", big).toJSON());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileLength, big);
    EXPECT_EQ(file->fileName, "a.pdf");

    // Defaults of a call record differ from zero.
    auto voip = VoipRecordMeta::fromJSON("{}");
    ASSERT_TRUE(voip);
    EXPECT_EQ(voip->voipType, 1);
    EXPECT_EQ(voip->recordType, 3);

    LocationMeta loc;
    loc.locationTitle = "Park";
    loc.longitude = 13.25;
    auto locBack = LocationMeta::fromJSON(loc.toJSON());
    ASSERT_TRUE(locBack);
    EXPECT_DOUBLE_EQ(locBack->longitude, 13.25);
    EXPECT_EQ(keysOf(loc.toJSON()), setOf({ "locationTitle", "longitude", "latitude" }));

    CMDBody4GroupNameChangedNotification renamed;
    renamed.changedByUid = "1";
    renamed.nnewGroupName = "New";
    renamed.gid = "g1";
    CMDBody4ProcessFriendRequest answer;
    answer.srcUserUid = "2";
    answer.localUserUid = "1";
    const struct {
        const char* name;
        QString json;
        QSet<QString> keys;
    } records[] = {
        { "file without digest", FileMeta::initWith("a.pdf", QString(), 3).toJSON(),
            setOf({ "fileName", "fileLength" }) },
        { "call record", VoipRecordMeta::initWith(0, 1).toJSON(), setOf({ "voipType", "recordType", "duration" }) },
        { "contact card", ContactMeta::initWith(1, "g1", "Team", QString()).toJSON(),
            setOf({ "type", "uid", "nickName" }) },
        { "revoke", RevokedMeta::initWith("1", "Me", "fp").toJSON(), setOf({ "uid", "nickName", "fpForMessage" }) },
        { "group renamed", renamed.toJSON(), setOf({ "changedByUid", "nnewGroupName", "gid" }) },
        { "friend request answer", answer.toJSON(), setOf({ "srcUserUid", "localUserUid" }) },
    };
    for (const auto& r : records)
        EXPECT_EQ(keysOf(r.json), r.keys) << r.name << ": " << r.json.toStdString();
}

TEST(MessageBody, GuestCloneDropsTheQuote)
{
    MsgBody4Guest body = MsgBody4Guest::constructGuestChatMsgBody(0, "1", "Me", "2", "yo");
    body.setQuoteMeta(sampleQuote());
    const MsgBody4Guest copy = body.clone();
    EXPECT_EQ(copy.nickName, "Me");
    EXPECT_EQ(copy.cy, 1);
    EXPECT_TRUE(copy.quote_fp.isNull());
    EXPECT_FALSE(keysOf(copy.toJSON()).contains("quote_fp"));
    // setQuoteMeta with nothing keeps what is there.
    body.setQuoteMeta(nullptr);
    EXPECT_EQ(body.quote_fp, "parent-1");
}

} // namespace

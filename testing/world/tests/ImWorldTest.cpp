// The world's IM server and its REST endpoint called from outside, as the app
// calls them: the REST login, the socket login with the token it issued,
// messages to users with and without a connection, the offline pull.
#include "harness/LocalWorldTest.h"
#include "harness/TestSupport.h"
#include "imserver/FakeImServer.h"
#include "imserver/PeerClient.h"

#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The world's demo users, their friendship and their group.
const QString kDemo = QStringLiteral("10001");
const QString kFriend = QStringLiteral("10002");
const QString kGroup = QStringLiteral("20001");

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

class ImWorldTest : public testsupport::LocalWorldTest {
protected:
    quint16 imPort() const { return quint16(world().config().value("im.port").toInt()); }

    // One REST call as the app makes it: the envelope, newData as JSON text.
    // The reply's envelope; empty when none came.
    QJsonObject rest(int processor, int job, int action, const QString& token, const QJsonValue& data)
    {
        const QString imRest = world().config().value("imrest.baseUrl").toString();
        QNetworkAccessManager network;
        QNetworkRequest request { QUrl(imRest + QStringLiteral("/sparrowtalk-pro/rest_post")) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        const QString newData = data.isObject() ? compact(data.toObject()) : data.toString();
        const QJsonObject envelope { { "processorId", processor }, { "jobDispatchId", job }, { "actionId", action },
            { "token", token }, { "newData", newData } };
        std::unique_ptr<QNetworkReply> reply(network.post(request, QJsonDocument(envelope).toJson()));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }
    // The product token of the address: its login to the account service
    // with the code the world mails every time.
    QString productToken(const QString& mail)
    {
        const QString finance = world().config().value("finance.apiBaseUrl").toString();
        QNetworkAccessManager network;
        QUrl code(finance + QStringLiteral("/api/email/code"));
        code.setQuery(QUrlQuery { { QStringLiteral("email"), mail } });
        std::unique_ptr<QNetworkReply> mailed(network.get(QNetworkRequest(code)));
        testsupport::runUntil([&] { return mailed->isFinished(); }, 20000);
        QNetworkRequest request { QUrl(finance + QStringLiteral("/api/user/register/login")) };
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(
            network.post(request, QJsonDocument(QJsonObject { { "email", mail }, { "captcha", "123456" } }).toJson()));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return QJsonDocument::fromJson(reply->readAll()).object().value("data").toObject().value("token").toString();
    }
    // The IM token the REST login issues for the address with the product
    // token given (the address's own when none); empty when refused.
    QString logIn(const QString& mail, const std::optional<QString>& withProductToken = std::nullopt)
    {
        const QString product = withProductToken ? *withProductToken : productToken(mail);
        const QJsonObject reply = rest(
            1017, -1, -1, {}, QJsonObject { { "loginName", mail }, { "loginPsw", product }, { "loginType", "0" } });
        const QJsonObject value = QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8()).object();
        const QJsonObject authed = QJsonDocument::fromJson(value.value("authed_info").toString().toUtf8()).object();
        return authed.value("token").toString();
    }
    // A connection logged in with the token; the login's code, or -1 when none came.
    int connect(PeerClient& peer, const QString& uid, const QString& token)
    {
        peer.login(imPort(), uid, token);
        testsupport::runUntil([&] { return peer.loginCode().has_value(); }, 20000);
        return peer.loginCode().value_or(-1);
    }
    // The offline pull of the user (1008/4/8 as the app asks it), rows until
    // `count` came or the wait ran out: what the world kept may still be on its
    // way from the socket server to the REST endpoint.
    QJsonArray pull(const QString& uid, const QString& token, int count)
    {
        QJsonArray rows;
        testsupport::runUntil(
            [&] {
                const QJsonObject reply
                    = rest(1008, 4, 8, token, QJsonObject { { "user_uid", uid }, { "include_fp", "1" } });
                for (const QJsonValue& row :
                    QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8()).array())
                    rows.append(row);
                return rows.size() >= count;
            },
            20000);
        return rows;
    }
    // A whole-file upload as the app makes it: the form's text fields, then
    // the file as "file"; the reply's status.
    int upload(const QString& servlet, const QString& token, const QList<QPair<QString, QString>>& fields,
        const QByteArray& data)
    {
        const QString imRest = world().config().value("imrest.baseUrl").toString();
        QNetworkAccessManager network;
        QNetworkRequest request { QUrl(imRest + QStringLiteral("/sparrowtalk-pro/") + servlet) };
        request.setRawHeader("Authorization", token.toUtf8());
        auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const auto& [name, value] : fields) {
            QHttpPart part;
            part.setHeader(
                QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
            part.setBody(value.toUtf8());
            form->append(part);
        }
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
            QStringLiteral("form-data; name=\"file\"; filename=\"preview.jpg\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
        file.setBody(data);
        form->append(file);
        std::unique_ptr<QNetworkReply> reply(network.post(request, form));
        form->setParent(reply.get());
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    // A download as the app asks it; the body, empty unless the status was 200.
    QByteArray download(const QString& servlet, const QString& token, const QUrlQuery& query)
    {
        QUrl url(world().config().value("imrest.baseUrl").toString() + QStringLiteral("/sparrowtalk-pro/") + servlet);
        url.setQuery(query);
        QNetworkAccessManager network;
        QNetworkRequest request { url };
        request.setRawHeader("Authorization", token.toUtf8());
        std::unique_ptr<QNetworkReply> reply(network.get(request));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 ? reply->readAll()
                                                                                         : QByteArray();
    }
    static QByteArray picture(const QColor& colour)
    {
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 75);
        return out;
    }
    // A friend's chat body, as the app sends it.
    static QString friendBody(const QString& from, const QString& to, const QString& text)
    {
        return compact({ { "f", from }, { "t", to }, { "m", text }, { "cy", 0 }, { "ty", 0 } });
    }
    static QString groupBody(const QString& from, const QString& gid, const QString& text)
    {
        return compact({ { "f", from }, { "t", gid }, { "m", text }, { "cy", 2 }, { "ty", 0 }, { "nickName", "Demo" },
            { "parentFp", "" }, { "at", QJsonArray() } });
    }
    // Sends a packet from `peer` and waits for the server's acknowledgement.
    static QString sendAcknowledged(PeerClient& peer, const QString& to, const QString& content, int typeu)
    {
        const QString fp = peer.sendCommonData(to, content, typeu);
        EXPECT_TRUE(testsupport::runUntil([&] { return peer.acks().contains(fp); }, 20000))
            << "no ACK of " << fp.toStdString();
        return fp;
    }
    // The chat messages (typeu 3 and 45) the peer received, by their text.
    static QStringList chatTexts(const PeerClient& peer)
    {
        QStringList texts;
        for (const QJsonObject& p : peer.messages()) {
            const int typeu = p.value("typeu").toInt();
            if (typeu == 3 || typeu == 45)
                texts << QJsonDocument::fromJson(p.value("dataContent").toString().toUtf8())
                             .object()
                             .value("m")
                             .toString();
        }
        return texts;
    }
};

// A friend's messages and a group message to a user without a connection are
// acknowledged to the sender and handed over by the user's offline pull after
// the login, once and in the order sent, as rows of the pull; a group notice
// kept meanwhile comes over the socket at the login.
TEST_F(ImWorldTest, WhatAUserWithoutAConnectionIsSentIsHandedOverAfterTheLoginOnceAndInOrder)
{
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
    ASSERT_FALSE(demoToken.isEmpty());
    ASSERT_FALSE(friendToken.isEmpty());
    PeerClient demo;
    ASSERT_EQ(connect(demo, kDemo, demoToken), 0);

    const QString first = sendAcknowledged(demo, kFriend, friendBody(kDemo, kFriend, "first"), 3);
    const QString second = sendAcknowledged(demo, kFriend, friendBody(kDemo, kFriend, "second"), 3);
    sendAcknowledged(demo, QStringLiteral("0"), groupBody(kDemo, kGroup, "to the group"), 44);
    // A group the friend is invited to meanwhile: its notice (typeu 46) waits too.
    const QJsonObject made = rest(1016, 24, 7, demoToken,
        QJsonObject { { "owner_uid", kDemo }, { "owner_nickname", "Demo" },
            { "members",
                QString::fromUtf8(QJsonDocument(
                    QJsonArray { QJsonObject { { "user_uid", kDemo } }, QJsonObject { { "user_uid", kFriend } } })
                        .toJson(QJsonDocument::Compact)) } });
    ASSERT_TRUE(made.value("success").toBool()) << QJsonDocument(made).toJson().toStdString();

    const QJsonArray rows = pull(kFriend, friendToken, 3);
    ASSERT_EQ(rows.size(), 3) << QJsonDocument(rows).toJson().toStdString();
    const QJsonObject one = rows.at(0).toObject();
    EXPECT_EQ(one.value("user_uid").toString(), kDemo);
    EXPECT_EQ(one.value("friend_user_uid").toString(), kFriend);
    EXPECT_EQ(one.value("msg_content").toString(), "first");
    EXPECT_EQ(one.value("msg_content2").toString(), first) << "the fingerprint, asked for with include_fp";
    EXPECT_EQ(one.value("msg_type").toInt(-1), 0);
    EXPECT_NE(one.value("chat_type").toString(), "2");
    EXPECT_GT(one.value("history_time2").toString().toLongLong(), 1700000000000LL);
    EXPECT_EQ(rows.at(1).toObject().value("msg_content").toString(), "second");
    EXPECT_EQ(rows.at(1).toObject().value("msg_content2").toString(), second);
    const QJsonObject group = rows.at(2).toObject();
    EXPECT_EQ(group.value("chat_type").toString(), "2");
    EXPECT_EQ(group.value("group_id").toString(), kGroup);
    EXPECT_EQ(group.value("group_name").toString(), "Tolvana Fans");
    EXPECT_EQ(group.value("msg_content").toString(), "to the group");
    EXPECT_EQ(group.value("user_uid").toString(), kDemo);
    EXPECT_EQ(group.value("nickName").toString(), "Demo");
    EXPECT_FALSE(group.value("msg_content2").toString().isEmpty());

    // Once: the next pull is empty, and the login brings none of them again,
    // only the notice kept for the friend.
    const QJsonObject again
        = rest(1008, 4, 8, friendToken, QJsonObject { { "user_uid", kFriend }, { "include_fp", "1" } });
    EXPECT_TRUE(again.value("success").toBool());
    EXPECT_EQ(QJsonDocument::fromJson(again.value("returnValue").toString().toUtf8()).array().size(), 0);
    PeerClient buddy;
    ASSERT_EQ(connect(buddy, kFriend, friendToken), 0);
    // What was kept comes right after the login, before anything sent later.
    sendAcknowledged(demo, kFriend, friendBody(kDemo, kFriend, "now online"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chatTexts(buddy).contains("now online"); }, 20000));
    EXPECT_EQ(chatTexts(buddy), QStringList { "now online" }) << chatTexts(buddy).join(" | ").toStdString();
    // The group's notice reaches the IM server from the REST side on a link of
    // its own, which a busy machine may deliver after the login.
    ASSERT_TRUE(testsupport::runUntil([&] { return !buddy.messagesOfTypeu(46).isEmpty(); }, 20000))
        << "the invitation kept while the friend had no connection";
    ASSERT_EQ(buddy.messagesOfTypeu(46).size(), 1);
    const QJsonObject invited
        = QJsonDocument::fromJson(buddy.messagesOfTypeu(46).at(0).value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(invited.value("g_id").toString(),
        QJsonDocument::fromJson(made.value("returnValue").toString().toUtf8()).object().value("g_id").toString());
}

// A packet relayed to a connection that closed before acknowledging it comes
// again at the user's next login, and only once it is acknowledged is it gone.
TEST_F(ImWorldTest, APacketLeftUnacknowledgedComesAgainAtTheNextLogin)
{
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
    PeerClient demo;
    ASSERT_EQ(connect(demo, kDemo, demoToken), 0);
    auto careless = std::make_unique<PeerClient>();
    careless->setAutoAck(false);
    ASSERT_EQ(connect(*careless, kFriend, friendToken), 0);
    const QString fp = sendAcknowledged(demo, kFriend, friendBody(kDemo, kFriend, "did it arrive?"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chatTexts(*careless).contains("did it arrive?"); }, 20000));
    careless.reset();

    for (int login = 0; login < 2; ++login) {
        PeerClient buddy;
        ASSERT_EQ(connect(buddy, kFriend, friendToken), 0);
        sendAcknowledged(demo, kFriend, friendBody(kDemo, kFriend, QStringLiteral("marker %1").arg(login)), 3);
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return chatTexts(buddy).contains(QStringLiteral("marker %1").arg(login)); }, 20000));
        if (login == 0) {
            ASSERT_EQ(chatTexts(buddy), (QStringList { "did it arrive?", "marker 0" }))
                << chatTexts(buddy).join(" | ").toStdString();
            EXPECT_EQ(buddy.messages().at(0).value("fp").toString(), fp) << "the same packet, not a copy";
        } else {
            EXPECT_EQ(chatTexts(buddy), QStringList { "marker 1" })
                << "acknowledged the last time, so gone: " << chatTexts(buddy).join(" | ").toStdString();
        }
    }
}

// The socket login takes only the IM token the REST login issued to that user
// (1025 otherwise), and a second login of the user kicks the first connection
// out with the other-device notice and closes it; the second one gets the
// user's messages.
TEST_F(ImWorldTest, TheSocketLoginTakesOnlyTheUsersOwnTokenAndTheNewestLoginKicksTheOlderOut)
{
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
    const struct {
        const char* what;
        QString uid;
        QString token;
        int code;
    } cases[] = {
        { "a made-up token", kDemo, QStringLiteral("not-a-token"), 1025 },
        { "no token", kDemo, QString(), 1025 },
        { "another user's token", kDemo, friendToken, 1025 },
        { "the user's own token", kDemo, demoToken, 0 },
    };
    for (const auto& c : cases) {
        PeerClient peer;
        EXPECT_EQ(connect(peer, c.uid, c.token), c.code) << c.what;
    }

    PeerClient phone;
    ASSERT_EQ(connect(phone, kDemo, demoToken), 0);
    PeerClient tablet;
    ASSERT_EQ(connect(tablet, kDemo, logIn(QStringLiteral("demo@tolvana.app"))), 0);
    ASSERT_TRUE(testsupport::runUntil([&] { return !phone.kickouts().isEmpty(); }, 20000));
    const QJsonObject info
        = QJsonDocument::fromJson(phone.kickouts().at(0).value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(info.value("code").toInt(), 1);
    EXPECT_EQ(info.value("reason").toString(), QStringLiteral("账号已在其它设备登陆"));
    EXPECT_TRUE(testsupport::runUntil([&] { return !phone.isConnected(); }, 20000))
        << "the kicked connection is closed";
    EXPECT_TRUE(tablet.kickouts().isEmpty());

    PeerClient buddy;
    ASSERT_EQ(connect(buddy, kFriend, friendToken), 0);
    sendAcknowledged(buddy, kDemo, friendBody(kFriend, kDemo, "to the tablet"), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chatTexts(tablet).contains("to the tablet"); }, 20000));
    EXPECT_TRUE(tablet.isConnected());
}

// The password change does what it answers: "2" for an old password that is
// not the account's, which changes nothing; "1" keeps the new one, with which
// the account logs in from then on, and no more with the old one.
TEST_F(ImWorldTest, APasswordChangeIsRefusedForAWrongOldPasswordAndKeptWhenItIsAnswered)
{
    const QJsonObject registered = rest(1008, 1, 7, {},
        QJsonObject { { "neadPhone", false }, { "user_mail", "pia@tolvana.app" }, { "nickname", "Pia" },
            { "user_psw", "piaSecret1" }, { "user_sex", "0" } });
    const QString uid = QJsonDocument::fromJson(registered.value("returnValue").toString().toUtf8())
                            .object()
                            .value("new_uid")
                            .toString();
    ASSERT_GT(uid.toLongLong(), 0) << QJsonDocument(registered).toJson().toStdString();
    const auto passwordLogin = [&](const QString& password) {
        const QJsonObject reply = rest(1017, -1, -1, {},
            QJsonObject { { "loginName", "pia@tolvana.app" }, { "loginPsw", password }, { "loginType", "0" } });
        const QJsonObject value = QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8()).object();
        return QJsonDocument::fromJson(value.value("authed_info").toString().toUtf8())
            .object()
            .value("token")
            .toString();
    };
    const QString token = passwordLogin("piaSecret1");
    ASSERT_FALSE(token.isEmpty());
    const auto change = [&](const QString& old, const QString& password) {
        return rest(1008, 1, 9, token, QJsonObject { { "uid", uid }, { "old_psw", old }, { "psw", password } })
            .value("returnValue")
            .toString();
    };
    EXPECT_EQ(change("notMySecret", "piaSecret2"), "2");
    EXPECT_FALSE(passwordLogin("piaSecret1").isEmpty()) << "a refused change leaves the password";
    EXPECT_TRUE(passwordLogin("piaSecret2").isEmpty());
    EXPECT_EQ(change("piaSecret1", "piaSecret2"), "1");
    EXPECT_FALSE(passwordLogin("piaSecret2").isEmpty()) << "the new password logs in";
    EXPECT_TRUE(passwordLogin("piaSecret1").isEmpty()) << "the old one no more";
}

// The owner's switch against adding friends inside the group is kept in the
// group's record every member is given, and the members are told of it with
// the notice the app reads (typeu 47); only the owner may set it.
TEST_F(ImWorldTest, TheGroupsNoAddFriendSwitchIsKeptInItsRecordAndToldToTheMembers)
{
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
    PeerClient buddy;
    ASSERT_EQ(connect(buddy, kFriend, friendToken), 0);
    const auto recordFor = [&](const QString& uid, const QString& token) {
        const QJsonObject reply = rest(1016, 25, 8, token, QJsonObject { { "gid", kGroup }, { "my_user_id", uid } });
        return QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8()).object();
    };
    const auto noticeTexts = [&] {
        QStringList texts;
        for (const QJsonObject& p : buddy.messagesOfTypeu(47))
            texts << QJsonDocument::fromJson(p.value("dataContent").toString().toUtf8()).object().value("m").toString();
        return texts;
    };
    const struct {
        const char* flag;
        const char* notice;
    } switches[] = { { "1", "群主已禁止群内添加好友" }, { "0", "群主已允许群内添加好友" } };
    for (const auto& s : switches) {
        const QJsonObject answer = rest(1016, 24, 27, demoToken,
            QJsonObject { { "owner_uid", kDemo }, { "gid", kGroup }, { "no_add_friend", s.flag } });
        EXPECT_EQ(answer.value("returnValue").toString(), "1") << QJsonDocument(answer).toJson().toStdString();
        EXPECT_EQ(recordFor(kFriend, friendToken).value("g_no_add_friend").toString(), s.flag) << "a member's record";
        EXPECT_EQ(recordFor(kDemo, demoToken).value("g_no_add_friend").toString(), s.flag) << "the owner's record";
        EXPECT_TRUE(testsupport::runUntil([&] { return noticeTexts().contains(QString::fromUtf8(s.notice)); }, 20000))
            << noticeTexts().join(" | ").toStdString();
    }
    const QJsonObject byMember = rest(1016, 24, 27, friendToken,
        QJsonObject { { "owner_uid", kFriend }, { "gid", kGroup }, { "no_add_friend", "1" } });
    EXPECT_FALSE(byMember.value("success").toBool()) << "a member who is not the owner";
    EXPECT_EQ(recordFor(kFriend, friendToken).value("g_no_add_friend").toString(), "0");
}

// What the sender of a location message or a short video uploads as its
// preview is what its receiver downloads: the location's map under its file
// name ("location_d"), the video's first frame, uploaded as "<md5>.jpg" and
// asked for under the receiver's own name for it with the video's MD5.
TEST_F(ImWorldTest, LocationAndShortVideoPreviewsAreServedAsTheReceiverAsksForThem)
{
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
    const QByteArray map = picture(QColor(30, 160, 90));
    ASSERT_EQ(upload("LocationPreviewUploader", demoToken,
                  { { "user_uid", kDemo }, { "file_name", "loc_1700000000000.jpg" }, { "token", demoToken } }, map),
        200);
    QUrlQuery location;
    for (const auto& [key, value] : QList<QPair<QString, QString>> { { "action", "location_d" },
             { "user_uid", kFriend }, { "file_name", "loc_1700000000000.jpg" }, { "need_dump", "0" } })
        location.addQueryItem(key, value);
    EXPECT_EQ(download("BinaryDownloader", friendToken, location), map) << "the location's preview, as uploaded";

    const QString md5 = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QByteArray frame = picture(QColor(200, 60, 160));
    ASSERT_EQ(upload("ShortVideoThumbUploader", demoToken,
                  { { "user_uid", kDemo }, { "file_name", md5 + ".jpg" }, { "token", demoToken } }, frame),
        200);
    QUrlQuery preview;
    for (const auto& [key, value] : QList<QPair<QString, QString>> {
             { "user_uid", kFriend }, { "thumb_image_file_name", "4000_" + md5 + ".jpg" }, { "video_file_md5", md5 } })
        preview.addQueryItem(key, value);
    EXPECT_EQ(download("ShortVideoThumbDownloader", friendToken, preview), frame) << "the video's preview, as uploaded";
    preview.removeAllQueryItems("video_file_md5");
    preview.addQueryItem("video_file_md5", QStringLiteral("fedcba9876543210fedcba9876543210"));
    EXPECT_TRUE(download("ShortVideoThumbDownloader", friendToken, preview).isEmpty()) << "another video has none";
}

// The e-mail login takes the product token the account service issued to
// that address, live, and nothing else.
TEST_F(ImWorldTest, TheRestLoginTakesOnlyALiveProductTokenOfTheAddress)
{
    const QString own = productToken(QStringLiteral("demo@tolvana.app"));
    ASSERT_FALSE(own.isEmpty());
    const struct {
        const char* what;
        QString token;
    } refused[] = { { "none", QString() }, { "a made-up one", QStringLiteral("product-token") },
        { "another address's", productToken(QStringLiteral("friend@tolvana.app")) } };
    for (const auto& r : refused)
        EXPECT_TRUE(logIn(QStringLiteral("demo@tolvana.app"), r.token).isEmpty()) << r.what;
    const QString token = logIn(QStringLiteral("demo@tolvana.app"), own);
    ASSERT_FALSE(token.isEmpty());
    PeerClient demo;
    EXPECT_EQ(connect(demo, kDemo, token), 0);
}

// An address is the same account whatever the letter case it is typed in:
// the REST login gives its own user's token, and the search by mail finds it.
TEST_F(ImWorldTest, AnAddressInAnotherLetterCaseIsTheSameAccount)
{
    const QString token = logIn(QStringLiteral("Demo@Tolvana.App"));
    ASSERT_FALSE(token.isEmpty()) << "the REST login of the address in capitals";
    PeerClient demo;
    EXPECT_EQ(connect(demo, kDemo, token), 0) << "the token is the demo user's";
    const QJsonObject found = rest(1008, 3, 8, token,
        QJsonObject {
            { "use_mail", "1" }, { "friend_mail", "FRIEND@tolvana.app" }, { "friend_uid", "" }, { "my_uid", kDemo } });
    EXPECT_EQ(
        QJsonDocument::fromJson(found.value("returnValue").toString().toUtf8()).object().value("user_uid").toString(),
        kFriend)
        << QJsonDocument(found).toJson().toStdString();
}

// The same world, started on a state folder of its own, so that a test can
// start it again on what it kept.
class ImWorldKeptTest : public ImWorldTest {
protected:
    static void SetUpTestSuite()
    {
        state_ = new QTemporaryDir;
        const QString path = state_->path();
        startWorld([path](testsupport::LocalWorld& w) { w.setStateDir(path); });
    }
    static void TearDownTestSuite()
    {
        ImWorldTest::TearDownTestSuite();
        delete state_;
        state_ = nullptr;
    }
    // The record of `uid` in the list the call answers, or an empty one.
    static QJsonObject recordOf(const QJsonObject& reply, const char* idKey, const QString& id)
    {
        for (const QJsonValue& v : QJsonDocument::fromJson(reply.value("returnValue").toString().toUtf8()).array())
            if (v.toObject().value(QLatin1String(idKey)).toString() == id)
                return v.toObject();
        return {};
    }
    static inline QTemporaryDir* state_ = nullptr;
};

// A remark and a description a user gave a friend, the friend's uploaded
// avatar, a chat picture and a group's time of making outlive the world:
// started again on its kept state, the roster and the user information carry
// the remark and the avatar's file name, avatar and picture are served, and
// the group has its time.
TEST_F(ImWorldKeptTest, RemarksAvatarsAndGroupTimesAreKeptAcrossAStartOnTheKeptState)
{
    const QString avatarName = kFriend + QStringLiteral("_0123456789abcdef0123456789abcdef.jpg");
    const QByteArray avatar = picture(QColor(40, 160, 90));
    const QString pictureName = QStringLiteral("fedcba9876543210fedcba9876543210.jpg");
    const QByteArray chatPicture = picture(QColor(30, 60, 200));
    QString madeAt;
    {
        const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
        const QString friendToken = logIn(QStringLiteral("friend@tolvana.app"));
        ASSERT_FALSE(demoToken.isEmpty());
        ASSERT_FALSE(friendToken.isEmpty());
        const QJsonObject remarked = rest(1008, 2, 8, demoToken,
            QJsonObject { { "remark", "老友" }, { "mobile_num", "5550100" }, { "more_desc", "met at the fair" },
                { "user_uid", kDemo }, { "friend_user_uid", kFriend } });
        ASSERT_EQ(remarked.value("returnValue").toString(), QStringLiteral("1")) << compact(remarked).toStdString();
        ASSERT_EQ(upload(QStringLiteral("UserAvatarUploader"), friendToken,
                      { { "user_uid", kFriend }, { "file_name", avatarName } }, avatar),
            200);
        ASSERT_EQ(upload(QStringLiteral("MsgImageUploader"), friendToken,
                      { { "user_uid", kFriend }, { "file_name", pictureName }, { "token", "000000000000000_token" } },
                      chatPicture),
            200);
        madeAt = recordOf(rest(1016, 25, 7, demoToken, kDemo), "g_id", kGroup).value("create_time").toString();
        EXPECT_FALSE(madeAt.isEmpty()) << "a group without its time of making";
    }
    renewWorld();
    const QString demoToken = logIn(QStringLiteral("demo@tolvana.app"));
    ASSERT_FALSE(demoToken.isEmpty());
    const QJsonObject fromRoster = recordOf(rest(1008, 2, 7, demoToken, kDemo), "user_uid", kFriend);
    const QJsonObject info = QJsonDocument::fromJson(
        rest(1008, 3, 8, demoToken,
            QJsonObject { { "use_mail", "0" }, { "friend_mail", "" }, { "friend_uid", kFriend }, { "my_uid", kDemo } })
            .value("returnValue")
            .toString()
            .toUtf8())
                                 .object();
    for (const QJsonObject& record : { fromRoster, info }) {
        EXPECT_EQ(record.value("friendRemark").toString(), QStringLiteral("老友")) << compact(record).toStdString();
        EXPECT_EQ(record.value("friendMobileNum").toString(), QStringLiteral("5550100"));
        EXPECT_EQ(record.value("friendMoreDesc").toString(), QStringLiteral("met at the fair"));
        EXPECT_EQ(record.value("userAvatarFileName").toString(), avatarName);
    }
    EXPECT_EQ(download(QStringLiteral("UserAvatarDownloader"), demoToken,
                  QUrlQuery { { "action", "ad" }, { "user_uid", kFriend } }),
        avatar);
    EXPECT_EQ(download(QStringLiteral("BinaryDownloader"), demoToken,
                  QUrlQuery { { "action", "image_d" }, { "file_name", pictureName } }),
        chatPicture)
        << "a chat picture sent before the restart";
    EXPECT_EQ(recordOf(rest(1016, 25, 7, demoToken, kDemo), "g_id", kGroup).value("create_time").toString(), madeAt);
}

} // namespace

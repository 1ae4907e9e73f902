// The file servlets of the fake: who may use them, what they refuse, and the
// big-file download from an offset.
#include "httpfake/FakeFileServlets.h"

#include "harness/TestSupport.h"
#include "httpfake/FakeImRest.h"
#include "httpfake/HttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

using namespace fakehttp;

namespace {
struct Reply {
    bool done = false;
    int status = 0;
    QByteArray body;
    QByteArray contentRange;
};

std::shared_ptr<Reply> send(QNetworkAccessManager& nam, const QByteArray& method, const QString& url,
    const QByteArray& auth, const QByteArray& contentType = {}, const QByteArray& body = {})
{
    auto result = std::make_shared<Reply>();
    QNetworkRequest request { QUrl(url) };
    if (!auth.isEmpty())
        request.setRawHeader("Authorization", auth);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply* reply = nam.sendCustomRequest(request, method, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, result] {
        result->done = true;
        result->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result->body = reply->readAll();
        result->contentRange = reply->rawHeader("Content-Range");
        reply->deleteLater();
    });
    return result;
}
}

TEST(FakeFileServlets, UploadsNeedAKnownTokenAndOneFilePart)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addUser(QJsonObject { { "user_uid", "7" } }, "rest-token");
    FakeFileServlets files(server, &rest);
    files.acceptToken("own-token", "8");
    QNetworkAccessManager nam;

    const QByteArray type = "multipart/form-data; boundary=XyZ";
    const QByteArray good = "--XyZ\r\nContent-Disposition: form-data; name=\"user_uid\"\r\n\r\n7\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                            "Content-Type: application/octet-stream\r\n\r\nJPEG\r\n--XyZ--\r\n";
    const QByteArray noFile = "--XyZ\r\nContent-Disposition: form-data; name=\"user_uid\"\r\n\r\n7\r\n--XyZ--\r\n";
    const QString url = server.baseUrl() + "/sparrowtalk-pro/MsgImageUploader";
    struct Case {
        const char* name;
        QByteArray auth;
        QByteArray type;
        QByteArray body;
        int status;
    };
    for (const Case& c :
        { Case { "REST token", "rest-token", type, good, 200 }, Case { "own token", "own-token", type, good, 200 },
            Case { "no token", {}, type, good, 401 }, Case { "unknown token", "guess", type, good, 401 },
            Case { "no file part", "rest-token", type, noFile, 400 },
            Case { "not multipart", "rest-token", "application/json", "{}", 400 },
            Case { "cut short", "rest-token", type, good.left(60), 400 } }) {
        auto r = send(nam, "POST", url, c.auth, c.type, c.body);
        ASSERT_TRUE(testsupport::runUntil([&] { return r->done; })) << c.name;
        EXPECT_EQ(r->status, c.status) << c.name;
    }
    ASSERT_EQ(files.uploads("MsgImageUploader").size(), 2);
    EXPECT_EQ(files.uploads()[0].data, "JPEG");
    EXPECT_EQ(files.uploads()[0].fileName, "a.jpg");
}

// The avatar a user uploads is their own, and anyone with its address sees it.
TEST(FakeFileServlets, AnAvatarIsItsUploadersAndShownWithoutAToken)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addUser(QJsonObject { { "user_uid", "7" } }, "rest-token");
    FakeFileServlets files(server, &rest);
    QNetworkAccessManager nam;
    const QByteArray picture = "--XyZ\r\nContent-Disposition: form-data; name=\"user_uid\"\r\n\r\n8\r\n"
                               "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\nJPEG\r\n--XyZ--\r\n";
    auto uploaded = send(nam, "POST", server.baseUrl() + "/sparrowtalk-pro/UserAvatarUploader", "rest-token",
        "multipart/form-data; boundary=XyZ", picture);
    ASSERT_TRUE(testsupport::runUntil([&] { return uploaded->done; }));
    ASSERT_EQ(uploaded->status, 200);
    const QString avatar
        = server.baseUrl() + "/sparrowtalk-pro/UserAvatarDownloader?action=ad&enforceDawnload=1&user_uid=";
    auto own = send(nam, "GET", avatar + "7", {});
    auto named = send(nam, "GET", avatar + "8", {});
    ASSERT_TRUE(testsupport::runUntil([&] { return own->done && named->done; }));
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(own->body, "JPEG");
    EXPECT_EQ(named->status, 404) << "the form's user_uid names no one but the token's owner";
}

TEST(FakeFileServlets, BigFilesAreServedFromTheOffset)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeFileServlets files(server);
    files.acceptToken("t", "7");
    files.putBigFile("m", "0123456789");
    QNetworkAccessManager nam;
    const QString base = server.baseUrl() + "/sparrowtalk-pro/BigFileDownloader?user_uid=7&file_md5=m&skip_length=";

    auto whole = send(nam, "GET", base + "0", "t");
    auto rest = send(nam, "GET", base + "4", "t");
    auto beyond = send(nam, "GET", base + "11", "t");
    auto anonymous = send(nam, "GET", base + "0", {});
    ASSERT_TRUE(testsupport::runUntil([&] { return whole->done && rest->done && beyond->done && anonymous->done; }));
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, "0123456789");
    EXPECT_EQ(rest->status, 206);
    EXPECT_EQ(rest->body, "456789");
    EXPECT_EQ(rest->contentRange, "bytes 4-9/10");
    EXPECT_EQ(beyond->status, 416);
    EXPECT_EQ(anonymous->status, 401);
}

TEST(FakeFileServlets, ProfileMediaIsServedByAddressAndChatFilesOnlyWithAToken)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeFileServlets files(server);
    files.acceptToken("t", "7");
    files.putProfileMedia("p.jpg", "PHOTO");
    files.putBinary("c.jpg", "CHAT");
    QNetworkAccessManager nam;
    const QString base = server.baseUrl() + "/sparrowtalk-pro/BinaryDownloader?user_uid=7&file_name=";

    auto photo = send(nam, "GET", base + "p.jpg&action=photo_d", {});
    auto voice = send(nam, "GET", base + "p.jpg&action=pvoice_d", {});
    auto chatAsProfile = send(nam, "GET", base + "c.jpg&action=photo_d", {});
    auto chatImage = send(nam, "GET", base + "c.jpg&action=image_d", {});
    auto chatImageWithToken = send(nam, "GET", base + "c.jpg&action=image_d", "t");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return photo->done && voice->done && chatAsProfile->done && chatImage->done && chatImageWithToken->done;
    }));
    EXPECT_EQ(photo->status, 200);
    EXPECT_EQ(photo->body, "PHOTO");
    EXPECT_EQ(voice->status, 200);
    EXPECT_EQ(chatAsProfile->status, 401) << "a chat file is not a profile's to show";
    EXPECT_EQ(chatImage->status, 401);
    EXPECT_EQ(chatImageWithToken->status, 200);
    EXPECT_EQ(chatImageWithToken->body, "CHAT");
}

// A group's avatar is made from its members' own, as its address asks for
// it; a group the server does not know has none.
TEST(FakeFileServlets, AGroupsAvatarIsMadeOfItsMembersAvatars)
{
    HttpServer server;
    ASSERT_TRUE(server.listen());
    FakeImRest rest(server);
    rest.addGroup(QJsonObject { { "g_id", "12" } }, { "7", "8" });
    FakeFileServlets files(server, &rest);
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "JPEG"));
    files.setAvatar("7", jpeg);
    QNetworkAccessManager nam;
    const QString base = server.baseUrl() + "/sparrowtalk-pro/BinaryDownloader?action=gavartar_d&user_uid=8&file_name=";
    auto group = send(nam, "GET", base + "12.jpg", {});
    auto unknown = send(nam, "GET", base + "13.jpg", {});
    ASSERT_TRUE(testsupport::runUntil([&] { return group->done && unknown->done; }));
    ASSERT_EQ(group->status, 200) << "shown without a token, like a member's avatar";
    EXPECT_EQ(unknown->status, 404);
    const QImage avatar = QImage::fromData(group->body);
    ASSERT_FALSE(avatar.isNull());
    EXPECT_EQ(avatar.width(), avatar.height());
    // Side by side: the first member's square is her avatar; the second one's
    // is a tint of his.
    const QColor first = avatar.pixelColor(avatar.width() / 4, avatar.height() / 2);
    EXPECT_GT(first.red(), 200);
    EXPECT_LT(first.green(), 60);
    const QColor second = avatar.pixelColor(avatar.width() * 3 / 4, avatar.height() / 2);
    EXPECT_NE(second.rgb(), first.rgb());
    EXPECT_NE(second.rgb(), QColor(0xdd, 0xde, 0xe0).rgb());
}

// Servlet URLs, safe local names, and what a multipart upload puts on the wire.
#include "im/files/FileServlets.h"

#include "FilesTestSupport.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileDownloadHelper.h"
#include "im/files/FileUploadHelper.h"
#include "im/files/ReceivedFileHelper.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SafeFileName.h"
#include "im/files/SendImageHelper.h"
#include "im/files/SendVoiceHelper.h"
#include "im/files/UploadPVoiceHelper.h"
#include "im/files/UploadPhotoHelper.h"

#include <functional>

using namespace filestest;

namespace {
class ServletsTest : public FilesFixture { };

struct UrlCase {
    const char* name;
    std::function<QString()> build;
    QString expectedTail; // after "<base>/sparrowtalk-pro/"
};
}

TEST_F(ServletsTest, DownloadUrlsCarryTheDownloadersUidAndEncodedValues)
{
    const QString base = server.baseUrl() + QStringLiteral("/sparrowtalk-pro/");
    const QList<UrlCase> cases {
        { "chat image", [] { return SendImageHelper::getImageDownloadURL("abc.jpg", false); },
            "BinaryDownloader?action=image_d&user_uid=400001&file_name=abc.jpg&need_dump=0" },
        { "chat voice", [] { return SendVoiceHelper::getVoiceDownloadURL("1200_ff.amr", true); },
            "BinaryDownloader?action=voice_d&user_uid=400001&file_name=1200_ff.amr&need_dump=1" },
        { "profile photo", [] { return UploadPhotoHelper::getPhotoDownloadURL("p.jpg"); },
            "BinaryDownloader?action=photo_d&user_uid=400001&file_name=p.jpg" },
        { "profile voice", [] { return UploadPVoiceHelper::getVoiceDownloadURL("v.amr"); },
            "BinaryDownloader?action=pvoice_d&user_uid=400001&file_name=v.amr" },
        { "big file", [] { return ReceivedFileHelper::getBigFileDownloadURL("0123abcd", 1000); },
            "BigFileDownloader?user_uid=400001&file_md5=0123abcd&skip_length=1000" },
        { "short video", [] { return ReceivedShortVideoHelper::getShortVideoDownloadURL("10000_m.mp4", "m"); },
            "ShortVideoDownloader?user_uid=400001&file_name=10000_m.mp4&file_md5=m" },
        { "short video preview", [] { return ReceivedShortVideoHelper::getShortVideoThumbDownloadURL("m.jpg", "m"); },
            "ShortVideoThumbDownloader?user_uid=400001&thumb_image_file_name=m.jpg&video_file_md5=m" },
        { "avatar", [] { return AvatarHelper::getUserAvatarDownloadURL("400009"); },
            "UserAvatarDownloader?action=ad&user_uid=400009&enforceDawnload=1" },
        { "avatar with cached name", [] { return AvatarHelper::getUserAvatarDownloadURL("400009", "400009_m.jpg"); },
            "UserAvatarDownloader?action=ad&user_uid=400009&user_local_cached_avatar=400009_m.jpg&enforceDawnload=0" },
        // A name from a peer cannot add or change query keys.
        { "peer name with query characters",
            [] { return SendImageHelper::getImageDownloadURL("a&user_uid=1#x y.jpg", false); },
            "BinaryDownloader?action=image_d&user_uid=400001&file_name=a%26user_uid%3D1%23x%20y.jpg&need_dump=0" },
    };
    for (const UrlCase& c : cases)
        EXPECT_EQ(c.build(), base + c.expectedTail) << c.name;

    // Every URL that names the downloading user needs one.
    logOut();
    for (const UrlCase& c : cases) {
        if (QString::fromLatin1(c.name).startsWith("avatar"))
            continue;
        EXPECT_TRUE(c.build().isNull()) << c.name;
    }
}

TEST(SafeFileName, PeerNamesStayInsideTheirFolder)
{
    const QList<QPair<QString, QString>> cases {
        { "report.pdf", "report.pdf" },
        { "../../x", "x" },
        { "..\\..\\evil.exe", "evil.exe" },
        { "/etc/passwd", "passwd" },
        { "sub/dir/../name.txt", "name.txt" },
        { ".hidden", "hidden" },
        { "..", QString() },
        { "../", QString() },
        { "", QString() },
        { QString::fromUtf8("a\x01"
                            "b\nc.txt"),
            "abc.txt" },
        { QString::fromUtf8("文件.docx"), QString::fromUtf8("文件.docx") },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(SafeFileName::baseName(in), out) << in.toStdString();
    EXPECT_EQ(SafeFileName::pathIn("/d", "../../x"), QStringLiteral("/d/x"));
    EXPECT_TRUE(SafeFileName::pathIn("/d", "..").isNull());
}

TEST_F(ServletsTest, MultipartUploadSendsTheTokenHeaderFieldsAndOneFilePart)
{
    const QString path = writeFile(testsupport::home() + "/f.bin", 300000);
    bool succeeded = false;
    qint64 lastProgress = 0;
    FileUploadHelper::uploadFileImpl(
        path, "f.bin", server.baseUrl() + "/sparrowtalk-pro/MsgImageUploader",
        { { "user_uid", kUid }, { "file_name", "f.bin" }, { "token", "x" } },
        [&](qint64 done, qint64) { lastProgress = std::max(lastProgress, done); },
        [&](const QVariant&) { succeeded = true; }, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return succeeded; }));
    const auto uploads = files.uploads("MsgImageUploader");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].authorization, kToken.toUtf8());
    EXPECT_EQ(uploads[0].fields.keys(), (QStringList { "file_name", "token", "user_uid" }));
    EXPECT_EQ(uploads[0].filePartName, "file");
    EXPECT_EQ(uploads[0].fileName, "f.bin");
    EXPECT_EQ(uploads[0].fileContentType, "application/octet-stream");
    EXPECT_EQ(uploads[0].data, readFile(path));
    EXPECT_GT(lastProgress, 0);

    // Bytes go as "mFile".
    succeeded = false;
    FileUploadHelper::uploadDataImpl("chunk-bytes", "big.iso", server.baseUrl() + "/sparrowtalk-pro/MsgVoiceUploader",
        {}, {}, [&](const QVariant&) { succeeded = true; }, {});
    ASSERT_TRUE(testsupport::runUntil([&] { return succeeded; }));
    EXPECT_EQ(files.uploads("MsgVoiceUploader").value(0).filePartName, "mFile");
    EXPECT_EQ(files.uploads("MsgVoiceUploader").value(0).data, "chunk-bytes");
}

TEST_F(ServletsTest, RefusedOrUnreadableUploadsReachTheFailureBlockOnce)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString url;
    };
    const QString path = writeFile(testsupport::home() + "/f.bin", 10);
    const QList<Case> cases {
        { "unknown token", [] { logIn(kUid, "stolen"); }, server.baseUrl() + "/sparrowtalk-pro/MsgImageUploader" },
        { "no such servlet", [] {}, server.baseUrl() + "/sparrowtalk-pro/Nothing" },
        { "server error",
            [this] { server.setFailure("/sparrowtalk-pro/MsgVoiceUploader", fakehttp::Failure::Http500, 1); },
            server.baseUrl() + "/sparrowtalk-pro/MsgVoiceUploader" },
    };
    for (const Case& c : cases) {
        c.arrange();
        int failures = 0;
        int successes = 0;
        FileUploadHelper::uploadFileImpl(
            path, "f.bin", c.url, {}, {}, [&](const QVariant&) { ++successes; }, [&](const QString&) { ++failures; });
        EXPECT_TRUE(testsupport::runUntil([&] { return failures + successes > 0; })) << c.name;
        testsupport::drainEvents();
        EXPECT_EQ(failures, 1) << c.name;
        EXPECT_EQ(successes, 0) << c.name;
        logIn(kUid, kToken);
    }
    int failures = 0;
    FileUploadHelper::uploadFileImpl(testsupport::home() + "/missing.bin", "missing.bin",
        server.baseUrl() + "/sparrowtalk-pro/MsgImageUploader", {}, {}, {}, [&](const QString&) { ++failures; });
    EXPECT_TRUE(testsupport::runUntil([&] { return failures == 1; }));
    EXPECT_TRUE(files.uploads().isEmpty());
}

TEST_F(ServletsTest, TheTokenGoesOnlyToTheImServer)
{
    const QString own = server.baseUrl();
    const QUrl ownUrl(own);
    struct Case {
        QString url;
        bool own;
    };
    const QList<Case> cases {
        { own + "/sparrowtalk-pro/BinaryDownloader?file_name=a", true },
        { own.toUpper().replace("HTTP", "http") + "/x", true },
        { QStringLiteral("http://127.0.0.1:%1/x").arg(ownUrl.port() + 1), false },
        { QStringLiteral("https://127.0.0.1:%1/x").arg(ownUrl.port()), false },
        { QStringLiteral("http://example.invalid:%1/x").arg(ownUrl.port()), false },
        { QStringLiteral("http://127.0.0.1/x"), false },
        { QStringLiteral("/sparrowtalk-pro/x"), false },
        { QString(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileServlets::isOwnServer(c.url), c.own) << c.url.toStdString();

    // A download from another host gets the file but never the IM token.
    fakehttp::HttpServer foreign;
    ASSERT_TRUE(foreign.listen());
    foreign.route("GET", "/v.amr",
        [](const fakehttp::Request&) { return fakehttp::Response::make(200, "voice", "application/octet-stream"); });
    files.putBinary("v.amr", "voice", {});
    const QString dir = testsupport::home() + "/dl";
    for (const QString& url :
        { foreign.baseUrl() + "/v.amr", own + "/sparrowtalk-pro/BinaryDownloader?file_name=v.amr" }) {
        bool done = false;
        FileDownloadHelper::downloadCommonFile(url, dir, "v.amr", {}, [&](bool ok, const QString&) { done = ok; });
        ASSERT_TRUE(testsupport::runUntil([&] { return done; })) << url.toStdString();
    }
    ASSERT_EQ(foreign.requests().size(), 1);
    EXPECT_TRUE(foreign.requests()[0].header("authorization").isEmpty());
    EXPECT_EQ(server.requests().last().header("authorization"), kToken.toUtf8());
}

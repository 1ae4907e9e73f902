// The avatar, image and voice uploads: size limits at their edges, the servlet
// and fields of each mode, and the names media files get.
#include "FilesTestSupport.h"
#include "im/base/FileTool.h"
#include "im/files/AvatarHelper.h"
#include "im/files/FileCatalogue.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/files/SendImageHelper.h"
#include "im/files/SendVoiceHelper.h"
#include "im/files/UploadPVoiceHelper.h"
#include "im/files/UploadPhotoHelper.h"

#include <QImage>
#include <functional>

using namespace filestest;

namespace {
using Blocks = std::function<void(
    const QString& fileName, std::function<void()> processing, std::function<void()> fail, std::function<void()> ok)>;

struct Mode {
    const char* name;
    Blocks process;
    std::function<QString()> dir;
    QString servlet;
    qint64 limit;
    QString emptyText;
    QString tooLargeText;
    bool tokenField;
};

QList<Mode> modes()
{
    return {
        { "avatar", [](auto f, auto p, auto x, auto o) { AvatarHelper::processAvatarUpload(f, p, x, o); },
            [] { return AvatarHelper::getUserAvatarSavedDir(); }, "UserAvatarUploader", 2097152,
            "要上传的头像文件大小为0，上传失败！", "要上传的头像过大，上传失败！", false },
        { "chat image", [](auto f, auto p, auto x, auto o) { SendImageHelper::processImageUpload(f, 0, p, x, o); },
            [] { return SendImageHelper::getSendPicSavedDir(); }, "MsgImageUploader", 2097152,
            "发送的图片文件大小为0，发送失败！", "发送的图片过大，发送失败！", true },
        { "profile photo", [](auto f, auto p, auto x, auto o) { SendImageHelper::processImageUpload(f, 1, p, x, o); },
            [] { return UploadPhotoHelper::getSendPhotoSavedDir(); }, "MyPhotoUploder", 3145728,
            "上传的照片文件大小为0，上传失败！", "上传的图片过大，上传失败！", true },
        { "chat voice", [](auto f, auto p, auto x, auto o) { SendVoiceHelper::processVoiceUpload(f, 0, p, x, o); },
            [] { return SendVoiceHelper::getSendVoiceSavedDir(); }, "MsgVoiceUploader", 1048576,
            "发送的语音文件大小为0，发送失败！", FileCatalogue::text("voiceTooLargeChat"), true },
        { "profile voice", [](auto f, auto p, auto x, auto o) { SendVoiceHelper::processVoiceUpload(f, 1, p, x, o); },
            [] { return UploadPVoiceHelper::getSendVoiceSavedDir(); }, "MyVoiceUploader", 1048576,
            "上传的语音文件大小为0，上传失败！", FileCatalogue::text("voiceTooLargeProfile"), true },
    };
}

class MediaUploadTest : public FilesFixture {
protected:
    // Runs one upload; returns "ok", "fail" or "" when nothing ended.
    QString run(const Mode& m, const QString& fileName, QStringList* order = nullptr)
    {
        QString end;
        QStringList calls;
        m.process(
            fileName, [&] { calls << "processing"; },
            [&] {
                calls << "fail";
                end = "fail";
            },
            [&] {
                calls << "ok";
                end = "ok";
            });
        testsupport::runUntil([&] { return !end.isEmpty(); });
        if (order)
            *order = calls;
        return end;
    }
};
}

TEST_F(MediaUploadTest, LimitsHoldAtTheirExactEdges)
{
    for (const Mode& m : modes()) {
        SCOPED_TRACE(m.name);
        const QString dir = m.dir();
        writeFile(dir + "/at-limit", m.limit);
        writeFile(dir + "/over-limit", m.limit + 1);
        writeFile(dir + "/empty", 0);

        QStringList order;
        EXPECT_EQ(run(m, "at-limit", &order), "ok");
        EXPECT_EQ(order, (QStringList { "processing", "ok" }));
        const auto sent = files.uploads(m.servlet);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].data.size(), m.limit);
        EXPECT_EQ(sent[0].fields.value("user_uid"), kUid);
        EXPECT_EQ(sent[0].fields.value("file_name"), "at-limit");
        EXPECT_EQ(sent[0].fields.contains("token"), m.tokenField);
        if (m.tokenField) {
            EXPECT_EQ(sent[0].fields.value("token").size(), 21);
            EXPECT_TRUE(sent[0].fields.value("token").endsWith("_token"));
        }

        prompts.events.clear();
        EXPECT_EQ(run(m, "over-limit"), "fail");
        EXPECT_EQ(prompts.events, QStringList { "toast:" + m.tooLargeText });
        prompts.events.clear();
        EXPECT_EQ(run(m, "empty"), "fail");
        EXPECT_EQ(prompts.events, QStringList { "toast:" + m.emptyText });
        prompts.events.clear();
        EXPECT_EQ(run(m, "missing"), "fail");
        EXPECT_EQ(prompts.events, QStringList { "toast:" + m.emptyText });
        prompts.events.clear();
        // No name: only logged.
        EXPECT_EQ(run(m, QString()), "fail");
        EXPECT_TRUE(prompts.events.isEmpty());
        EXPECT_EQ(files.uploads(m.servlet).size(), 1);
    }
}

TEST_F(MediaUploadTest, AServerFailureCallsTheFailBlockWithoutAToast)
{
    const Mode m = modes().at(1);
    writeFile(m.dir() + "/pic.jpg", 100);
    server.setFailure("/sparrowtalk-pro/MsgImageUploader", fakehttp::Failure::Http500, 1);
    EXPECT_EQ(run(m, "pic.jpg"), "fail");
    EXPECT_TRUE(prompts.events.isEmpty());
}

TEST_F(MediaUploadTest, PreparedImagesAndAvatarsAreNamedByTheirContent)
{
    QImage image(1600, 800, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString chatName = SendImageHelper::preparedImageForUpload(image, 0);
    ASSERT_FALSE(chatName.isEmpty());
    const QString chatPath = SendImageHelper::getSendPicSavedDir() + "/" + chatName;
    EXPECT_EQ(chatName, FileTool::getFileMD5WithPath(chatPath) + ".jpg");
    EXPECT_EQ(QImage(chatPath).width(), 1000);
    // The same picture again gives the same name.
    EXPECT_EQ(SendImageHelper::preparedImageForUpload(image, 0), chatName);
    EXPECT_TRUE(QFile::exists(
        UploadPhotoHelper::getSendPhotoSavedDir() + "/" + SendImageHelper::preparedImageForUpload(image, 1)));

    const QString avatar = AvatarHelper::preparedAvatarForUpload(image);
    const QString avatarPath = AvatarHelper::getUserAvatarSavedDir() + "/" + avatar;
    EXPECT_EQ(avatar, kUid + "_" + FileTool::getFileMD5WithPath(avatarPath) + ".jpg");
    EXPECT_EQ(QImage(avatarPath).width(), 640);
}

TEST(MediaNames, BuildersFollowTheirFormatsAndRefuseMissingParts)
{
    EXPECT_EQ(ReceivedShortVideoHelper::constructShortVideoFileName(10, "m"), "10000_m.mp4");
    EXPECT_EQ(ReceivedShortVideoHelper::constructShortVideoThumbName_localSaved("10000_m.mp4"), "10000_m.jpg");
    EXPECT_EQ(ReceivedShortVideoHelper::constructShortVideoThumbName_toServer("m"), "m.jpg");
    EXPECT_EQ(SendImageHelper::constructImageFileName("m"), "m.jpg");
    EXPECT_EQ(AvatarHelper::constructAvatarFileName("m", "42"), "42_m.jpg");
    EXPECT_TRUE(AvatarHelper::constructAvatarFileName("m", {}).isNull());
    EXPECT_TRUE(AvatarHelper::constructAvatarFileName({}, "42").isNull());
    EXPECT_TRUE(SendImageHelper::constructImageFileName({}).isNull());
    EXPECT_TRUE(ReceivedShortVideoHelper::constructShortVideoFileName(1, {}).isNull());
    EXPECT_TRUE(SendImageHelper::getSendPicSavedDir().endsWith("/sparrowtalk_pro/image"));
    EXPECT_EQ(SendImageHelper::getSendPicSavedDirHasSlash(), SendImageHelper::getSendPicSavedDir() + "/");
}

TEST_F(MediaUploadTest, DirectUploadsReadFromTheirFolderAndNameTheirServlet)
{
    using Upload = std::function<void(
        const QString&, std::function<void(const QString&)>, std::function<void(const QVariant&)>)>;
    struct Case {
        const char* name;
        Upload upload;
        std::function<QString()> dir;
        QString servlet;
        bool tokenField;
    };
    const QList<Case> cases {
        { "avatar", [](auto f, auto x, auto o) { AvatarHelper::uploadAvatarFileImpl(f, kUid, x, o); },
            [] { return AvatarHelper::getUserAvatarSavedDir(); }, "UserAvatarUploader", false },
        { "chat image", [](auto f, auto x, auto o) { SendImageHelper::uploadMsgImageFile(f, kUid, 0, x, o); },
            [] { return SendImageHelper::getSendPicSavedDir(); }, "MsgImageUploader", true },
        { "profile photo", [](auto f, auto x, auto o) { SendImageHelper::uploadMsgImageFile(f, kUid, 1, x, o); },
            [] { return UploadPhotoHelper::getSendPhotoSavedDir(); }, "MyPhotoUploder", true },
        { "chat voice", [](auto f, auto x, auto o) { SendVoiceHelper::uploadMsgVoiceFile(f, kUid, 0, x, o); },
            [] { return SendVoiceHelper::getSendVoiceSavedDir(); }, "MsgVoiceUploader", true },
        { "profile voice", [](auto f, auto x, auto o) { SendVoiceHelper::uploadMsgVoiceFile(f, kUid, 1, x, o); },
            [] { return UploadPVoiceHelper::getSendVoiceSavedDir(); }, "MyVoiceUploader", true },
    };
    // A copy outside the folder that a name with ".." would reach.
    writeFile(testsupport::home() + "/Documents/x.bin", 7, 'z');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.dir() + "/x.bin", 40, 'k');
        QString end;
        c.upload("../../x.bin", [&](const QString&) { end = "fail"; }, [&](const QVariant&) { end = "ok"; });
        ASSERT_TRUE(testsupport::runUntil([&] { return !end.isEmpty(); }));
        EXPECT_EQ(end, "ok");
        const auto sent = files.uploads(c.servlet);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].data, readFile(c.dir() + "/x.bin"));
        EXPECT_EQ(sent[0].fileName, "x.bin");
        EXPECT_EQ(sent[0].filePartName, "file");
        EXPECT_EQ(sent[0].fields.value("file_name"), "x.bin");
        EXPECT_EQ(sent[0].fields.value("user_uid"), kUid);
        EXPECT_EQ(sent[0].fields.contains("token"), c.tokenField);

        end.clear();
        c.upload("..", [&](const QString&) { end = "fail"; }, [&](const QVariant&) { end = "ok"; });
        EXPECT_EQ(end, "fail");
    }
}

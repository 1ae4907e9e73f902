// The mine channel as the own profile's host serves it, against the IM REST
// fake and the file servlets: the user, profile edits with their stored
// copies, and photo, voice and avatar uploads from picked or recorded files.
#include "CompanionFixture.h"
#include "companions/MineChannelServer.h"
#include "companions/UserInfoVeneerViewController.h"
#include "harness/ImageBytes.h"
#include "httpfake/FakeFileServlets.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/UploadPVoiceHelper.h"
#include "media/AudioPlayback.h"
#include "os/Config.h"
#include "os/UserDefaults.h"
#include "screens/ViewControllerFactory.h"
#include "veneer/EngineContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using veneer::MethodResponse;

namespace {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A second of a 440 Hz tone as the recorder keeps it (8000 Hz mono 16-bit).
QByteArray toneCaf()
{
    QByteArray pcm;
    for (int i = 0; i < 8000; ++i) {
        const qint16 s = qint16(8000 * std::sin(2 * M_PI * 440 * i / 8000.0));
        pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    return media::cafFileOfPcm(pcm);
}

} // namespace

class MineChannel : public CompanionFixture {
protected:
    void SetUp() override
    {
        CompanionFixture::SetUp();
        files = std::make_unique<fakehttp::FakeFileServlets>(*http, rest.get());
        login();
        me = std::make_shared<UserEntity>();
        me->setUser_uid(kMe);
        me->setNickname(QStringLiteral("Me"));
        me->setToken(QStringLiteral("tok-") + kMe);
        IMClientManager::sharedInstance().setLocalUserInfo(me);
        ViewControllerFactory::goUserViewController(nav);
        host = qobject_cast<UserInfoVeneerViewController*>(top());
        ASSERT_TRUE(host) << "the router's own profile is the hosted one";
        ASSERT_TRUE(testsupport::runUntil([&] { return host->isViewLoaded(); }));
        settle();
    }
    void TearDown() override
    {
        IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
        files.reset();
        CompanionFixture::TearDown();
    }
    MethodResponse ask(const QString& method, const QVariant& args = QVariantMap {})
    {
        return testsupport::callChannel(
            host->engine()->context()->messenger(), MineChannelServer::kChannel, method, args, 20000)
            .value_or(MethodResponse::error(QStringLiteral("NO_ANSWER"), {}));
    }
    QVariantMap askMap(const QString& method, const QVariant& args = QVariantMap {})
    {
        const MethodResponse r = ask(method, args);
        EXPECT_TRUE(r.isSuccess()) << method.toStdString() << " " << r.code.toStdString() << " "
                                   << r.message.toStdString();
        return r.value.toMap();
    }

    std::unique_ptr<fakehttp::FakeFileServlets> files;
    std::shared_ptr<UserEntity> me;
    UserInfoVeneerViewController* host = nullptr;
    QTemporaryDir picks { QDir::temp().filePath(QStringLiteral("mine-channel-XXXXXX")) };
};

TEST_F(MineChannel, UserRecordsOfTheProfileHost)
{
    const QVariantMap info = askMap("getUserInfo");
    EXPECT_EQ(info.value("uid"), kMe);
    EXPECT_EQ(info.value("nickname"), "Me");
    // No avatar uploaded: no address, so the profile offers no full-size view of one.
    EXPECT_EQ(info.value("avatarUrl"), "");
    EXPECT_EQ(askMap("getFullUserInfo").value("avatarUrl"), "");
    me->setUserAvatarFileName(kMe + QStringLiteral("_0123456789abcdef0123456789abcdef.jpg"));
    EXPECT_TRUE(askMap("getUserInfo").value("avatarUrl").toString().contains("user_uid=" + kMe));
    EXPECT_TRUE(askMap("getFullUserInfo").value("avatarUrl").toString().contains("user_uid=" + kMe));
    EXPECT_FALSE(info.contains("email")) << "no e-mail bound";
    me->setUser_mail(QStringLiteral("me@tolvana.app"));
    EXPECT_EQ(askMap("getUserInfo").value("email"), "me@tolvana.app") << "the profile shows the bound e-mail";
    const QVariantMap full = askMap("getFullUserInfo");
    EXPECT_EQ(full.value("sex"), "1") << "no sex reads as male";
    EXPECT_EQ(full.value("whatsUp"), "");
    EXPECT_EQ(ask("requestMicPermission").value, QVariant(true));
    Config::instance().set("media.microphoneAccess", false);
    EXPECT_EQ(ask("requestMicPermission").value, QVariant(false)) << "the device's answer, not a blanket yes";
    Config::instance().set("media.microphoneAccess", true);
    EXPECT_FALSE(ask("logout").isSuccess()) << "only the Mine host logs out";
    EXPECT_FALSE(ask("getWalletBalance").isSuccess()) << "a Mine host method";

    IMClientManager::sharedInstance().setLocalUserInfo(nullptr);
    EXPECT_EQ(askMap("getUserInfo"), QVariantMap {});
    EXPECT_EQ(askMap("getFullUserInfo"), QVariantMap {});
    EXPECT_EQ(askMap("getProfileMediaCount"), (QVariantMap { { "photosCount", 0 }, { "voiceCount", 0 } }));
    EXPECT_EQ(ask("listVoiceIntros").value, QVariant(QVariantList {}));
}

TEST_F(MineChannel, ProfileEditsReachTheServerAndTheStoredCopies)
{
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(askMap("updateUserProfile", QVariantMap { { "nickname", "Neo" } }).value("success"), true);
    EXPECT_EQ(rest->publicUser(kMe).value("nickname").toString(), "Neo");
    EXPECT_EQ(rest->publicUser(kMe).value("user_sex").toString(), "1") << "no sex sends male";
    EXPECT_EQ(me->nickname(), "Neo");
    EXPECT_EQ(defaults.stringForKey("im_user_nickname"), "Neo");
    EXPECT_EQ(defaults.stringForKey("im_user_sex"), "1");

    EXPECT_EQ(askMap("updateWhatsUp", QVariantMap { { "whatsUp", "busy" } }).value("success"), true);
    EXPECT_EQ(defaults.stringForKey("im_user_whats_up"), "busy");
    EXPECT_EQ(askMap("updateWhatsUp", QVariantMap { { "whatsUp", "" } }).value("success"), true);
    EXPECT_FALSE(defaults.contains("im_user_whats_up")) << "an empty status is removed";
    EXPECT_EQ(askMap("updateUserDesc", QVariantMap { { "userDesc", "<b>hi</b>" } }).value("success"), true);
    EXPECT_EQ(rest->publicUser(kMe).value("userDesc").toString(), "<b>hi</b>");
    EXPECT_EQ(askMap("getFullUserInfo").value("userDesc"), "<b>hi</b>");

    rest->on(1008, 1, 8, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
    EXPECT_EQ(
        askMap("updateUserProfile", QVariantMap { { "nickname", "Trinity" }, { "sex", "0" } }).value("success"), false);
    EXPECT_EQ(me->nickname(), "Neo") << "a refused change keeps the local user";
    EXPECT_EQ(defaults.stringForKey("im_user_sex"), "1");
}

TEST_F(MineChannel, PhotosUploadedListedCountedAndDeleted)
{
    const QString png = writeFile(picks.filePath("veneer_pick_1.jpg"), testsupport::pngBytes(QColor(200, 0, 0), 64));
    const QVariantMap up = askMap("uploadProfilePhotoFromPath", QVariantMap { { "path", png } });
    ASSERT_EQ(up.value("success"), true);
    const QString fileName = up.value("fileName").toString();
    EXPECT_TRUE(fileName.endsWith(".jpg"));
    EXPECT_TRUE(up.value("url").toString().contains("photo_d")) << up.value("url").toString().toStdString();
    ASSERT_EQ(files->uploads("MyPhotoUploder").size(), 1);

    const QVariantList photos = ask("listProfilePhotos").value.toList();
    ASSERT_EQ(photos.size(), 1);
    const QVariantMap photo = photos.first().toMap();
    EXPECT_EQ(photo.value("fileName"), fileName);
    EXPECT_EQ(photo.value("url"), up.value("url"));
    EXPECT_EQ(askMap("getProfileMediaCount").value("photosCount"), 1);

    QVariantMap del { { "resourceId", photo.value("resourceId") }, { "fileName", fileName } };
    EXPECT_EQ(askMap("deleteProfileMedia", del).value("success"), false) << "no resType: nothing sent";
    EXPECT_EQ(rest->callCount(1008, 10, 7), 0);
    del.insert("resType", "0");
    EXPECT_EQ(askMap("deleteProfileMedia", del).value("success"), true);
    EXPECT_TRUE(ask("listProfilePhotos").value.toList().isEmpty());
    // A list or a count the server could not give is no empty album, nor an
    // empty set of voices.
    const std::pair<int, QStringList> failing[] = {
        { 9, { "listProfilePhotos", "listVoiceIntros" } },
        { 8, { "getProfileMediaCount" } },
    };
    for (const auto& [action, methods] : failing) {
        rest->on(1008, 10, action, [](const fakehttp::RestCall&) { return fakehttp::RestReply::refused(); });
        for (const QString& method : methods)
            EXPECT_EQ(ask(method).code, "LOAD_FAILED") << method.toStdString();
        rest->off(1008, 10, action);
    }

    files->failUploads("MyPhotoUploder", fakehttp::Failure::Http500);
    EXPECT_EQ(askMap("uploadProfilePhotoFromPath", QVariantMap { { "path", png } }).value("success"), false);
    const QString text = writeFile(picks.filePath("notes.txt"), "not a picture");
    EXPECT_EQ(askMap("uploadProfilePhotoFromPath", QVariantMap { { "path", text } }).value("success"), false);
}

TEST_F(MineChannel, UploadPathsStayInsideTheTemporaryAndCacheFolders)
{
    QTemporaryDir outside(QDir::home().filePath(QStringLiteral(".mine-channel-XXXXXX")));
    ASSERT_TRUE(outside.isValid());
    const QByteArray image = testsupport::pngBytes(QColor(0, 200, 0), 32);
    const QString foreign = writeFile(outside.filePath("secret.png"), image);
    const QString inside = writeFile(picks.filePath("ok.png"), image);
    QFile::link(foreign, picks.filePath("link.png"));
    const QString escaping = picks.path() + "/../../" + QDir::temp().relativeFilePath(foreign);
    for (const QString& path : { foreign, picks.filePath("link.png"), escaping, picks.path(), QString() }) {
        EXPECT_TRUE(MineChannelServer::acceptedUploadPath(path).isNull()) << path.toStdString();
        EXPECT_EQ(askMap("uploadAvatarFromPath", QVariantMap { { "path", path } }).value("success"), false);
    }
    EXPECT_TRUE(files->uploads().isEmpty()) << "nothing outside the folders left the device";
    EXPECT_FALSE(MineChannelServer::acceptedUploadPath(inside).isNull());

    const QVariantMap avatar = askMap("uploadAvatarFromPath", QVariantMap { { "path", inside } });
    ASSERT_EQ(avatar.value("success"), true);
    EXPECT_TRUE(avatar.value("avatarUrl").toString().contains("user_uid=" + kMe));
    EXPECT_FALSE(me->userAvatarFileName().isEmpty());
    EXPECT_EQ(UserDefaults::standard().stringForKey("im_user_avatar_filename"), me->userAvatarFileName());
    EXPECT_EQ(files->uploads("UserAvatarUploader").size(), 1);
}

TEST_F(MineChannel, VoiceIntroductionsAreStoredAsAmrWithTheirDuration)
{
    const QString recording = writeFile(picks.filePath("voice_intro_1.caf"), toneCaf());
    const struct {
        QVariant durationMs;
        const char* prefix;
    } cases[] = { { QVariant(), "1000_" }, { 500, "1000_" }, { 1000, "1000_" }, { qint64(1001), "1001_" } };
    for (const auto& c : cases) {
        QVariantMap args { { "path", recording } };
        if (c.durationMs.isValid())
            args.insert("durationMs", c.durationMs);
        const QVariantMap up = askMap("uploadVoiceIntroFromPath", args);
        ASSERT_EQ(up.value("success"), true);
        EXPECT_TRUE(up.value("fileName").toString().startsWith(c.prefix))
            << up.value("fileName").toString().toStdString();
        EXPECT_TRUE(up.value("fileName").toString().endsWith(".amr"));
        EXPECT_TRUE(up.value("url").toString().contains("pvoice_d"));
    }
    EXPECT_TRUE(QFile::exists(recording)) << "the source stays";
    const QList<fakehttp::FileUpload> sent = files->uploads("MyVoiceUploader");
    ASSERT_EQ(sent.size(), 4);
    EXPECT_TRUE(sent.first().data.startsWith("#!AMR\n")) << "the recording is encoded, not renamed";
    const QVariantList voices = ask("listVoiceIntros").value.toList();
    EXPECT_EQ(voices.size(), 4);
    EXPECT_EQ(askMap("getProfileMediaCount").value("voiceCount"), 4);

    const QString music = writeFile(picks.filePath("voice_intro_2.m4a"),
        QByteArray("\0\0\0\x20"
                   "ftypM4A ",
            12));
    EXPECT_EQ(askMap("uploadVoiceIntroFromPath", QVariantMap { { "path", music } }).value("success"), false)
        << "only recordings and AMR files are kept";
    EXPECT_EQ(MineChannelServer::voiceFileName(0, "abc"), "1000_abc.amr");
}

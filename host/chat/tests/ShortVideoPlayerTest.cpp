// The short-video player with a clip made by ffmpeg: from a file it plays to
// the end and again from the start, a tap pauses; from an address it
// downloads into the short-video folder under the message's name first; its
// failures show in the panel; saving goes to the album only with photo
// access; forwarding goes through the chooser and says so only once sent.
#include "FriendChatFixture.h"
#include "app/LanguageManager.h"
#include "chat/ChatIcons.h"
#include "chat/messages/CVXMessagesInputArea.h"
#include "chat/more/ChatMoreTargets.h"
#include "chat/more/kmMoreMenuView.h"
#include "chat/shortvideo/HWVideoProgress.h"
#include "chat/shortvideo/NoVideoWrapper.h"
#include "chat/shortvideo/ShortVideoPlayViewController.h"
#include "chat/shortvideo/ShortVideoRecordViewController.h"
#include "chat/shortvideo/VideoPlayWrapper.h"
#include "chat/tests/VideoClip.h"
#include "im/base/FileTool.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "im/store/FileMeta.h"
#include "media/MediaAccess.h"
#include "media/SoundOutput.h"
#include "os/Config.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertController.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace friendchat;

namespace {
// The player's media pipeline starts, probes the machine's decoders and decodes
// the first frame on threads of its own, slowly on a loaded machine and under
// the sanitizers: the wait for the first picture is about whether it comes.
constexpr int kFirstFrameMs = 30000;

class ShortVideoPlayer : public FriendChatScreen {
protected:
    void SetUp() override
    {
        FriendChatScreen::SetUp();
        ShortVideoPlayViewController::install();
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
    }
    void TearDown() override
    {
        ShortVideoPlayViewController::setForwardSender({});
        Config::instance().set(QStringLiteral("media.photoAccess"), QStringLiteral("full"));
        Config::instance().set(QStringLiteral("media.albumDir"), QString());
        Config::instance().set(QStringLiteral("media.cameraFile"), QString());
        Config::instance().set(QStringLiteral("media.microphoneFile"), QString());
        FriendChatScreen::TearDown();
    }

    ShortVideoPlayViewController* top() const
    {
        return qobject_cast<ShortVideoPlayViewController*>(nav->topViewController());
    }
    template <typename T> T* find(const char* name) const
    {
        return top()->view()->findChild<T*>(QString::fromLatin1(name));
    }
    // A 1 s clip made for the test, with its MD5 and its message name.
    struct Clip {
        QString path;
        QString md5;
        QString name;
    };
    static Clip clipNamed(const QString& tag)
    {
        Clip clip { videoclip::make(tag, 1), {}, {} };
        clip.md5 = FileTool::getFileMD5WithPath(clip.path);
        clip.name = ReceivedShortVideoHelper::constructShortVideoFileName(1, clip.md5);
        return clip;
    }
    QString hint() const { return find<QLabel>("shortVideoPlay.hint")->text(); }
    bool panelShown() const { return find<QWidget>("shortVideoPlay.noVideo")->isVisible(); }
};

} // namespace

TEST_F(ShortVideoPlayer, AFilePlaysToItsEndAndAgainAndATapPauses)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    const QString clip = videoclip::make(QStringLiteral("play"), 1);
    ASSERT_FALSE(clip.isEmpty());
    ViewControllerFactory::goShortVideoPlayerViewController_fromFile(nav, 1, clip);
    ASSERT_TRUE(top());
    auto* play = find<QPushButton>("shortVideoPlay.play");
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(play->isHidden()) << "playing at once";
    EXPECT_EQ(find<QLabel>("shortVideoPlay.totalTime")->text(), QStringLiteral("00:01"));
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !find<QLabel>("shortVideoPlay.video")->pixmap().isNull(); }, kFirstFrameMs))
        << "the picture shows";
    if (!media::soundOutput())
        EXPECT_TRUE(ui.toasts.contains(QStringLiteral("info:")
            + LanguageManager::sharedManager().localizedString(QStringLiteral("cannot_play_sound"))))
            << "a machine without a sound output plays the picture alone, and says so";
    testsupport::screenshot(window->contentView(), QStringLiteral("short-video-player"));
    ASSERT_TRUE(testsupport::runUntil([&] { return !play->isHidden(); }, 8000)) << "the end shows the play button";
    EXPECT_TRUE(top()->videoPlayWrapper()->isPlayedComplete());

    play->click();
    EXPECT_TRUE(play->isHidden()) << "played again from the start";
    EXPECT_LT(top()->videoPlayWrapper()->currentPosition(), 0.5);
    ASSERT_TRUE(testsupport::runUntil([&] { return top()->videoPlayWrapper()->isPlaying(); }));
    QTest::mouseClick(find<QLabel>("shortVideoPlay.video"), Qt::LeftButton);
    EXPECT_FALSE(top()->videoPlayWrapper()->isPlaying()) << "a tap on the picture pauses";
    EXPECT_FALSE(play->isHidden());

    // Dragging the slider shows the time under the thumb only; letting go
    // seeks to that whole second and moves the bar there.
    auto* slider = find<QSlider>("shortVideoPlay.slider");
    ASSERT_TRUE(slider);
    auto* current = find<QLabel>("shortVideoPlay.currentTime");
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum() * 3 / 4);
    EXPECT_EQ(current->text(), QStringLiteral("00:00")) << "a 1 s video: three quarters is still second 0";
    slider->setSliderDown(false);
    EXPECT_DOUBLE_EQ(find<HWVideoProgress>("shortVideoPlay.progress")->progress(), 0.75);

    // Saving: into the album with access, a toast without.
    Config::instance().set(QStringLiteral("media.albumDir"), testsupport::home() + "/album");
    find<QPushButton>("shortVideoPlay.save")->click();
    find<QPushButton>("shortVideoPlay.save")->click();
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("info:") + ShortVideoPlayViewController::kSaved());
    EXPECT_EQ(QDir(testsupport::home() + "/album").entryList(QDir::Files).size(), 2) << "two saves, two assets";
    // Only full access saves: a limited album, given now or before, is asked for again.
    for (const char* access : { "denied", "deniedNow", "limited", "limitedNow" }) {
        Config::instance().set(QStringLiteral("media.photoAccess"), QString::fromLatin1(access));
        find<QPushButton>("shortVideoPlay.save")->click();
        EXPECT_EQ(ui.toasts.last(), QStringLiteral("warn:") + ShortVideoPlayViewController::kNoPhotoAccess()) << access;
        EXPECT_EQ(QDir(testsupport::home() + "/album").entryList(QDir::Files).size(), 2) << access;
    }

    // Forwarding: an empty path is refused; a sent video is confirmed.
    auto target = std::make_shared<TargetEntity>();
    target->targetId = kFriend;
    target->targetChatType = TargetEntity::Friend;
    top()->processTargetChooseComplete(target, QVariantMap { { "videoPath", "" } }, 1001);
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("warn:") + ShortVideoPlayViewController::kBadPath());
    QString forwarded;
    ShortVideoPlayViewController::setForwardSender(
        [&](const TargetPtr& to, const QString& path, qint64 duration, std::function<void(bool)> done) {
            forwarded = QStringLiteral("%1 %2 %3").arg(to->targetId, path).arg(duration);
            done(true);
        });
    top()->processTargetChooseComplete(target, QVariantMap { { "videoPath", clip }, { "videoDuration", 1 } }, 2);
    EXPECT_TRUE(forwarded.isEmpty()) << "another request's answer";
    top()->processTargetChooseComplete(target, QVariantMap { { "videoPath", clip }, { "videoDuration", 1 } }, 1001);
    EXPECT_EQ(forwarded, QStringLiteral("%1 %2 1").arg(kFriend, clip));
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("info:") + ShortVideoPlayViewController::kForwarded());

    find<QPushButton>("shortVideoPlay.close")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
}

TEST_F(ShortVideoPlayer, AnAddressIsDownloadedUnderTheMessagesNameThenPlayed)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    loginMe();
    const auto [clip, md5, name] = clipNamed(QStringLiteral("sent"));
    files->putBigFile(md5, testsupport::readFile(clip));

    ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(
        nav, 1, ReceivedShortVideoHelper::getShortVideoDownloadURL(name, md5));
    ASSERT_TRUE(top());
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(hint(), QStringLiteral("加载中"));
    EXPECT_TRUE(top()->noVideoWrapper()->isSpinning());
    ActivityIndicatorView* spinner = top()->noVideoWrapper()->loadingSpinner();
    const int step = spinner->step();
    time.advance(ActivityIndicatorView::kStepMs);
    EXPECT_NE(spinner->step(), step) << "the spinner turns";
    ASSERT_TRUE(testsupport::runUntil([&] { return !top()->videoFileSavedPath().isEmpty(); }));
    EXPECT_EQ(top()->videoFileSavedPath(), ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash() + name);
    EXPECT_EQ(testsupport::readFile(top()->videoFileSavedPath()), testsupport::readFile(clip));
    EXPECT_EQ(top()->noVideoWrapper()->progressText()->text(), QStringLiteral("100%"));
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !find<QLabel>("shortVideoPlay.video")->pixmap().isNull(); }, kFirstFrameMs));
    nav->popViewController(false);

    // An address the server does not know.
    ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(
        nav, 1, ReceivedShortVideoHelper::getShortVideoDownloadURL(QStringLiteral("1_x.mp4"), QStringLiteral("00")));
    ASSERT_TRUE(testsupport::runUntil([&] { return hint() == ShortVideoPlayViewController::kDownloadFailed(); }));
    EXPECT_FALSE(top()->noVideoWrapper()->isSpinning());
    EXPECT_FALSE(top()->noVideoWrapper()->loadingSpinner()->isRunning());
    EXPECT_TRUE(find<QWidget>("shortVideoPlay.noVideoIcon")->isVisible());
    EXPECT_FALSE(find<QPushButton>("shortVideoPlay.retry")->isVisible()) << "trying again does not bring it back";
    EXPECT_EQ(find<QLabel>("shortVideoPlay.noVideoIcon")->pixmap().toImage(),
        QPixmap::fromImage(ChatIcons::image(QStringLiteral("common_short_video_player_error_icon"), QSize(60, 60)))
            .toImage());
    testsupport::screenshot(window->contentView(), QStringLiteral("short-video-player-failed"));
    find<QPushButton>("shortVideoPlay.save")->click();
    EXPECT_EQ(ui.toasts.last(), QStringLiteral("warn:") + ShortVideoPlayViewController::kNotLoaded());
}

// Leaving the screen while its video downloads ends the download: nothing
// is written when the server answers after, and the next opening starts again.
TEST_F(ShortVideoPlayer, LeavingDuringTheDownloadEndsIt)
{
    loginMe();
    // The server's file is the one the message names, so that a download
    // left running would be saved.
    const QByteArray video("a video the server holds back");
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(video, QCryptographicHash::Md5).toHex());
    const QString name = ReceivedShortVideoHelper::constructShortVideoFileName(1, md5);
    files->putBigFile(md5, video);
    const QString path = fakehttp::FakeFileServlets::kBase + QStringLiteral("ShortVideoDownloader");
    http->holdAnswers(path);
    const QString url = ReceivedShortVideoHelper::getShortVideoDownloadURL(name, md5);
    ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(nav, 1, url);
    QPointer<ShortVideoPlayViewController> player = top();
    ASSERT_TRUE(player);
    ASSERT_TRUE(testsupport::runUntil([&] { return http->heldCount(path) == 1; }));
    EXPECT_TRUE(player->isDownloading());

    // Another screen over it: the player has gone from view.
    nav->pushViewController(new ViewController, false);
    EXPECT_FALSE(player->isDownloading());
    http->releaseAnswers(path);
    testsupport::drainEvents();
    // The answer has been given, and nothing waits for it.
    ASSERT_TRUE(testsupport::runUntil([&] { return http->heldCount(path) == 0; }));
    testsupport::drainEvents();
    nav->popViewController(false);
    ASSERT_EQ(top(), player.data());
    EXPECT_TRUE(player->videoFileSavedPath().isEmpty());

    // The next opening downloads it from the start. By the time it has the
    // file, the answer held for the first has long come: the screen that was
    // left took none of it.
    ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(nav, 1, url);
    QPointer<ShortVideoPlayViewController> next = top();
    ASSERT_TRUE(next && next != player);
    ASSERT_TRUE(testsupport::runUntil([&] { return !next->videoFileSavedPath().isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(next->videoFileSavedPath()), video);
    testsupport::drainEvents();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->videoFileSavedPath().isEmpty()) << "the download went on after the screen was left";
}

// A download that broke on the way (no answer, a server error) is no sign
// that the video is gone: the panel says it could not be loaded and tries
// again in place, and the retry brings the file.
TEST_F(ShortVideoPlayer, ADownloadThatFailedOnTheWayIsOfferedAgain)
{
    loginMe();
    const QByteArray video("a video behind a bad line");
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(video, QCryptographicHash::Md5).toHex());
    const QString name = ReceivedShortVideoHelper::constructShortVideoFileName(1, md5);
    files->putBigFile(md5, video);
    const QString path = fakehttp::FakeFileServlets::kBase + QStringLiteral("ShortVideoDownloader");
    const struct {
        fakehttp::Failure failure;
        const char* what;
    } cases[] = { { fakehttp::Failure::Drop, "no answer" }, { fakehttp::Failure::Http500, "a server error" } };
    for (const auto& c : cases) {
        http->setFailure(path, c.failure);
        ViewControllerFactory::goShortVideoPlayerViewController_fromUrl(
            nav, 1, ReceivedShortVideoHelper::getShortVideoDownloadURL(name, md5));
        QPointer<ShortVideoPlayViewController> player = top();
        ASSERT_TRUE(player) << c.what;
        auto* retry = find<QPushButton>("shortVideoPlay.retry");
        ASSERT_TRUE(testsupport::runUntil([&] { return retry->isVisible(); }))
            << c.what << ": " << hint().toStdString();
        EXPECT_EQ(hint(), ShortVideoPlayViewController::kLoadFailed()) << c.what;
        EXPECT_FALSE(top()->noVideoWrapper()->isSpinning()) << c.what;
        EXPECT_TRUE(find<QWidget>("shortVideoPlay.noVideoIcon")->isVisible()) << c.what;
        if (c.failure == fakehttp::Failure::Drop)
            testsupport::screenshot(window->contentView(), QStringLiteral("short-video-player-load-failed"));

        http->setFailure(path, fakehttp::Failure::None);
        retry->click();
        EXPECT_FALSE(retry->isVisible()) << c.what;
        EXPECT_EQ(hint(), QStringLiteral("加载中")) << c.what;
        ASSERT_TRUE(testsupport::runUntil([&] { return !player->videoFileSavedPath().isEmpty(); })) << c.what;
        EXPECT_EQ(testsupport::readFile(player->videoFileSavedPath()), video) << c.what;
        nav->popViewController(false);
    }
}

// The time labels read minutes and seconds, each of two digits.
TEST(ShortVideoPlayerTime, MinutesAndSeconds)
{
    const struct {
        qint64 seconds;
        const char* shown;
    } cases[] = { { 0, "00:00" }, { 9, "00:09" }, { 59, "00:59" }, { 60, "01:00" }, { 75, "01:15" }, { 600, "10:00" },
        { 3599, "59:59" }, { 6000, "100:00" } };
    for (const auto& c : cases)
        EXPECT_EQ(VideoPlayWrapper::strWithTime(c.seconds), QLatin1String(c.shown)) << c.seconds;
}

TEST_F(ShortVideoPlayer, ASourceItCannotPlayShowsWhy)
{
    const struct {
        int kind;
        QString source;
        int duration;
        QString hint;
    } cases[] = {
        { 0, QString(), 1, ShortVideoPlayViewController::kNoSource() },
        { 1, QStringLiteral("/tmp/x.mp4"), 1, ShortVideoPlayViewController::kBadKind() },
        { 0, QStringLiteral("/no/such/video.mp4"), 1, ShortVideoPlayViewController::kPlayFailed() },
        { 0, testsupport::home() + QStringLiteral("/any.mp4"), 0, ShortVideoPlayViewController::kPlayFailed() },
    };
    testsupport::writeFile(testsupport::home() + QStringLiteral("/any.mp4"), "not really a video");
    for (const auto& c : cases) {
        ViewControllerFactory::goShortVideoPlayerViewController(nav, c.duration, c.kind, c.source);
        ASSERT_TRUE(top());
        ASSERT_TRUE(testsupport::runUntil([&] { return hint() == c.hint; })) << c.kind << " " << c.source.toStdString();
        EXPECT_TRUE(panelShown());
        nav->popViewController(false);
    }
}

TEST_F(ShortVideoPlayer, ARecordedVideoIsSentAndTheFriendsCopyPlaysAfterItsDownload)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    ShortVideoRecordViewController::install();
    const QString clip = videoclip::make(QStringLiteral("camera"), 1);
    Config::instance().set(QStringLiteral("media.cameraFile"), clip);
    Config::instance().set(QStringLiteral("media.microphoneFile"), clip);
    loginMe();
    PeerClient& fay = peer(kFriend);
    window.reset(); // the chat opens in a window of its own
    ChatViewController* chat = openChat();
    ASSERT_TRUE(chat);

    // The more panel's short video opens the recorder; a 1.4 s recording comes back to the chat.
    chat->inputArea()->moreMenu()->didSelecteMoreMenuItem(
        kmMoreMenuItem { {}, {}, {}, ChatMoreTargets::ShortVideo }, 0);
    auto* recorder = qobject_cast<ShortVideoRecordViewController*>(nav->topViewController());
    ASSERT_TRUE(recorder && recorder->initOK());
    auto* record = recorder->view()->findChild<QPushButton*>(QStringLiteral("shortVideoRecord.record"));
    record->click();
    time.advance(1400);
    record->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->topViewController() == chat; }));
    time.advance(100);
    AlertController* confirm = nullptr;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return (confirm = qobject_cast<AlertController*>(window->topMostViewController())) != nullptr; }));
    EXPECT_EQ(confirm->alertTitle(), QStringLiteral("短视频录制完成"));
    confirm->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction1"))->click(); // send
    ASSERT_TRUE(time.runUntil([&] { return fay.messagesOfTypeu(3).size() == 1; }));
    const QJsonObject body
        = QJsonDocument::fromJson(fay.messagesOfTypeu(3).first().value("dataContent").toString().toUtf8()).object();
    EXPECT_EQ(body.value("ty").toInt(), 6);
    const auto meta = FileMeta::fromJSON(body.value("m").toString());
    ASSERT_TRUE(meta);
    EXPECT_TRUE(meta->fileName.startsWith(QStringLiteral("2000_"))) << meta->fileName.toStdString();
    // The whole recording is on the server: the time recorded, not the camera's file.
    const QByteArray sent = files->bigFile(meta->fileMd5);
    const QString sentCopy = testsupport::home() + QStringLiteral("/sent.mp4");
    ASSERT_TRUE(testsupport::writeFile(sentCopy, sent));
    EXPECT_NEAR(double(videoclip::durationMs(sentCopy)), 1400, 100);

    // The friend's copy is not on this device: the player downloads it, then plays.
    QFile::remove(ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash() + meta->fileName);
    fay.sendCommonData(kMe, friendBody(kFriend, kMe, body.value("m").toString(), 6), 3);
    ASSERT_TRUE(testsupport::runUntil([&] { return chat->messagesModel()->rowCount() == 2; }));
    chat->didTapMessageBubble(chat->getChattingDatasList().last(), false);
    ASSERT_TRUE(top());
    ASSERT_TRUE(testsupport::runUntil([&] { return !top()->videoFileSavedPath().isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(top()->videoFileSavedPath()), sent);
    ASSERT_TRUE(
        testsupport::runUntil([&] { return !find<QLabel>("shortVideoPlay.video")->pixmap().isNull(); }, kFirstFrameMs))
        << "the friend's copy plays";

    // Forwarded to another friend: the video on the server goes out at once.
    PeerClient& other = peer(kOtherFriend);
    auto target = std::make_shared<TargetEntity>();
    target->targetId = kOtherFriend;
    target->targetName = QStringLiteral("Gus");
    target->targetChatType = TargetEntity::Friend;
    const int uploads = files->chunksReceived(meta->fileMd5).size();
    top()->processTargetChooseComplete(
        target, QVariantMap { { "videoPath", top()->videoFileSavedPath() }, { "videoDuration", 2 } }, 1001);
    ASSERT_TRUE(time.runUntil([&] { return other.messagesOfTypeu(3).size() == 1; }));
    const auto forwarded = FileMeta::fromJSON(
        QJsonDocument::fromJson(other.messagesOfTypeu(3).first().value("dataContent").toString().toUtf8())
            .object()
            .value("m")
            .toString());
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->fileName, meta->fileName);
    EXPECT_EQ(forwarded->fileMd5, meta->fileMd5);
    EXPECT_EQ(files->chunksReceived(meta->fileMd5).size(), uploads) << "nothing uploaded again";
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return ui.toasts.last() == QStringLiteral("info:") + ShortVideoPlayViewController::kForwarded(); }));
}

TEST_F(ShortVideoPlayer, ForwardingALocalVideoWhoseUploadNeverFinishedUploadsItFirst)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    loginMe();
    const auto [clip, md5, name] = clipNamed(QStringLiteral("unsent"));
    const QString local = ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash() + name;
    FileTool::tryCreateDirs(ReceivedShortVideoHelper::getReceivedFileSavedDir());
    ASSERT_TRUE(QFile::copy(clip, local));
    ASSERT_TRUE(files->bigFile(md5).isEmpty()) << "the server holds none of it";
    PeerClient& other = peer(kOtherFriend);
    window.reset();
    ASSERT_TRUE(openChat());

    ViewControllerFactory::goShortVideoPlayerViewController_fromFile(nav, 1, local);
    ASSERT_TRUE(top());
    auto target = std::make_shared<TargetEntity>();
    target->targetId = kOtherFriend;
    target->targetName = QStringLiteral("Gus");
    target->targetChatType = TargetEntity::Friend;
    top()->processTargetChooseComplete(target, QVariantMap { { "videoPath", local }, { "videoDuration", 1 } }, 1001);
    ASSERT_TRUE(time.runUntil([&] { return other.messagesOfTypeu(3).size() == 1; }));
    const auto forwarded = FileMeta::fromJSON(
        QJsonDocument::fromJson(other.messagesOfTypeu(3).first().value("dataContent").toString().toUtf8())
            .object()
            .value("m")
            .toString());
    ASSERT_TRUE(forwarded);
    EXPECT_EQ(forwarded->fileName, name);
    EXPECT_EQ(files->bigFile(md5), testsupport::readFile(clip)) << "the message went out only after the upload";
}

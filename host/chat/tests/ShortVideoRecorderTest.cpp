// The short-video recorder against a camera fed from a clip that ffmpeg makes
// for the test and a microphone fed from a tone: a recording hands its file
// and length to the chat by notification and leaves, the clip as long as the
// time recorded (ffprobe reads it) with the microphone's sound; the 10 s
// limit ends a recording by itself; closing
// while recording asks first and throws the recording away; a device without
// a camera says so.
#include "SoundFiles.h"
#include "chat/shortvideo/ShortVideoRecordViewController.h"
#include "chat/shortvideo/ShortVideoRecordedDTO.h"
#include "chat/tests/VideoClip.h"
#include "harness/TestSupport.h"
#include "im/files/ReceivedShortVideoHelper.h"
#include "os/Config.h"
#include "os/NotificationCenter.h"
#include "screens/ViewControllerFactory.h"
#include "ui/AlertController.h"
#include "ui/ApplicationWindow.h"
#include "ui/NavigationController.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

class ShortVideoRecorder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShortVideoRecordViewController::install();
        NotificationCenter::defaultCenter().addObserver(
            ShortVideoRecordedDTO::kNotificationRecordCompleteShortVideo, nullptr,
            [this](const Notification& n) {
                if (const auto dto = ShortVideoRecordedDTO::fromUserInfo(n.userInfo))
                    posted << *dto;
            },
            this);
        window = std::make_unique<ApplicationWindow>();
        nav = new NavigationController(new ViewController);
        window->setRootViewController(nav);
        window->show();
    }
    void TearDown() override
    {
        NotificationCenter::defaultCenter().removeObservers(this);
        window.reset();
        ViewControllerFactory::clearMakers();
        Config::instance().set(QStringLiteral("media.cameraFile"), QString());
        Config::instance().set(QStringLiteral("media.microphoneFile"), QString());
    }

    // Opens the recorder with the clip as its camera (one with a sound track
    // of 440 Hz, or one without) and a tone of 1000 Hz as its microphone.
    ShortVideoRecordViewController* open(bool withCamera = true, bool cameraSound = true)
    {
        if (withCamera) {
            clip = cameraSound ? videoclip::make(QStringLiteral("camera"), 2)
                               : videoclip::make(QStringLiteral("silent-camera"), 2, false);
            Config::instance().set(QStringLiteral("media.cameraFile"), clip);
            const QString microphone = testsupport::home() + QStringLiteral("/microphone.wav");
            testsupport::writeFile(microphone, soundfiles::tone(kMicrophoneHz));
            Config::instance().set(QStringLiteral("media.microphoneFile"), microphone);
        }
        ViewControllerFactory::goShortVideoRecorderViewController(nav);
        auto* recorder = qobject_cast<ShortVideoRecordViewController*>(nav->topViewController());
        testsupport::runUntil([&] { return recorder && recorder->view()->isVisible(); });
        return recorder;
    }
    template <typename T> T* find(ShortVideoRecordViewController* screen, const char* name)
    {
        return screen->view()->findChild<T*>(QString::fromLatin1(name));
    }
    AlertController* alert() const { return qobject_cast<AlertController*>(window->topMostViewController()); }

    static constexpr double kMicrophoneHz = 1000;
    testsupport::VirtualTime time;
    std::unique_ptr<ApplicationWindow> window;
    NavigationController* nav = nullptr;
    QList<ShortVideoRecordedDTO> posted;
    QString clip;
};

} // namespace

TEST_F(ShortVideoRecorder, ARecordingIsHandedOverWithItsLengthAndTheScreenLeaves)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    ShortVideoRecordViewController* recorder = open();
    ASSERT_TRUE(recorder);
    ASSERT_TRUE(recorder->initOK());
    EXPECT_TRUE(nav->isNavigationBarHidden());
    auto* record = find<QPushButton>(recorder, "shortVideoRecord.record");
    auto* switchCamera = find<QPushButton>(recorder, "shortVideoRecord.switchCamera");
    auto* timeLabel = find<QLabel>(recorder, "shortVideoRecord.time");
    ASSERT_TRUE(testsupport::runUntil([&] {
        return find<QLabel>(recorder, "shortVideoRecord.preview")->pixmap().width() > 0;
    })) << "the camera's picture shows";
    testsupport::screenshot(window->contentView(), QStringLiteral("short-video-recorder"));

    // The other camera, and a tap that marks the focus, shrinking, for a second.
    switchCamera->click();
    EXPECT_TRUE(recorder->initOK());
    auto* focus = find<QLabel>(recorder, "shortVideoRecord.focus");
    QTest::mouseClick(find<QLabel>(recorder, "shortVideoRecord.preview"), Qt::LeftButton, {}, QPoint(120, 200));
    EXPECT_TRUE(focus->isVisible());
    EXPECT_EQ(focus->size(), QSize(90, 90)) << "one and a half times its size at first";
    EXPECT_EQ(focus->geometry().center(), QPoint(119, 199));
    time.advance(500);
    EXPECT_EQ(focus->size(), QSize(75, 75));
    EXPECT_LE((focus->geometry().center() - QPoint(119, 199)).manhattanLength(), 2) << "still on the tapped point";
    time.advance(500);
    EXPECT_EQ(focus->size(), QSize(60, 60));
    EXPECT_FALSE(focus->isVisible());

    record->click();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_TRUE(switchCamera->isHidden()) << "no camera switch while recording";
    EXPECT_EQ(timeLabel->text(), QStringLiteral("00:00"));
    time.advance(500);
    time.advance(500);
    EXPECT_EQ(timeLabel->text(), QStringLiteral("00:01"));
    const QString path = recorder->path();
    EXPECT_TRUE(path.startsWith(ReceivedShortVideoHelper::getReceivedFileSavedDirHasSlash()));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("shortvideo_")));
    time.advance(400);
    record->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted.first().savedPath, path);
    EXPECT_EQ(posted.first().duration, 2) << "1.4 s: one whole second, plus one";
    EXPECT_FALSE(posted.first().reachedMaxRecordTime);
    // The clip holds the time recorded, not the camera's whole file.
    EXPECT_NEAR(double(videoclip::durationMs(path)), 1400, 100);
    EXPECT_NE(testsupport::readFile(path), testsupport::readFile(clip));
    // The microphone's sound goes along, for the same time.
    EXPECT_NEAR(double(videoclip::streamMs(path, "v")), 1400, 100);
    EXPECT_NEAR(double(videoclip::streamMs(path, "a")), 1400, 150);
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << "the screen leaves";
    EXPECT_FALSE(nav->isNavigationBarHidden());

    // The limit ends a recording by itself.
    recorder = open();
    find<QPushButton>(recorder, "shortVideoRecord.record")->click();
    for (int i = 0; i < 21; ++i)
        time.advance(500);
    ASSERT_TRUE(testsupport::runUntil([&] { return posted.size() == 2; }));
    EXPECT_EQ(posted.last().duration, 11);
    EXPECT_TRUE(posted.last().reachedMaxRecordTime);
    // Longer than the camera's file of 2 s: the file plays on from its start.
    EXPECT_NEAR(double(videoclip::durationMs(posted.last().savedPath)), 10000, 100);
    EXPECT_NEAR(double(videoclip::streamMs(posted.last().savedPath, "a")), 10000, 150) << "the sound goes on too";
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
}

// The clip's sound is what the microphone heard, whether the camera's file has
// a sound of its own or none: a camera records pictures.
TEST_F(ShortVideoRecorder, TheClipsSoundIsTheMicrophones)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    for (const bool cameraSound : { false, true }) {
        SCOPED_TRACE(cameraSound ? "a camera file with a sound of its own" : "a camera file without sound");
        ShortVideoRecordViewController* recorder = open(true, cameraSound);
        ASSERT_TRUE(recorder && recorder->initOK());
        find<QPushButton>(recorder, "shortVideoRecord.record")->click();
        for (int i = 0; i < 3; ++i)
            time.advance(500);
        find<QPushButton>(recorder, "shortVideoRecord.record")->click();
        ASSERT_TRUE(testsupport::runUntil([&] { return !posted.isEmpty(); }));
        const QString path = posted.takeFirst().savedPath;
        EXPECT_NEAR(double(videoclip::streamMs(path, "a")), 1500, 150) << "the clip has a sound as long as it";
        QString problem;
        const std::vector<double> sound = soundfiles::decodedSound(path, &problem);
        ASSERT_GT(sound.size(), size_t(soundfiles::kRate)) << problem.toStdString();
        // A second from the middle, past the encoder's start.
        const size_t from = soundfiles::kRate / 4;
        EXPECT_EQ(soundfiles::peak(sound, from, soundfiles::kRate), kMicrophoneHz);
        EXPECT_GT(soundfiles::power(sound, from, soundfiles::kRate, kMicrophoneHz),
            100 * soundfiles::power(sound, from, soundfiles::kRate, 440))
            << "the camera file's sound is not the clip's";
        ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
    }
}

TEST_F(ShortVideoRecorder, ClosingWhileRecordingAsksAndThrowsTheRecordingAway)
{
    ASSERT_TRUE(videoclip::available()) << "ffmpeg is missing (scripts/install-deps installs it)";
    ShortVideoRecordViewController* recorder = open();
    ASSERT_TRUE(recorder && recorder->initOK());
    find<QPushButton>(recorder, "shortVideoRecord.record")->click();
    time.advance(1500);
    const QString path = recorder->path();
    find<QPushButton>(recorder, "shortVideoRecord.close")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), ShortVideoRecordViewController::kCloseMessage());
    // "取消": the recording goes on.
    alert()->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction1"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() == nullptr; }));
    EXPECT_TRUE(recorder->isRecording());
    find<QPushButton>(recorder, "shortVideoRecord.close")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    alert()->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction0"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
    // The recording is written after the stop, as a camera's is: its late
    // finish is ignored, and the file goes.
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return QThreadPool::globalInstance()->activeThreadCount() == 0 && !QFileInfo::exists(path); }));
    testsupport::drainEvents();
    EXPECT_TRUE(posted.isEmpty()) << "the late finish of a cancelled recording is ignored";
    EXPECT_FALSE(QFileInfo::exists(path));

    // Not recording: the close leaves at once.
    recorder = open();
    find<QPushButton>(recorder, "shortVideoRecord.close")->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_FALSE(alert());
}

TEST_F(ShortVideoRecorder, WithoutACameraItSaysSoAndRecordsNothing)
{
    ShortVideoRecordViewController* recorder = open(false);
    ASSERT_TRUE(recorder);
    if (recorder->initOK())
        GTEST_SKIP() << "this machine has a camera";
    ASSERT_TRUE(testsupport::runUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(alert()->message(), ShortVideoRecordViewController::kCameraFailed());
    alert()->view()->findChild<QAbstractButton*>(QStringLiteral("alertAction0"))->click();
    ASSERT_TRUE(testsupport::runUntil([&] { return nav->viewControllers().size() == 1; })) << "its button leaves";
    EXPECT_TRUE(posted.isEmpty());
}

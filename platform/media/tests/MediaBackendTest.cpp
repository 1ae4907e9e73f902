#include "harness/TestSupport.h"
#include "media/AudioPlayback.h"
#include "media/CaptureDevice.h"
#include "media/FrameSource.h"
#include "media/MediaDevices.h"
#include "media/MediaPlayer.h"
#include "media/MovieFileOutput.h"
#include "media/QrCode.h"
#include "media/SoundEffect.h"
#include "os/Paths.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

} // namespace

// Each case runs in a process of its own (as ctest runs them); in one process
// with the others the backend may have been opened already.
TEST(MediaBackend, IsOpenedByTheFirstPlayerAndNotBefore)
{
    if (testsupport::isMapped("libtolvana_media_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    ASSERT_FALSE(testsupport::isMapped("libQt6Multimedia")) << "the test links no Qt Multimedia of its own";

    // What needs no sound or video device leaves the backend closed.
    EXPECT_FALSE(media::makeQrImage(QStringLiteral("tolvana"), 200).isNull());
    EXPECT_FALSE(media::cafFileOfPcm(QByteArray(1600, '\0')).isEmpty());
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(0);
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_TRUE(picture.save(image));
    EXPECT_NE(media::FrameSource::fromFile(image), nullptr);
    EXPECT_FALSE(testsupport::isMapped("libQt6Multimedia"));
    EXPECT_FALSE(testsupport::isMapped("libtolvana_media_backend"));

    // A player opens it, and loads through it (a machine without a sound
    // device may not play a sound on).
    media::MediaPlayer player;
    EXPECT_TRUE(testsupport::isMapped("libtolvana_media_backend"));
    EXPECT_TRUE(testsupport::isMapped("libQt6Multimedia"));
    QSignalSpy statuses(&player, &media::MediaPlayer::mediaStatusChanged);
    player.setSource(QUrl::fromLocalFile(Paths::bundle() + QStringLiteral("/sounds/message_sent.wav")));
    player.play();
    EXPECT_EQ(player.playbackState(), media::MediaPlayer::State::Playing);
    ASSERT_TRUE(testsupport::runUntil([&] { return player.duration() > 0; }, 10000))
        << player.errorString().toStdString();
    EXPECT_NE(statuses.first().at(0).value<media::MediaPlayer::Status>(), media::MediaPlayer::Status::Invalid);
    EXPECT_EQ(player.error(), media::MediaPlayer::Error::None);

    // A file that is no media fails with an error of a kind and a text.
    const QString junk = dir.filePath(QStringLiteral("junk.mp4"));
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(4096, 'x'));
    out.close();
    QSignalSpy errors(&player, &media::MediaPlayer::errorOccurred);
    player.setSource(QUrl::fromLocalFile(junk));
    ASSERT_TRUE(testsupport::runUntil([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_NE(errors.first().at(0).value<media::MediaPlayer::Error>(), media::MediaPlayer::Error::None);
    EXPECT_FALSE(player.errorString().isEmpty());
}

TEST(MediaBackend, WithoutItEachFeatureFailsItsOwnWay)
{
    if (testsupport::isMapped("libtolvana_media_backend"))
        GTEST_SKIP() << "another case of this process opened the backend";
    const testsupport::EmptyBundle emptyBundle;
    testsupport::LogCapture log;

    EXPECT_FALSE(media::hasAudioOutput());
    EXPECT_FALSE(media::hasVideoInput());
    EXPECT_EQ(media::AudioPlayer::create(), nullptr) << "no sound";
    EXPECT_EQ(media::AudioRecorder::create(), nullptr) << "nothing recorded";
    EXPECT_FALSE(media::cameraDevice(media::CameraPosition::Front)) << "no camera";
    EXPECT_FALSE(media::defaultAudioDevice()) << "no microphone";
    media::CaptureDevice camera;
    camera.deviceId = "camera";
    const std::unique_ptr<media::AudioCapture> microphone = media::openMicrophone(camera);
    microphone->start();
    EXPECT_FALSE(microphone->isRunning());
    EXPECT_FALSE(media::MovieFileOutput::create(camera, std::nullopt)
            ->startRecording(emptyBundle.filePath(QStringLiteral("movie.mp4"))));
    const std::unique_ptr<media::FrameSource> frames = media::FrameSource::forCamera(camera.deviceId);
    QSignalSpy sent(frames.get(), &media::FrameSource::frameReady);
    frames->start();

    media::SoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(QStringLiteral("/nowhere/beep.wav")));
    effect.play();
    EXPECT_FALSE(effect.isPlaying());

    // The player's error path: an error of the resource kind, afterwards.
    media::MediaPlayer player;
    QSignalSpy errors(&player, &media::MediaPlayer::errorOccurred);
    player.setSource(QUrl(QStringLiteral("http://127.0.0.1:9/live.m3u8")));
    player.play();
    EXPECT_TRUE(errors.isEmpty()) << "reported afterwards, as the framework reports";
    ASSERT_TRUE(testsupport::runUntil([&] { return !errors.isEmpty(); }));
    EXPECT_EQ(errors.first().at(0).value<media::MediaPlayer::Error>(), media::MediaPlayer::Error::Resource);
    EXPECT_EQ(player.mediaStatus(), media::MediaPlayer::Status::Invalid);
    EXPECT_EQ(player.playbackState(), media::MediaPlayer::State::Stopped);
    EXPECT_TRUE(sent.isEmpty());

    EXPECT_EQ(log.lines().filter(QStringLiteral("[Media] no media backend")).size(), 1) << "said once";
    EXPECT_FALSE(testsupport::isMapped("libQt6Multimedia"));
}

// A camera fed from a short video file goes on showing it, from its start
// again, for as long as it is on: a half second of red and a half second of
// blue, seen red, blue and red again in turn over several passes.
TEST(MediaBackend, AVideoCameraFilePlaysAgainForAsLongAsTheCameraIsOn)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("camera.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"), QStringLiteral("color=c=red:s=64x64:r=25:d=0.5"), QStringLiteral("-f"),
            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("color=c=blue:s=64x64:r=25:d=0.5"),
            QStringLiteral("-filter_complex"), QStringLiteral("[0][1]concat=n=2:v=1:a=0,format=yuv420p"),
            QStringLiteral("-c:v"), QStringLiteral("libx264"), movie });
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();

    const std::unique_ptr<media::FrameSource> camera = media::FrameSource::fromFile(movie);
    ASSERT_NE(camera, nullptr);
    // The colours in the order they came, each once per run of frames.
    QStringList seen;
    QObject::connect(camera.get(), &media::FrameSource::frameReady, camera.get(), [&](const QImage& frame) {
        const QColor c = frame.pixelColor(frame.width() / 2, frame.height() / 2);
        const QString colour = c.red() > 150 && c.blue() < 100 ? QStringLiteral("red")
            : c.blue() > 150 && c.red() < 100                  ? QStringLiteral("blue")
                                                               : QString();
        if (!colour.isEmpty() && (seen.isEmpty() || seen.last() != colour))
            seen << colour;
    });
    camera->start();
    // Three passes of a second each; a loaded machine may take far longer.
    EXPECT_TRUE(testsupport::runUntil([&] { return seen.size() >= 6; }, 90000))
        << "colours seen: " << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(seen.value(0), QStringLiteral("red"));
    camera->stop();
}

namespace {

// Runs ffmpeg with these arguments; its standard output, or none (with why).
std::optional<QByteArray> ffmpeg(const QStringList& arguments, QString* why)
{
    QProcess process;
    process.start(QStringLiteral("ffmpeg"), QStringList { QStringLiteral("-v"), QStringLiteral("error") } + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        *why = QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

// A stream's picture as a player shows it has the colours ffmpeg decodes from
// the same segment, for a red, a green and a blue picture, in a standard
// definition stream, a full range one, and high definition ones that say
// their colour space or do not.
TEST(MediaBackend, APlayersPictureHasTheColoursOfItsStream)
{
    QTemporaryDir dir;
    const struct {
        const char* colour;
        const char* size;
        QStringList colourSpace;
    } cases[] = {
        { "red", "320x240", {} },
        { "0x00C000", "320x240", {} },
        { "blue", "320x240", {} },
        { "red", "1280x720", {} },
        { "red", "720x1280", {} },
        { "0x00C000", "640x360",
            { QStringLiteral("-pix_fmt"), QStringLiteral("yuvj420p"), QStringLiteral("-color_range"),
                QStringLiteral("pc") } },
        { "red", "1280x720",
            { QStringLiteral("-colorspace"), QStringLiteral("bt709"), QStringLiteral("-color_primaries"),
                QStringLiteral("bt709"), QStringLiteral("-color_trc"), QStringLiteral("bt709") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + " " + c.size);
        const QString segment = dir.filePath(QStringLiteral("%1-%2-%3.ts")
                .arg(QLatin1String(c.colour), QLatin1String(c.size))
                .arg(c.colourSpace.size()));
        QString why;
        ASSERT_TRUE(
            ffmpeg(QStringList { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                       QStringLiteral("color=c=%1:s=%2:r=25:d=2").arg(QLatin1String(c.colour), QLatin1String(c.size)),
                       QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p") }
                    + c.colourSpace + QStringList { QStringLiteral("-c:v"), QStringLiteral("libx264"), segment },
                &why))
            << why.toStdString();
        const std::optional<QByteArray> rgb = ffmpeg(
            { QStringLiteral("-i"), segment, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-") },
            &why);
        ASSERT_TRUE(rgb && rgb->size() >= 3) << why.toStdString();
        const QColor expected(uchar(rgb->at(rgb->size() / 2 / 3 * 3)), uchar(rgb->at(rgb->size() / 2 / 3 * 3 + 1)),
            uchar(rgb->at(rgb->size() / 2 / 3 * 3 + 2)));

        media::MediaPlayer player;
        QImage shown;
        QObject::connect(
            &player, &media::MediaPlayer::frameReady, &player, [&](const QImage& frame) { shown = frame; });
        player.setSource(QUrl::fromLocalFile(segment));
        player.play();
        ASSERT_TRUE(testsupport::runUntil([&] { return !shown.isNull(); }, 20000))
            << player.errorString().toStdString();
        const QColor got = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        EXPECT_NEAR(got.red(), expected.red(), 4)
            << "ffmpeg " << expected.name().toStdString() << ", shown " << got.name().toStdString();
        EXPECT_NEAR(got.green(), expected.green(), 4)
            << "ffmpeg " << expected.name().toStdString() << ", shown " << got.name().toStdString();
        EXPECT_NEAR(got.blue(), expected.blue(), 4)
            << "ffmpeg " << expected.name().toStdString() << ", shown " << got.name().toStdString();
        player.stop();
    }
}

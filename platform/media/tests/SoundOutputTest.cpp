// Where sound goes on this machine, which has no sound device: nowhere, or
// into the speaker file of the configuration.
#include "media/SoundOutput.h"

#include "harness/TestSupport.h"
#include "media/AudioPlayback.h"
#include "media/MediaDevices.h"
#include "media/MediaPlayer.h"
#include "media/SoundEffect.h"
#include "os/Config.h"
#include "os/Paths.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray wavOf(const QByteArray& pcm, int rate, int channels)
{
    return media::wavHeader(pcm.size(), rate, channels) + pcm;
}

// Samples that differ from frame to frame, so that a lost or doubled chunk shows.
QByteArray ramp(int frames, int channels)
{
    QByteArray pcm(frames * channels * 2, '\0');
    for (int i = 0; i < frames * channels; ++i)
        qToLittleEndian(qint16(i % 30000), pcm.data() + 2 * i);
    return pcm;
}

class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (media::hasAudioOutput())
            GTEST_SKIP() << "this machine has a sound output";
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override
    {
        Config::instance().set(QStringLiteral("media.speakerFile"), QString());
        Config::instance().set(QStringLiteral("media.microphoneFile"), QString());
    }
    QString speaker() const { return dir_.filePath(QStringLiteral("speaker.wav")); }
    void useSpeakerFile() { Config::instance().set(QStringLiteral("media.speakerFile"), speaker()); }
    // The speaker file as a reader finds it now: its samples, or none when
    // the header does not describe the file.
    std::optional<media::WavPcm> heard() const
    {
        const QByteArray wav = testsupport::readFile(speaker());
        if (wav.size() < 44 || qFromLittleEndian<quint32>(wav.constData() + 40) != quint32(wav.size() - 44)
            || qFromLittleEndian<quint32>(wav.constData() + 4) != quint32(wav.size() - 8))
            return std::nullopt;
        return media::pcmOfWav(wav);
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(SoundOutputTest, WithoutOutputOrMicrophoneNothingIsHandedOut)
{
    testsupport::LogCapture log;
    EXPECT_FALSE(media::soundOutput());
    EXPECT_EQ(media::AudioPlayer::create(), nullptr) << "no player without an output";
    EXPECT_FALSE(media::hasSoundInput());
    EXPECT_EQ(media::AudioRecorder::create(), nullptr) << "no recorder without a microphone";
    media::SoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("beep.wav"))));
    effect.play();
    EXPECT_FALSE(effect.isPlaying());

    // A microphone file is a microphone.
    const QString microphone = dir_.filePath(QStringLiteral("microphone.wav"));
    ASSERT_TRUE(testsupport::writeFile(microphone, wavOf(ramp(800, 1), 8000, 1)));
    Config::instance().set(QStringLiteral("media.microphoneFile"), microphone);
    EXPECT_TRUE(media::hasSoundInput());
    EXPECT_NE(media::AudioRecorder::create(), nullptr);
}

TEST_F(SoundOutputTest, AVoiceGoesIntoTheSpeakerFileInRealTimeWithItsHeaderAlwaysRight)
{
    testsupport::VirtualTime time;
    useSpeakerFile();
    ASSERT_EQ(media::soundOutput().kind, media::SoundOutput::Kind::File);
    const QByteArray pcm = ramp(16000, 2); // one second of 16000 Hz stereo
    const std::unique_ptr<media::AudioPlayer> player = media::AudioPlayer::create();
    ASSERT_NE(player, nullptr);
    QSignalSpy finished(player.get(), &media::AudioPlayer::finished);
    EXPECT_FALSE(player->play(QByteArray("not a sound")));
    ASSERT_TRUE(player->play(wavOf(pcm, 16000, 2)));
    EXPECT_TRUE(player->isPlaying());

    time.advance(500);
    std::optional<media::WavPcm> half = heard();
    ASSERT_TRUE(half) << "a reader finds a whole WAV file while it grows";
    EXPECT_EQ(half->sampleRate, 16000);
    EXPECT_EQ(half->channelCount, 2);
    EXPECT_NEAR(half->samples.size(), pcm.size() / 2, pcm.size() / 20) << "half a second so far";
    EXPECT_TRUE(pcm.startsWith(half->samples));
    EXPECT_TRUE(finished.isEmpty());

    time.runUntil([&] { return !finished.isEmpty(); });
    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_FALSE(player->isPlaying());
    std::optional<media::WavPcm> whole = heard();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->samples, pcm) << "every sample, once";

    // The next playback, in another format, follows in the file's: like a
    // speaker, the file keeps what it played before.
    const QByteArray shortPcm = ramp(800, 1); // a tenth of a second at 8000 Hz mono
    ASSERT_TRUE(player->play(wavOf(shortPcm, 8000, 1)));
    time.runUntil([&] { return finished.size() == 2; });
    std::optional<media::WavPcm> next = heard();
    ASSERT_TRUE(next) << "the header stays right";
    EXPECT_EQ(next->sampleRate, 16000);
    EXPECT_EQ(next->channelCount, 2);
    EXPECT_TRUE(next->samples.startsWith(pcm)) << "what played first is still there";
    EXPECT_NEAR(next->samples.size() - pcm.size(), 1600 * 2 * 2, 2 * 16 * 2 * 2) << "and a tenth of a second after it";
    // Taken away, the file is made again by the next sound, in its format.
    QFile::remove(speaker());
    ASSERT_TRUE(player->play(wavOf(shortPcm, 8000, 1)));
    time.runUntil([&] { return finished.size() == 3; });
    std::optional<media::WavPcm> again = heard();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, shortPcm);
    EXPECT_EQ(again->sampleRate, 8000);
}

TEST_F(SoundOutputTest, ASoundEffectGoesIntoTheSpeakerFile)
{
    testsupport::VirtualTime time;
    useSpeakerFile();
    const QByteArray pcm = ramp(4000, 1);
    const QString beep = dir_.filePath(QStringLiteral("beep.wav"));
    ASSERT_TRUE(testsupport::writeFile(beep, wavOf(pcm, 8000, 1)));
    media::SoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(beep));
    effect.play();
    EXPECT_TRUE(effect.isPlaying());
    time.runUntil([&] { return !effect.isPlaying(); });
    std::optional<media::WavPcm> whole = heard();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->samples, pcm);
}

// Whether the player runs where it is called or on a thread of its own.
TEST_F(SoundOutputTest, APlayersSoundIsDecodedIntoTheSpeakerFile)
{
    useSpeakerFile();
    const QString tone = Paths::bundle() + QStringLiteral("/sounds/message_sent.wav");
    const std::optional<media::WavPcm> source = media::pcmOfWav(testsupport::readFile(tone));
    ASSERT_TRUE(source);
    for (const auto threading : { media::MediaPlayer::Threading::Caller, media::MediaPlayer::Threading::Own }) {
        SCOPED_TRACE(threading == media::MediaPlayer::Threading::Own ? "own thread" : "caller's thread");
        QFile::remove(speaker());
        media::MediaPlayer player(threading);
        player.setSource(QUrl::fromLocalFile(tone));
        player.play();
        ASSERT_TRUE(testsupport::runUntil(
            [&] {
                const std::optional<media::WavPcm> now = heard();
                return now && now->samples.size() == source->samples.size();
            },
            10000))
            << "the speaker file holds " << testsupport::readFile(speaker()).size() << " bytes";
        const std::optional<media::WavPcm> whole = heard();
        EXPECT_EQ(whole->sampleRate, source->sampleRate);
        EXPECT_EQ(whole->channelCount, source->channelCount);
        EXPECT_EQ(whole->samples, source->samples);
        // What the player reports reaches the caller's thread.
        EXPECT_GT(player.duration(), 0);
        EXPECT_EQ(player.error(), media::MediaPlayer::Error::None);
    }
}

TEST_F(SoundOutputTest, APlayersSoundReachesTheSpeakerFileAsFastAsItPlaysNotAsItDecodes)
{
    testsupport::VirtualTime time;
    testsupport::LogCapture log;
    useSpeakerFile();
    const QString tone = Paths::bundle() + QStringLiteral("/sounds/message_sent.wav");
    const std::optional<media::WavPcm> source = media::pcmOfWav(testsupport::readFile(tone));
    ASSERT_TRUE(source);
    const qint64 frame = 2 * source->channelCount;
    const auto heardBytes = [&] { return heard() ? heard()->samples.size() : qsizetype(0); };
    media::MediaPlayer player;
    player.setSource(QUrl::fromLocalFile(tone));
    player.play();
    // The whole sound is decoded while the clock stands still: none of it has played yet.
    const qint64 tenth = source->sampleRate / 10 * frame;
    ASSERT_TRUE(testsupport::runUntil(
        [&] { return log.contains("the sound for the speaker file is decoded") || heardBytes() > tenth; }, 10000))
        << "the speaker file holds " << heardBytes() << " bytes";
    ASSERT_EQ(heardBytes(), 0) << "written as fast as it decodes";

    // A tenth of a second plays a tenth of a second; a pause holds it.
    time.advance(100);
    EXPECT_NEAR(heardBytes(), tenth, 2 * source->sampleRate / 50 * frame);
    player.pause();
    const qsizetype paused = heardBytes();
    time.advance(500);
    EXPECT_EQ(heardBytes(), paused) << "the speaker file went on through a pause";
    player.play();
    ASSERT_TRUE(time.runUntil([&] { return heardBytes() == source->samples.size(); }));
    EXPECT_EQ(heard()->samples, source->samples) << "every sample, once";
}

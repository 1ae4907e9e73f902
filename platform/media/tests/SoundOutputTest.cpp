// Where sound goes on this machine, which has no sound device: nowhere, or
// into the speaker file of the configuration.
#include "media/SoundOutput.h"

#include "SoundFiles.h"
#include "harness/TestSupport.h"
#include "media/AudioPlayback.h"
#include "media/MediaDevices.h"
#include "media/MediaPlayer.h"
#include "media/SoundEffect.h"
#include "media/SpeakerFile.h"
#include "os/Config.h"
#include "os/Paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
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

// A voice heard while a stream plays (a meeting's voice with its live in the
// player): the speaker plays both at once. The file grows no faster than the
// time they played, and every 20 ms of it holds each sound where it plays,
// without a gap or a jump: whole in its own format or turned into the file's.
TEST_F(SoundOutputTest, TwoSoundsAtOnceArePlayedTogetherInRealTime)
{
    using soundfiles::kRate;
    constexpr double kVoiceHz = 440;
    constexpr double kStreamHz = 1000;
    constexpr int kSeconds = 3;
    constexpr size_t kFrame = kRate / 50;
    useSpeakerFile();
    // The voice at the file's rate (the first sound makes the file); the
    // stream at 16000 Hz in stereo.
    QByteArray voicePcm;
    for (int i = 0; i < kSeconds; ++i)
        voicePcm += soundfiles::tone(kVoiceHz).mid(44);
    QByteArray streamPcm(kSeconds * 16000 * 2 * 2, '\0');
    for (int i = 0; i < kSeconds * 16000; ++i)
        for (int c = 0; c < 2; ++c)
            qToLittleEndian(
                qint16(12000 * std::sin(2 * M_PI * kStreamHz * i / 16000)), streamPcm.data() + 4 * i + 2 * c);
    const QString stream = dir_.filePath(QStringLiteral("stream.wav"));
    ASSERT_TRUE(testsupport::writeFile(stream, wavOf(streamPcm, 16000, 2)));
    const auto heardSeconds = [&] { return double(qMax<qint64>(0, QFileInfo(speaker()).size() - 44)) / 2 / kRate; };

    QElapsedTimer wall;
    wall.start();
    const std::unique_ptr<media::AudioPlayer> voice = media::AudioPlayer::create();
    ASSERT_NE(voice, nullptr);
    QSignalSpy voiceDone(voice.get(), &media::AudioPlayer::finished);
    ASSERT_TRUE(voice->play(soundfiles::wav(voicePcm, kRate, 1)));
    // The stream comes in while the voice plays, and plays on after it.
    ASSERT_TRUE(testsupport::runUntil([&] { return heardSeconds() >= 0.5; }, 10000)) << heardSeconds();
    media::MediaPlayer player(media::MediaPlayer::Threading::Own);
    player.setSource(QUrl::fromLocalFile(stream));
    player.play();
    ASSERT_TRUE(testsupport::runUntil([&] { return !voiceDone.isEmpty(); }, 20000)) << heardSeconds();
    QString problem;
    std::vector<double> s = soundfiles::samples(speaker(), &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    // Where the stream came in: its first 20 ms at full level.
    const double full = soundfiles::power(s, 0, kFrame, kVoiceHz);
    size_t streamFrom = 0;
    while (streamFrom + kFrame <= s.size() && soundfiles::power(s, streamFrom, kFrame, kStreamHz) < full / 4)
        streamFrom += kFrame;
    ASSERT_LT(streamFrom + kFrame, s.size()) << "the stream is not heard while the voice plays";
    // It came in within the 20 ms before: it ends within the 20 ms before this.
    const size_t streamEnd = streamFrom + size_t(kSeconds) * kRate - kFrame;
    ASSERT_TRUE(testsupport::runUntil([&] { return heardSeconds() >= double(streamEnd) / kRate; }, 20000))
        << heardSeconds() << " s of sound";
    const double wallSeconds = double(wall.elapsed()) / 1000;
    s = soundfiles::samples(speaker(), &problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const double heard = double(s.size()) / kRate;
    RecordProperty("heardSeconds", std::to_string(heard));
    RecordProperty("wallSeconds", std::to_string(wallSeconds));
    // Sound comes no faster than it plays; a busy machine only makes the
    // run longer than the sound.
    EXPECT_LE(heard, wallSeconds + 0.05) << "the file grew faster than the sounds played";
    EXPECT_LE(heard, double(streamEnd + kFrame) / kRate + 0.05) << "nothing follows the stream's end";

    // Each sound whole where it plays, the first and last 20 ms of each aside
    // (the stream's filter starts and ends there).
    const size_t voiceEnd = size_t(kSeconds) * kRate;
    ASSERT_GT(voiceEnd, streamFrom + 4 * kFrame);
    struct Part {
        const char* what;
        double hz;
        size_t from, to;
    };
    for (const Part& part : { Part { "the voice", kVoiceHz, kFrame, voiceEnd - kFrame },
             Part { "the stream", kStreamHz, streamFrom + kFrame, streamEnd - kFrame } }) {
        SCOPED_TRACE(part.what);
        const soundfiles::Holes holes = soundfiles::holes(s, part.from, part.to - part.from, part.hz);
        EXPECT_EQ(holes.count, 0) << holes.count << " gaps or jumps in " << holes.seconds << " s";
        EXPECT_GE(holes.seconds, double(part.to - part.from) / kRate - 0.05);
    }
    // While both play, both are there at full level, each as loud as alone.
    const size_t both = voiceEnd - streamFrom - 2 * kFrame;
    EXPECT_GT(soundfiles::power(s, streamFrom + kFrame, both, kVoiceHz), full / 2);
    EXPECT_GT(soundfiles::power(s, streamFrom + kFrame, both, kStreamHz), full / 2);
}

namespace {

// Samples whose curve bends harder than any sum of the two tones can: the
// corners a hard clip makes at every peak past full scale, heard as crackle.
int jumpsIn(const std::vector<double>& s, size_t from, size_t to)
{
    constexpr double kBend = 1000.0 / 32768;
    int jumps = 0;
    for (size_t i = std::max<size_t>(from, 1); i + 1 < to && i + 1 < s.size(); ++i)
        jumps += std::abs(s[i + 1] - 2 * s[i] + s[i - 1]) > kBend;
    return jumps;
}

QByteArray loudTone(double hz, int rate, int channels, int frames, int from)
{
    QByteArray pcm(frames * channels * 2, '\0');
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            qToLittleEndian(
                qint16(20000 * std::sin(2 * M_PI * hz * (from + i) / rate)), pcm.data() + 2 * (i * channels + c));
    return pcm;
}

} // namespace

// Two loud voices at once (each well past half of full scale, so that their
// sum passes it): the file holds both, as loud as the mix can carry, and its
// curve never breaks, wherever the second came from.
TEST_F(SoundOutputTest, TwoLoudVoicesTogetherAreMixedWithoutCrackle)
{
    using soundfiles::kRate;
    constexpr int kSeconds = 2;
    constexpr size_t kFrame = kRate / 50;
    struct Case {
        const char* what;
        int rate, channels;
    };
    for (const Case& c :
        { Case { "both at the file's rate", kRate, 1 }, Case { "one in stereo at 16 kHz", 16000, 2 } }) {
        SCOPED_TRACE(c.what);
        const QString path = dir_.filePath(QStringLiteral("%1-speaker.wav").arg(c.rate));
        const std::unique_ptr<media::SpeakerFile::Source> first = media::SpeakerFile::open(path, kRate, 1);
        const std::unique_ptr<media::SpeakerFile::Source> second = media::SpeakerFile::open(path, c.rate, c.channels);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // 20 ms at a time from each, as two voices come in: the second joins
        // at the end of the first's first 20 ms.
        for (int k = 0; k < kSeconds * 50; ++k) {
            first->write(loudTone(440, kRate, 1, kRate / 50, k * kRate / 50));
            second->write(loudTone(1000, c.rate, c.channels, c.rate / 50, k * c.rate / 50));
        }
        QString problem;
        const std::vector<double> s = soundfiles::samples(path, &problem);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        ASSERT_GE(s.size(), size_t(kSeconds * kRate));
        // Where both play: past the second's abrupt start and its filter's
        // first 20 ms, before the first's abrupt end.
        const size_t from = 3 * kFrame;
        const size_t to = size_t(kSeconds * kRate) - kFrame;
        const int jumps = jumpsIn(s, from, to);
        RecordProperty(c.rate == kRate ? "jumpsSameRate" : "jumpsResampled", jumps);
        EXPECT_EQ(jumps, 0) << jumps << " breaks in " << double(to - from) / kRate << " s of the mix";
        // Each voice is there at most of its level: the mix is bent, not thinned.
        const double alone = std::pow(20000.0 / 32768 / 2, 2);
        EXPECT_GT(soundfiles::power(s, from, to - from, 440), alone / 2);
        EXPECT_GT(soundfiles::power(s, from, to - from, 1000), alone / 2);
    }
}

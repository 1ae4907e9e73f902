// A voice recorded from the microphone file: the file plays in real time from
// the start of the recording at its own rate and channels, so a recording
// lasts as long as it was held and keeps the file's pitch, whatever the
// file's rate and however long the file.
#include "harness/TestSupport.h"
#include "media/AudioPlayback.h"
#include "media/SoundOutput.h"
#include "os/Config.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double kAmplitude = 12000;

// seconds of a tone at hz, the same in every channel.
QByteArray tonePcm(int rate, int channels, double seconds, double hz)
{
    const qint64 frames = qint64(rate * seconds);
    QByteArray pcm(frames * channels * 2, '\0');
    for (qint64 f = 0; f < frames; ++f) {
        const auto s = qint16(std::lround(kAmplitude * std::sin(2 * M_PI * hz * double(f) / rate)));
        for (int c = 0; c < channels; ++c)
            qToLittleEndian(s, pcm.data() + 2 * (f * channels + c));
    }
    return pcm;
}

// The samples of the CAF file the recorder wrote (its last chunk is "data").
QByteArray cafSamples(const QByteArray& caf)
{
    const qsizetype at = caf.lastIndexOf("data");
    return at < 0 ? QByteArray() : caf.mid(at + 12);
}

struct Heard {
    qint64 samples = 0;
    double hz = 0; // from the rising zero crossings
    double rms = 0;
};

Heard listen(const QByteArray& pcm, int rate)
{
    Heard heard;
    heard.samples = pcm.size() / 2;
    const auto* data = reinterpret_cast<const uchar*>(pcm.constData());
    // The filter's start and end ramp in and out; the middle tells the tone.
    const qint64 from = heard.samples / 10;
    const qint64 to = heard.samples - heard.samples / 10;
    int rising = 0;
    double sum = 0;
    for (qint64 i = from; i < to; ++i) {
        const double s = qFromLittleEndian<qint16>(data + 2 * i);
        sum += s * s;
        if (i > from && qFromLittleEndian<qint16>(data + 2 * (i - 1)) < 0 && s >= 0)
            ++rising;
    }
    heard.rms = to > from ? std::sqrt(sum / double(to - from)) : 0;
    heard.hz = to > from ? rising * double(rate) / double(to - from) : 0;
    return heard;
}

} // namespace

TEST(FileMicrophone, ARecordingLastsAsLongAsItIsHeldAndKeepsThePitch)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto unset = qScopeGuard([] { Config::instance().set(QStringLiteral("media.microphoneFile"), QString()); });
    struct Case {
        const char* what;
        int rate;
        int channels;
        bool wav;
        double fileSeconds;
        double hz;
        int holdMs;
        double expectedRms; // 0: silence, the tone being above the voice band
    };
    const double toneRms = kAmplitude / std::sqrt(2.0);
    const Case cases[] = {
        { "48 kHz mono, held 4.4 s of 30", 48000, 1, true, 30, 880, 4400, toneRms },
        { "8 kHz mono, held 3.2 s of 30", 8000, 1, true, 30, 440, 3200, toneRms },
        { "44.1 kHz stereo, held past its end", 44100, 2, true, 2, 1000, 3000, toneRms },
        { "16 kHz stereo", 16000, 2, true, 5, 300, 1500, toneRms },
        { "raw 8 kHz mono PCM", 8000, 1, false, 10, 500, 2000, toneRms },
        { "a 6 kHz tone at 48 kHz does not fold into the voice", 48000, 1, true, 5, 6000, 2000, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::VirtualTime time;
        const QByteArray pcm = tonePcm(c.rate, c.channels, c.fileSeconds, c.hz);
        const QString microphone = dir.filePath(QStringLiteral("microphone"));
        ASSERT_TRUE(
            testsupport::writeFile(microphone, c.wav ? media::wavHeader(pcm.size(), c.rate, c.channels) + pcm : pcm));
        Config::instance().set(QStringLiteral("media.microphoneFile"), microphone);

        const std::unique_ptr<media::AudioRecorder> recorder = media::AudioRecorder::create();
        ASSERT_NE(recorder, nullptr);
        ASSERT_TRUE(recorder->start());
        time.advance(c.holdMs / 2);
        if (c.expectedRms > 0)
            // The tone's level: 12000 / 32768 / sqrt(2), -11.7 dB.
            EXPECT_NEAR(recorder->averagePower(), -11.7, 1) << "the meter shows the tone while recording";
        time.advance(c.holdMs - c.holdMs / 2);
        const QString caf = dir.filePath(QStringLiteral("voice.caf"));
        ASSERT_TRUE(recorder->stopInto(caf));

        const Heard heard = listen(cafSamples(testsupport::readFile(caf)), 8000);
        EXPECT_NEAR(heard.samples, c.holdMs * 8, 8) << "the recording lasts as long as the hold, at 8000 Hz";
        if (c.expectedRms > 0) {
            EXPECT_NEAR(heard.hz, c.hz, c.hz * 0.01) << "the pitch is the file's";
            EXPECT_NEAR(heard.rms, c.expectedRms, c.expectedRms * 0.05) << "the level is the file's";
        } else {
            EXPECT_LT(heard.rms, toneRms * 0.01) << "filtered out, not folded to a lower pitch";
        }
    }
}

#include "chat/AmrWavConverter.h"

#include "harness/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace AmrWavConverter;

namespace {

QByteArray tone(int frames, int extraBytes = 0)
{
    QByteArray pcm(frames * 320 + extraBytes, '\0');
    for (int i = 0; i < frames * 160; ++i)
        qToLittleEndian(qint16(8000 * std::sin(i * 0.2)), pcm.data() + 2 * i);
    return pcm;
}

QByteArray caf(const QByteArray& pcm)
{
    auto chunk = [](const char* type, const QByteArray& body) {
        char size[8];
        qToBigEndian(quint64(body.size()), size);
        return QByteArray(type) + QByteArray(size, 8) + body;
    };
    return QByteArray("caff") + QByteArray("\0\1\0\0", 4) + chunk("desc", QByteArray(32, '\0'))
        + chunk("free", QByteArray(16, '\0')) + chunk("data", pcm);
}

// A WAV file of 8000 Hz mono 16-bit samples.
QByteArray wavOf(const QByteArray& pcm)
{
    QByteArray wav;
    appendWavHeader(wav, 0);
    return wav + pcm;
}

double rms(const QByteArray& pcm)
{
    double sum = 0;
    const qsizetype n = pcm.size() / 2;
    for (qsizetype i = 0; i < n; ++i) {
        const double s = qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(pcm.constData()) + 2 * i);
        sum += s * s;
    }
    return n ? std::sqrt(sum / double(n)) : 0;
}

quint32 le32(const QByteArray& data, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + at));
}

} // namespace

TEST(AmrWavConverter, RecordingsBecomeNamedAmrFilesAndDecodeToWav)
{
    const QString dir = testsupport::home() + "/voices";
    const QByteArray recording = caf(tone(125, 100)); // 2.5 s and a partial frame
    const auto path = cafDataToAmrFile(recording, 1, 16, dir);
    ASSERT_TRUE(path);
    const QString name = QFileInfo(*path).fileName();
    EXPECT_TRUE(QRegularExpression("^2500_[0-9a-f]{32}\\.amr$").match(name).hasMatch()) << name.toStdString();
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray amr = file.readAll();
    EXPECT_EQ(amr.size(), 6 + 125 * 32) << "the partial last frame is dropped";

    const auto wav = amrDataToWavData(amr);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48 + 320 * 125);
    EXPECT_TRUE(wav->startsWith("RIFF"));
    EXPECT_EQ(le32(*wav, 4), 40u + 320 * 125);
    EXPECT_EQ(le32(*wav, 24), 8000u);
    EXPECT_EQ(le32(*wav, 44), 320u * 125);

    // Garbage between frames is skipped up to the next frame's header byte.
    QByteArray noisy = amr.left(6 + 32) + QByteArray("\x01\x02\x03", 3) + amr.mid(6 + 32);
    EXPECT_EQ(amrDataToWavData(noisy)->size(), 48 + 320 * 125);

    // A bare recording (no CAF layout) is encoded from its first byte.
    EXPECT_EQ(cafAudioDataOffset(tone(3)), 0);
    EXPECT_EQ(cafAudioDataOffset(recording), 8 + 12 + 32 + 12 + 16 + 12);
    EXPECT_FALSE(cafDataToAmrFile({}, 1, 16, dir));
    EXPECT_TRUE(cafDataToAmrFile(recording, 1, 16, dir)) << "into a folder that exists already";
}

TEST(AmrWavConverter, DataThatIsNotAmr)
{
    EXPECT_FALSE(amrDataToWavData({}));
    // Damaged voice files are refused with a reason, never handed on as if
    // they were WAV.
    const QByteArray cut = kAmrMagic + QByteArray(1, char(7 << 3)) + QByteArray(10, 'x');
    const QByteArray badMode = kAmrMagic + QByteArray(1, char(9 << 3)) + QByteArray(40, 'x');
    for (const QByteArray& damaged : { kAmrMagic, cut, badMode }) {
        QString why;
        EXPECT_FALSE(amrDataToWavData(damaged, &why)) << damaged.size();
        EXPECT_EQ(why, "damaged AMR-NB file: its first frame cannot be read");
    }
    QString why;
    EXPECT_FALSE(amrDataToWavData("RIFF and more, but no voice", &why));
    EXPECT_EQ(why, "not an AMR-NB file");
    EXPECT_FALSE(amrDataToWavData(QByteArray(49, 'x'))) << "too short for 3GP, not AMR";
    EXPECT_EQ(frameSizeOfMode(0), 13);
    EXPECT_EQ(frameSizeOfMode(6), 27);
    EXPECT_EQ(frameSizeOfMode(7), 32);
    EXPECT_EQ(frameSizeOfMode(8), 0);

    // A 3GP container: the box after "ftyp" holds the frames.
    QByteArray frames = QByteArray(1, char(7 << 3)) + QByteArray(31, '\0');
    QByteArray gp;
    char size[4];
    qToBigEndian(quint32(24), size);
    gp += QByteArray(size, 4) + "ftyp" + QByteArray(16, 'a');
    qToBigEndian(quint32(8 + frames.size()), size);
    gp += QByteArray(size, 4) + "mdat" + frames;
    gp += QByteArray(20, '\0');
    EXPECT_EQ(android3gpDataToAmrData(gp), kAmrMagic + frames);
    EXPECT_EQ(amrDataToWavData(gp)->size(), 48 + 320);
}

TEST(AmrWavConverter, AWavSurvivesTheRoundTripInLengthAndLoudness)
{
    // A 1 s voice-band tone in a WAV file, through AMR and back.
    const QByteArray wav = wavOf(tone(50));
    const QByteArray pcm = wav.mid(48);
    const auto path = pcmDataToAmrFile(pcm, 1, 16, testsupport::home() + "/voice");
    ASSERT_TRUE(path);
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith("1000_"));
    QFile file(*path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto back = amrDataToWavData(file.readAll());
    ASSERT_TRUE(back);
    const QByteArray decoded = back->mid(48);
    EXPECT_EQ(decoded.size(), pcm.size());
    // The codec's delay and shaping change samples, not the energy: past the
    // first frames the loudness stays within a fifth of the original.
    const double before = rms(pcm.mid(320 * 5));
    const double after = rms(decoded.mid(320 * 5));
    EXPECT_NEAR(after / before, 1.0, 0.2) << before << " " << after;
    EXPECT_LT(rms(decoded.left(320 * 2)), before) << "the decoder starts from silence";
}

TEST(AmrWavConverter, PcmLayoutsBecomeMonoSixteenBit)
{
    struct Case {
        int channels, bits;
        QByteArray in;
        qint16 first, second;
        int used;
    };
    const auto le16 = [](std::initializer_list<qint16> samples) {
        QByteArray out;
        for (qint16 s : samples) {
            char b[2];
            qToLittleEndian(s, b);
            out.append(b, 2);
        }
        return out;
    };
    const Case cases[] = {
        { 1, 16, le16({ 1000, -2000 }), 1000, -2000, 320 },
        { 2, 16, le16({ 1000, 3000, -3, 0 }), 2000, -2, 640 }, // mean, rounded towards minus infinity
        { 1, 8, QByteArray("\x80\xff", 2), 0, 127 * 256, 160 }, // unsigned around 128
        { 2, 8, QByteArray("\x00\x80\xc0\x00", 4), -128 * 256, 64 * 256, 320 }, // the left byte
    };
    for (const Case& c : cases) {
        QByteArray in = c.in;
        in.resize(c.channels * c.bits / 8 * kSamplesPerFrame, char(c.bits == 8 ? 0x80 : 0));
        qint16 out[kSamplesPerFrame];
        EXPECT_EQ(readPcmFrame(in.constData(), c.channels, c.bits, out), c.used);
        EXPECT_EQ(out[0], c.first) << c.channels << "x" << c.bits;
        EXPECT_EQ(out[1], c.second) << c.channels << "x" << c.bits;
    }
}

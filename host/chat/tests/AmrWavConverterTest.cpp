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
    EXPECT_EQ(*amrDataToWavData(kAmrMagic), kAmrMagic) << "only the magic comes back unchanged";
    const QByteArray cut = kAmrMagic + QByteArray(1, char(7 << 3)) + QByteArray(10, 'x');
    EXPECT_EQ(*amrDataToWavData(cut), cut) << "a first frame cut short";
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

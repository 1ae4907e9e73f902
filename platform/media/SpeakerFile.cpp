#include "media/SpeakerFile.h"

#include "media/PcmResampler.h"
#include "media/SoundOutput.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace media {

namespace {

// How far a source may fall behind the file's end and still be added where
// it left off: more than the longest hold-up of a busy machine, after which a
// paced source catches up at once.
constexpr int kMixWindowMs = 2000;

// Sounds that play together are added in a wider type and then brought within
// full scale by a soft knee: untouched up to half of it, then bent smoothly
// towards it, so that two loud voices get louder without ever being cut off
// flat (a hard clip of each sum puts a corner, which the ear hears as a
// crackle, at every peak that passes full scale). A sound that plays alone
// fits as it is and keeps every sample.
constexpr double kKnee = 16384;
constexpr double kFull = 32767;

qint16 limited(qint32 sum)
{
    const double size = std::abs(double(sum));
    if (size <= kKnee)
        return qint16(sum);
    const double bent = kKnee + (kFull - kKnee) * std::tanh((size - kKnee) / (kFull - kKnee));
    return qint16(std::copysign(std::min(kFull, std::round(bent)), double(sum)));
}

} // namespace

struct SpeakerFile::Source::File {
    QMutex lock;
    WavFileWriter writer;
    int sampleRate = 0;
    int channelCount = 0;
    quint64 made = 0; // counts the makings of the file
    qint64 frames = 0; // in the file
    // The file's last frames (up to twice the window) as the sums of what
    // played there, before the knee, which a source that fell behind is still
    // added to.
    std::vector<qint32> tail;
    std::vector<quint8> voices; // beside each sample of the tail: how many sounds are in it

    // Adds whole frames of the file's format at frame `at` of making `made`
    // (placed at the end first, and again when the source fell too far behind
    // or the file was made anew), and moves `at` past them.
    void mix(qint64& at, quint64& madeAt, const QByteArray& pcm);
};

void SpeakerFile::Source::File::mix(qint64& at, quint64& madeAt, const QByteArray& pcm)
{
    const int frameBytes = 2 * channelCount;
    const qint64 count = pcm.size() / frameBytes;
    if (count == 0)
        return;
    const qint64 window = qint64(sampleRate) * kMixWindowMs / 1000;
    if (at < 0 || madeAt != made || at > frames || at < frames - window) {
        at = frames;
        madeAt = made;
    }
    const qint64 tailStart = frames - qint64(tail.size()) / channelCount;
    const size_t offset = size_t(at - tailStart) * size_t(channelCount);
    // What plays at the same time as sound already there is added to it.
    const uchar* from = reinterpret_cast<const uchar*>(pcm.constData());
    const size_t samples = size_t(count) * size_t(channelCount);
    tail.resize(std::max(tail.size(), offset + samples), 0);
    voices.resize(tail.size(), 0);
    QByteArray out(qsizetype(samples) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < samples; ++i) {
        qint32& sum = tail[offset + i];
        sum += qFromLittleEndian<qint16>(from + 2 * i);
        quint8& heard = voices[offset + i];
        heard = quint8(std::min(heard + 1, 255));
        qToLittleEndian(heard > 1 ? limited(sum) : qint16(sum), out.data() + 2 * i);
    }
    writer.writeAt(at * frameBytes, out);
    at += count;
    frames = qMax(frames, at);
    const size_t keep = size_t(window) * size_t(channelCount);
    if (tail.size() > 2 * keep) {
        tail.erase(tail.begin(), tail.end() - qsizetype(keep));
        voices.erase(voices.begin(), voices.end() - qsizetype(keep));
    }
}

namespace {

struct Files {
    QMutex lock;
    QHash<QString, std::shared_ptr<SpeakerFile::Source::File>> byPath;
};

Files& files()
{
    static Files all;
    return all;
}

} // namespace

std::unique_ptr<SpeakerFile::Source> SpeakerFile::open(const QString& path, int sampleRate, int channelCount)
{
    if (path.isEmpty() || sampleRate <= 0 || channelCount <= 0)
        return nullptr;
    const QString key = QFileInfo(path).absoluteFilePath();
    Files& all = files();
    QMutexLocker allLock(&all.lock);
    std::shared_ptr<Source::File>& file = all.byPath[key];
    if (!file)
        file = std::make_shared<Source::File>();
    QMutexLocker fileLock(&file->lock);
    // Made at the first sound of the run, and again when someone took it away.
    if (!file->writer.isOpen() || !QFileInfo::exists(key)) {
        if (!file->writer.open(key, sampleRate, channelCount))
            return nullptr;
        file->sampleRate = sampleRate;
        file->channelCount = channelCount;
        ++file->made;
        file->frames = 0;
        file->tail.clear();
        file->voices.clear();
    }
    return std::unique_ptr<Source>(new Source(file, sampleRate, channelCount));
}

SpeakerFile::Source::Source(std::shared_ptr<File> file, int sampleRate, int channelCount)
    : file_(std::move(file))
    , sameFormat_(sampleRate == file_->sampleRate && channelCount == file_->channelCount)
{
    if (!sameFormat_)
        resampler_ = std::make_unique<PcmResampler>(sampleRate, channelCount, file_->sampleRate);
}

SpeakerFile::Source::~Source()
{
    // What the filter still holds of the sound's end.
    if (resampler_)
        append(resampler_->finish());
}

void SpeakerFile::Source::write(const QByteArray& pcm)
{
    if (pcm.isEmpty())
        return;
    if (sameFormat_) {
        QMutexLocker lock(&file_->lock);
        file_->mix(at_, made_, pcm);
        return;
    }
    // Mixed to mono at the file's rate, then given the file's channels.
    append(resampler_->push(pcm));
}

void SpeakerFile::Source::append(const QByteArray& mono)
{
    const int channels = file_->channelCount;
    QByteArray out;
    if (channels == 1) {
        out = mono;
    } else {
        const qsizetype samples = mono.size() / 2;
        out.resize(samples * 2 * channels);
        const char* from = mono.constData();
        char* to = out.data();
        for (qsizetype i = 0; i < samples; ++i)
            for (int c = 0; c < channels; ++c)
                memcpy(to + (i * channels + c) * 2, from + i * 2, 2);
    }
    QMutexLocker lock(&file_->lock);
    file_->mix(at_, made_, out);
}

void SpeakerFile::Source::rejoin()
{
    QMutexLocker lock(&file_->lock);
    at_ = -1;
}

} // namespace media

#include "media/SpeakerFile.h"

#include "media/PcmResampler.h"
#include "media/SoundOutput.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QtEndian>
#include <cstring>

namespace media {

namespace {

// How far a source may fall behind the file's end and still be added where
// it left off: more than the longest hold-up of a busy machine, after which a
// paced source catches up at once.
constexpr int kMixWindowMs = 2000;

} // namespace

struct SpeakerFile::Source::File {
    QMutex lock;
    WavFileWriter writer;
    int sampleRate = 0;
    int channelCount = 0;
    quint64 made = 0; // counts the makings of the file
    qint64 frames = 0; // in the file
    // The file's last frames (up to twice the window), which a source that
    // fell behind is still added to.
    QByteArray tail;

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
    const qint64 tailStart = frames - tail.size() / frameBytes;
    const qint64 overlap = qMin(count, frames - at);
    const qsizetype offset = qsizetype(at - tailStart) * frameBytes;
    // What plays at the same time as sound already there is added to it.
    const uchar* from = reinterpret_cast<const uchar*>(pcm.constData());
    uchar* to = reinterpret_cast<uchar*>(tail.data()) + offset;
    for (qint64 i = 0; i < overlap * channelCount; ++i) {
        const int sum = qFromLittleEndian<qint16>(to + 2 * i) + qFromLittleEndian<qint16>(from + 2 * i);
        qToLittleEndian(qint16(qBound(-32768, sum, 32767)), to + 2 * i);
    }
    tail.append(pcm.constData() + overlap * frameBytes, (count - overlap) * frameBytes);
    writer.writeAt(at * frameBytes, tail.mid(offset, count * frameBytes));
    at += count;
    frames = qMax(frames, at);
    if (tail.size() > 2 * window * frameBytes)
        tail.remove(0, tail.size() - window * frameBytes);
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

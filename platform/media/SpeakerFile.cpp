#include "media/SpeakerFile.h"

#include "media/PcmResampler.h"
#include "media/SoundOutput.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <cstring>

namespace media {

struct SpeakerFile::Source::File {
    QMutex lock;
    WavFileWriter writer;
    int sampleRate = 0;
    int channelCount = 0;
};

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
        file_->writer.write(pcm);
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
    file_->writer.write(out);
}

} // namespace media

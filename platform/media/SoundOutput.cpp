#include "media/SoundOutput.h"

#include "media/Backend.h"
#include "media/CaptureDevice.h"
#include "os/Config.h"
#include "os/Log.h"

#include <QtEndian>

namespace media {

SoundOutput soundOutput()
{
    SoundOutput output;
    output.file = Config::instance().string(QStringLiteral("media.speakerFile"));
    if (!output.file.isEmpty()) {
        output.kind = SoundOutput::Kind::File;
        return output;
    }
    Backend* media = backend();
    if (media && media->hasAudioOutput())
        output.kind = SoundOutput::Kind::Device;
    return output;
}

bool hasSoundInput()
{
    return defaultAudioDevice().has_value();
}

std::optional<WavPcm> pcmOfWav(const QByteArray& wav)
{
    if (!wav.startsWith("RIFF") || wav.size() < 12 || wav.mid(8, 4) != "WAVE")
        return std::nullopt;
    WavPcm pcm;
    bool format = false;
    qsizetype at = 12;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= wav.size()) {
            const quint16 encoding = qFromLittleEndian<quint16>(wav.constData() + body);
            const quint16 bits = qFromLittleEndian<quint16>(wav.constData() + body + 14);
            // Plain PCM, or the extensible form that carries it.
            if ((encoding != 1 && encoding != 0xFFFE) || bits != 16)
                return std::nullopt;
            pcm.channelCount = qMax<int>(1, qFromLittleEndian<quint16>(wav.constData() + body + 2));
            pcm.sampleRate = qMax<int>(1, int(qFromLittleEndian<quint32>(wav.constData() + body + 4)));
            format = true;
        } else if (id == "data") {
            if (!format)
                return std::nullopt;
            // A header still being written says 0 or too much: the file's end is the data's end.
            pcm.samples = wav.mid(body, qMin<qsizetype>(size ? size : wav.size(), wav.size() - body));
            const int frame = 2 * pcm.channelCount;
            pcm.samples.truncate(pcm.samples.size() - pcm.samples.size() % frame);
            return pcm;
        }
        at = body + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

bool WavFileWriter::open(const QString& path, int sampleRate, int channelCount)
{
    close();
    sampleRate_ = qMax(1, sampleRate);
    channelCount_ = qMax(1, channelCount);
    dataBytes_ = 0;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::Truncate)) {
        Log::warn(QStringLiteral("[Media] speaker file not writable: %1").arg(file_.errorString()));
        return false;
    }
    writeHeader();
    return true;
}

void WavFileWriter::write(const QByteArray& pcm)
{
    writeAt(dataBytes_, pcm);
}

void WavFileWriter::writeAt(qint64 offset, const QByteArray& pcm)
{
    if (!file_.isOpen() || pcm.isEmpty() || offset < 0 || offset > dataBytes_)
        return;
    file_.seek(44 + offset);
    file_.write(pcm);
    dataBytes_ = qMax(dataBytes_, offset + pcm.size());
    writeHeader();
}

void WavFileWriter::close()
{
    if (file_.isOpen())
        file_.close();
}

void WavFileWriter::writeHeader()
{
    file_.seek(0);
    file_.write(wavHeader(dataBytes_, sampleRate_, channelCount_));
    file_.flush();
}

QByteArray wavHeader(qint64 dataBytes, int sampleRate, int channelCount)
{
    QByteArray header(44, '\0');
    char* h = header.data();
    const quint32 data = quint32(qBound<qint64>(0, dataBytes, 0xFFFFFFFFll - 36));
    memcpy(h, "RIFF", 4);
    qToLittleEndian(quint32(36 + data), h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian(quint32(16), h + 16);
    qToLittleEndian(quint16(1), h + 20);
    qToLittleEndian(quint16(channelCount), h + 22);
    qToLittleEndian(quint32(sampleRate), h + 24);
    qToLittleEndian(quint32(sampleRate * channelCount * 2), h + 28);
    qToLittleEndian(quint16(channelCount * 2), h + 32);
    qToLittleEndian(quint16(16), h + 34);
    memcpy(h + 36, "data", 4);
    qToLittleEndian(data, h + 40);
    return header;
}

} // namespace media

#include "chat/AmrWavConverter.h"

#include "im/base/FileTool.h"
#include "im/base/md5.h"
#include "os/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <type_traits>

extern "C" {
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>
}

namespace AmrWavConverter {
namespace {

constexpr int kPcmBytesPerFrame = kSamplesPerFrame * 2;
constexpr int kMode122 = 7;

// The codec's functions, from its library opened at the first voice converted
// (the program starts without it); null members when it cannot be opened.
struct Codec {
    decltype(&Encoder_Interface_init) encoderInit = nullptr;
    decltype(&Encoder_Interface_Encode) encode = nullptr;
    decltype(&Encoder_Interface_exit) encoderExit = nullptr;
    decltype(&Decoder_Interface_init) decoderInit = nullptr;
    decltype(&Decoder_Interface_Decode) decode = nullptr;
    decltype(&Decoder_Interface_exit) decoderExit = nullptr;
    bool canEncode() const { return encoderInit && encode && encoderExit; }
    bool canDecode() const { return decoderInit && decode && decoderExit; }
};

const Codec& codec()
{
    static const Codec c = [] {
        Codec out;
        QLibrary library(QStringLiteral("opencore-amrnb"), 0);
        if (!library.load()) {
            Log::error(QStringLiteral("【AmrWavConverter】AMR-NB codec unavailable: %1").arg(library.errorString()));
            return out;
        }
        auto take = [&library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
        };
        take(out.encoderInit, "Encoder_Interface_init");
        take(out.encode, "Encoder_Interface_Encode");
        take(out.encoderExit, "Encoder_Interface_exit");
        take(out.decoderInit, "Decoder_Interface_init");
        take(out.decode, "Decoder_Interface_Decode");
        take(out.decoderExit, "Decoder_Interface_exit");
        return out;
    }();
    return c;
}

quint32 bigEndian32(const QByteArray& data, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(data.constData() + at));
}

} // namespace

int frameSizeOfMode(int mode)
{
    static const int rates[] = { 4750, 5150, 5900, 6700, 7400, 7950, 10200, 12200 };
    if (mode < 0 || mode > 7)
        return 0;
    return int(double(rates[mode]) / 50.0 / 8.0 + 0.5) + 1;
}

quint64 readBigEndianUInt64(const char* bytes)
{
    return qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(bytes));
}

qsizetype cafAudioDataOffset(const QByteArray& caf)
{
    if (caf.size() < 20 || !caf.startsWith("caff") || caf.mid(8, 4) != "desc")
        return 0;
    static const char* const next[] = { "free", "data" };
    qsizetype at = 8;
    for (int chunk = 0; chunk < 3; ++chunk) {
        if (at + 12 > caf.size())
            return 0;
        const quint32 size = quint32(readBigEndianUInt64(caf.constData() + at + 4) & 0xFFFFFFFFu);
        if (size == 0)
            return 0;
        if (chunk == 2)
            return at + 12;
        at += 12 + qsizetype(size);
        if (at + 12 > caf.size() || caf.mid(at, 4) != next[chunk])
            return 0;
    }
    return 0;
}

int readPcmFrame(const char* in, int channels, int bitsPerSample, qint16* out)
{
    const auto* bytes = reinterpret_cast<const uchar*>(in);
    for (int i = 0; i < kSamplesPerFrame; ++i) {
        if (channels == 1 && bitsPerSample == 16) {
            out[i] = qFromLittleEndian<qint16>(bytes + 2 * i);
        } else if (channels == 2 && bitsPerSample == 16) {
            const qint32 left = qFromLittleEndian<qint16>(bytes + 4 * i);
            const qint32 right = qFromLittleEndian<qint16>(bytes + 4 * i + 2);
            out[i] = qint16((left + right) >> 1);
        } else if (channels == 1 && bitsPerSample == 8) {
            // 8-bit samples are unsigned around 128: centre them, then scale.
            out[i] = qint16((int(bytes[i]) - 128) * 256);
        } else {
            out[i] = qint16((int(bytes[2 * i]) - 128) * 256);
        }
    }
    return channels * bitsPerSample / 8 * kSamplesPerFrame;
}

std::optional<QString> pcmDataToAmrFile(const QByteArray& pcm, int channels, int bitsPerSample, const QString& toDir)
{
    const int frameBytes = channels * bitsPerSample / 8 * kSamplesPerFrame;
    if (frameBytes <= 0)
        return std::nullopt;
    const Codec& amrnb = codec();
    if (!amrnb.canEncode())
        return std::nullopt;
    QByteArray amr = kAmrMagic;
    void* encoder = amrnb.encoderInit(0);
    qint16 samples[kSamplesPerFrame];
    unsigned char frame[64];
    int durationMs = 0;
    for (qsizetype at = 0; at + frameBytes <= pcm.size(); at += frameBytes) {
        readPcmFrame(pcm.constData() + at, channels, bitsPerSample, samples);
        const int n = amrnb.encode(encoder, Mode(kMode122), samples, frame, 0);
        amr.append(reinterpret_cast<const char*>(frame), n);
        durationMs += 20;
    }
    amrnb.encoderExit(encoder);
    FileTool::tryCreateDirs(toDir);
    if (!QFileInfo(toDir).isDir())
        return std::nullopt;
    const QString path
        = QDir(toDir).filePath(QStringLiteral("%1_%2.amr").arg(durationMs).arg(md5::md5HashOfData(amr).toLower()));
    QSaveFile file(path);
    // A file that could not be written is no recording: the caller gets none.
    if (!file.open(QIODevice::WriteOnly) || file.write(amr) != amr.size() || !file.commit()) {
        Log::error(QStringLiteral("【AmrWavConverter】AMR文件写入失败：%1").arg(path));
        return std::nullopt;
    }
    return path;
}

std::optional<QString> cafDataToAmrFile(const QByteArray& caf, int channels, int bitsPerSample, const QString& toDir)
{
    if (caf.isEmpty())
        return std::nullopt;
    const qsizetype offset = cafAudioDataOffset(caf);
    if (offset >= caf.size())
        return std::nullopt;
    return pcmDataToAmrFile(caf.mid(offset), channels, bitsPerSample, toDir);
}

std::optional<QString> convertCAFtoAMR(const QString& cafPath, const QString& toDir)
{
    QFile file(cafPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return cafDataToAmrFile(file.readAll(), 1, 16, toDir);
}

QByteArray android3gpDataToAmrData(const QByteArray& data)
{
    if (data.size() <= 49 || data.mid(4, 4) != "ftyp") {
        Log::debug(QStringLiteral("【AmrWavConverter】not android 3gp"));
        return data;
    }
    const qint64 s = bigEndian32(data, 0);
    const qint64 box = s - 16 < 4 ? 16 : 16 + 4 * ((s - 16) / 4);
    if (box < 0 || box + 8 > data.size())
        return data;
    const qint64 t = bigEndian32(data, box);
    if (t < 8 || box + t > data.size())
        return data;
    return kAmrMagic + data.mid(box + 8, t - 8);
}

void appendWavHeader(QByteArray& header, int frames)
{
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        header.append(b, 4);
    };
    auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        header.append(b, 2);
    };
    header.append("RIFF");
    put32(40 + kPcmBytesPerFrame * frames);
    header.append("WAVEfmt ");
    put32(20);
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    put32(0);
    header.append("data");
    put32(kPcmBytesPerFrame * frames);
}

int readFirstAmrFrame(const QByteArray& amr, qsizetype at, unsigned char* frame)
{
    if (at < 0 || at >= amr.size())
        return 0;
    const int size = frameSizeOfMode((uchar(amr[at]) >> 3) & 0x0F);
    if (size == 0 || at + size > amr.size())
        return 0;
    memcpy(frame, amr.constData() + at, size_t(size));
    return size;
}

qsizetype readNextAmrFrame(const QByteArray& amr, qsizetype at, unsigned char* frame, int frameSize, uchar header)
{
    if (at < 0 || at >= amr.size() || frameSize <= 0)
        return 0;
    const qsizetype found = amr.indexOf(char(header), at);
    if (found < 0 || found + frameSize > amr.size())
        return 0;
    memcpy(frame, amr.constData() + found, size_t(frameSize));
    return found + frameSize - at;
}

std::optional<QByteArray> amrDataToWavData(const QByteArray& input, QString* error)
{
    auto refuse = [error](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (input.isEmpty())
        return refuse(QStringLiteral("empty voice data"));
    const QByteArray amr = input.startsWith(kAmrMagic) ? input : android3gpDataToAmrData(input);
    if (!amr.startsWith(kAmrMagic))
        return refuse(QStringLiteral("not an AMR-NB file"));
    unsigned char frame[32];
    qsizetype at = kAmrMagic.size();
    const int size = readFirstAmrFrame(amr, at, frame);
    if (size == 0)
        return refuse(QStringLiteral("damaged AMR-NB file: its first frame cannot be read"));
    const Codec& amrnb = codec();
    if (!amrnb.canDecode())
        return refuse(QStringLiteral("no AMR-NB decoder on this machine"));
    const uchar header = frame[0];
    void* decoder = amrnb.decoderInit();
    QByteArray pcm;
    qint16 samples[kSamplesPerFrame];
    int frames = 0;
    auto decode = [&] {
        amrnb.decode(decoder, frame, samples, 0);
        for (qint16 sample : samples) {
            char b[2];
            qToLittleEndian(sample, b);
            pcm.append(b, 2);
        }
        ++frames;
    };
    decode();
    at += size;
    // Later frames are found by the first frame's header byte; bytes between are skipped.
    while (const qsizetype used = readNextAmrFrame(amr, at, frame, size, header)) {
        decode();
        at += used;
    }
    amrnb.decoderExit(decoder);
    QByteArray wav;
    wav.reserve(48 + pcm.size());
    appendWavHeader(wav, frames);
    return wav + pcm;
}

} // namespace AmrWavConverter

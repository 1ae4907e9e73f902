#include "SoundFiles.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace soundfiles {

QByteArray wav(const QByteArray& pcm, int rate, int channels)
{
    QByteArray h(44, '\0');
    std::memcpy(h.data(), "RIFF", 4);
    qToLittleEndian<quint32>(quint32(36 + pcm.size()), h.data() + 4);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h.data() + 16);
    qToLittleEndian<quint16>(1, h.data() + 20);
    qToLittleEndian<quint16>(quint16(channels), h.data() + 22);
    qToLittleEndian<quint32>(quint32(rate), h.data() + 24);
    qToLittleEndian<quint32>(quint32(rate * channels * 2), h.data() + 28);
    qToLittleEndian<quint16>(quint16(channels * 2), h.data() + 32);
    qToLittleEndian<quint16>(16, h.data() + 34);
    std::memcpy(h.data() + 36, "data", 4);
    qToLittleEndian<quint32>(quint32(pcm.size()), h.data() + 40);
    return h + pcm;
}

QByteArray tone(double hz)
{
    QByteArray pcm(kRate * 2, '\0');
    for (int i = 0; i < kRate; ++i)
        qToLittleEndian<qint16>(qint16(12000 * std::sin(2 * M_PI * hz * i / kRate)), pcm.data() + 2 * i);
    return wav(pcm, kRate, 1);
}

std::vector<double> samples(const QString& path, QString* problem)
{
    QFile file(path);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt ") {
        *problem = QStringLiteral("not a WAV file");
        return {};
    }
    const quint32 riff = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint32 data = qFromLittleEndian<quint32>(bytes.constData() + 40);
    const quint32 rate = qFromLittleEndian<quint32>(bytes.constData() + 24);
    if (rate != kRate || data > quint32(bytes.size() - 44) || riff != data + 36) {
        *problem = QStringLiteral("header sizes %1/%2 for %3 bytes at %4 Hz")
                       .arg(riff)
                       .arg(data)
                       .arg(bytes.size())
                       .arg(rate);
        return {};
    }
    std::vector<double> out(data / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i) / 32768.0;
    return out;
}

std::vector<double> decodedSound(const QString& path, QString* problem)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-i", path, "-map", "0:a:0", "-f", "s16le", "-ac", "1", "-ar", QString::number(kRate), "-" });
    if (!ffmpeg.waitForFinished(30000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *problem = QStringLiteral("ffmpeg cannot read its sound: ") + QString::fromUtf8(ffmpeg.readAllStandardError());
        return {};
    }
    const QByteArray pcm = ffmpeg.readAllStandardOutput();
    std::vector<double> out(size_t(pcm.size() / 2));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(pcm.constData() + 2 * i) / 32768.0;
    if (out.empty())
        *problem = QStringLiteral("no sound");
    return out;
}

QByteArray click()
{
    QByteArray pcm(kRate * 2, '\0');
    for (int i = 0; i < kRate / 100; ++i)
        qToLittleEndian<qint16>(qint16(20000 * std::sin(2 * M_PI * 1000.0 * i / kRate)), pcm.data() + 2 * i);
    return wav(pcm, kRate, 1);
}

double power(const std::vector<double>& s, size_t from, size_t count, double hz)
{
    const double w = 2 * M_PI * hz / kRate;
    const double c = 2 * std::cos(w);
    double a = 0, b = 0;
    for (size_t i = from; i < from + count; ++i) {
        const double n = s[i] + c * a - b;
        b = a;
        a = n;
    }
    return (a * a + b * b - c * a * b) / double(count * count);
}

double peak(const std::vector<double>& s, size_t from, size_t count)
{
    double best = 0, at = 0;
    for (double hz = 100; hz <= 2000; hz += 10) {
        const double p = power(s, from, count, hz);
        if (p > best) {
            best = p;
            at = hz;
        }
    }
    return at;
}

Holes holes(const std::vector<double>& s, size_t from, size_t count, double hz)
{
    constexpr size_t kFrame = kRate / 50;
    constexpr double kPhaseJump = 0.5; // radians; a 20 ms frame lost or doubled moves a 440 Hz tone by 1.26
    const double w = 2 * M_PI * hz / kRate;
    // Each frame's level and phase against the tone's own time: a steady tone
    // keeps the same phase in every frame.
    std::vector<std::complex<double>> frames;
    for (size_t at = from; at + kFrame <= from + count && at + kFrame <= s.size(); at += kFrame) {
        std::complex<double> sum;
        for (size_t i = at; i < at + kFrame; ++i)
            sum += s[i] * std::polar(1.0, -w * double(i));
        frames.push_back(sum / double(kFrame));
    }
    Holes found;
    found.seconds = double(frames.size() * kFrame) / kRate;
    if (frames.size() < 2)
        return found;
    std::vector<double> levels;
    for (const auto& f : frames)
        levels.push_back(std::abs(f));
    std::nth_element(levels.begin(), levels.begin() + levels.size() / 2, levels.end());
    const double usual = levels[levels.size() / 2];
    bool inHole = false;
    for (size_t k = 0; k < frames.size(); ++k) {
        const bool quiet = std::abs(frames[k]) < usual / 10;
        const bool jump = k > 0 && !quiet && std::abs(frames[k - 1]) >= usual / 10
            && std::abs(std::arg(frames[k] / frames[k - 1])) > kPhaseJump;
        // A hole that spans two frames is one hole.
        const bool hole = quiet || jump;
        if (hole && !inHole) {
            ++found.count;
            found.at.push_back(from + k * kFrame);
        }
        inHole = quiet;
    }
    return found;
}

} // namespace soundfiles

#pragma once
// What a viewer hears on a live stream, for the meeting journeys.
#include "SoundFiles.h"
#include "harness/TestSupport.h"

#include <QProcess>
#include <QString>
#include <cmath>
#include <vector>

namespace journeys {

// Two seconds of what a viewer gets at the live edge of `playlist`, decoded
// as ffmpeg decodes it (mono, the sound files' rate); empty when the stream
// carries no sound at all.
inline std::vector<double> listenToStream(const QString& playlist, const QString& folder)
{
    static int heard = 0;
    const QString out = QStringLiteral("%1/heard-%2").arg(folder).arg(++heard);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
            QStringLiteral("error"), QStringLiteral("-i"), playlist, QStringLiteral("-t"), QStringLiteral("2"),
            QStringLiteral("-vn"), QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
            QString::number(soundfiles::kRate), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-y"),
            out + QStringLiteral(".pcm") });
    if (!testsupport::runUntil([&] { return ffmpeg.state() == QProcess::NotRunning; }, 20000)) {
        ffmpeg.kill();
        ffmpeg.waitForFinished();
        return {};
    }
    const QByteArray pcm = testsupport::readFile(out + QStringLiteral(".pcm"));
    if (pcm.isEmpty())
        return {};
    testsupport::writeFile(out + QStringLiteral(".wav"), soundfiles::wav(pcm, soundfiles::kRate, 1));
    QString problem;
    return soundfiles::samples(out + QStringLiteral(".wav"), &problem);
}

// Whether the samples hold a speaker's tone, loud enough to hear.
inline bool carriesTone(const std::vector<double>& s, double hz)
{
    if (s.size() < size_t(soundfiles::kRate))
        return false;
    double sum = 0;
    for (double v : s)
        sum += v * v;
    return std::sqrt(sum / double(s.size())) > 0.01 && soundfiles::peak(s, 0, s.size()) == hz;
}

} // namespace journeys

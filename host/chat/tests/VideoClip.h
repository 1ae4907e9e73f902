#pragma once
// A short test clip made with ffmpeg at test time: a moving test picture with
// a tone of 440 Hz, or without sound, small (160 x 120, 10 frames a second),
// in the test's home folder;
// and the lengths ffprobe reads off a video and its streams.
#include "harness/TestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace videoclip {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// The clip's path; empty when ffmpeg failed.
inline QString make(const QString& name, int seconds, bool withSound = true)
{
    const QString path = testsupport::home() + QStringLiteral("/%1.mp4").arg(name);
    if (QFileInfo::exists(path))
        return path;
    QStringList arguments { "-v", "error", "-y", "-f", "lavfi", "-i",
        QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds) };
    if (withSound)
        arguments << "-f" << "lavfi" << "-i"
                  << QStringLiteral("sine=frequency=440:sample_rate=8000:duration=%1").arg(seconds) << "-shortest";
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments << "-pix_fmt" << "yuv420p" << path);
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// The length of the video at path as ffprobe reads it, in milliseconds; -1
// when it cannot be read.
inline qint64 durationMs(const QString& path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-show_entries", "format=duration", "-of", "default=noprint_wrappers=1:nokey=1", path });
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? qRound64(seconds * 1000) : -1;
}

// The length of the first stream of a kind ("v" pictures, "a" sound) in the
// video at path, in milliseconds; -1 when it has none.
inline qint64 streamMs(const QString& path, const char* kind)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-select_streams", QStringLiteral("%1:0").arg(QLatin1String(kind)), "-show_entries",
            "stream=duration", "-of", "default=noprint_wrappers=1:nokey=1", path });
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? qRound64(seconds * 1000) : -1;
}

} // namespace videoclip

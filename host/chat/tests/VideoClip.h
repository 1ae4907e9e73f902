#pragma once
// A short test clip made with ffmpeg at test time: a moving test picture with
// a tone, small (160 x 120, 10 frames a second), in the test's home folder.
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
inline QString make(const QString& name, int seconds)
{
    const QString path = testsupport::home() + QStringLiteral("/%1.mp4").arg(name);
    if (QFileInfo::exists(path))
        return path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-v", "error", "-y", "-f", "lavfi", "-i",
            QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds), "-f", "lavfi", "-i",
            QStringLiteral("sine=frequency=440:sample_rate=8000:duration=%1").arg(seconds), "-pix_fmt", "yuv420p",
            "-shortest", path });
    if (!ffmpeg.waitForFinished(20000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

} // namespace videoclip

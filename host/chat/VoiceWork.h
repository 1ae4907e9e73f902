#pragma once
// Voice conversions between the recorder, the player and the voice files take
// tens of milliseconds for a long recording, so they run on the file worker
// (FileWork) and their result comes back on the main queue. As with FileWork,
// `done` runs even when its requester is gone: it checks its own guard first.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace VoiceWork {

// The recording becomes an AMR file in toDir, and the recording is removed.
// done gets the AMR file's path; none when it could not be converted.
void recordingToAmr(
    const QString& recordingPath, const QString& toDir, std::function<void(std::optional<QString> amrPath)> done);

struct Wav {
    QByteArray data; // empty when the file cannot be played
    QString why; // then: the reason
};
// The AMR (or 3GP) file at path, read and turned into WAV bytes.
void amrFileToWav(const QString& path, std::function<void(Wav)> done);

} // namespace VoiceWork

#pragma once
// A movie-file output of a capture session: records the camera and the
// microphone into one file until stopped, or until its maximum duration, and
// then reports the file with the recorded duration (value / timescale
// seconds). A real camera records through Qt Multimedia; a file-fed camera
// ("media.cameraFile", a video or a still image) records its pictures for
// the time recorded on Clock::current() (from the file's start, again from
// its start when the file is shorter), with the microphone's sound of that
// time (a file's sound track is the camera's and stays out; without a
// microphone the clip is silent), and reports the clip's own length. The
// finish report comes on the main thread after stop(), never inside it. Main
// thread only.
#include "media/CaptureDevice.h"

#include <QObject>
#include <QSize>
#include <QString>
#include <memory>

namespace media {

class MovieFileOutput : public QObject {
    Q_OBJECT
public:
    // The output for a camera (and microphone, when there is one).
    static std::unique_ptr<MovieFileOutput> create(
        const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone);
    ~MovieFileOutput() override;

    // 0: no limit.
    void setMaxRecordedDurationMs(qint64 ms) { maxMs_ = ms; }
    qint64 maxRecordedDurationMs() const { return maxMs_; }
    // Records to path; false when recording cannot start.
    virtual bool startRecording(const QString& path) = 0;
    virtual void stopRecording() = 0;
    virtual bool isRecording() const = 0;
    // Another camera for the next recording; false when it cannot be used.
    virtual bool setCamera(const CaptureDevice& camera) = 0;
    // Records at this picture size when the camera offers it (kept across
    // camera switches); false when it does not, and the default size stays.
    // A file-fed camera keeps its file's size.
    virtual bool setSessionPreset(const QSize&) { return false; }

signals:
    // error is empty on success.
    void didFinishRecording(const QString& path, qint64 durationValue, int timescale, const QString& error);

protected:
    qint64 maxMs_ = 0;
};

} // namespace media

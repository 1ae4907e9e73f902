#pragma once
// The capture devices a live stream is made from: the built-in camera at a
// position and the default microphone. On this machine they are the devices Qt
// Multimedia finds, or the files named by "media.cameraFile" (one picture or
// video that stands for every camera position) and "media.microphoneFile" (a
// WAV file, or raw 8000 Hz mono 16-bit PCM, played round and round in real
// time). Main thread only; samples and frames arrive on the main thread.
#include "media/FrameSource.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace media {

enum class CameraPosition { Front, Back };

struct CaptureDevice {
    enum class Kind { Camera, Microphone };
    Kind kind = Kind::Camera;
    // A device id of Qt Multimedia, or empty for a file-fed device.
    QByteArray deviceId;
    // The file that feeds a file-fed device.
    QString file;
    CameraPosition position = CameraPosition::Front;
};

// A running microphone: interleaved signed 16-bit samples.
class AudioCapture : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual int sampleRate() const = 0;
    virtual int channelCount() const = 0;

signals:
    void samplesReady(const QByteArray& pcm);
};

// The built-in camera at the position; none when the device has none there.
std::optional<CaptureDevice> cameraDevice(CameraPosition position);
// The default microphone; none when the device has none.
std::optional<CaptureDevice> defaultAudioDevice();

std::unique_ptr<FrameSource> openCamera(const CaptureDevice& device);
std::unique_ptr<AudioCapture> openMicrophone(const CaptureDevice& device);

// The microphone permission ("media.microphoneAccess", granted unless set otherwise).
bool microphoneAccess();

} // namespace media

#pragma once
// A live publication on an RtmpConnection: the attached camera and microphone
// are encoded (H.264 and AAC with FFmpeg's libraries), wrapped as FLV and
// written to the connection once publish() has been answered by the server.
// Until then the devices run and their pictures and samples are dropped.
// While no microphone is attached the audio track carries silence, so the
// picture keeps its time line. Main thread only.
#include "media/CaptureDevice.h"
#include "rtmp/RtmpCodecSettings.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace rtmp {

class RtmpConnection;
class ConnectionCore;
class StreamCore;

class RtmpStream : public QObject {
    Q_OBJECT
public:
    explicit RtmpStream(RtmpConnection* connection, QObject* parent = nullptr);
    ~RtmpStream() override;

    void setVideoSettings(const VideoCodecSettings& settings);
    VideoCodecSettings videoSettings() const { return video_; }
    void setAudioSettings(const AudioCodecSettings& settings);
    AudioCodecSettings audioSettings() const { return audio_; }

    // Opens the camera (replacing the one attached on the track) and runs the
    // configuration step on its capture unit; none detaches the camera.
    void attachCamera(const std::optional<media::CaptureDevice>& device, int track = 0,
        const std::function<void(VideoCaptureUnit&)>& configure = {});
    // Opens the microphone; none detaches it.
    void attachAudio(const std::optional<media::CaptureDevice>& device, int track = 0);
    bool hasCamera() const { return camera_ != nullptr; }
    bool hasAudio() const { return microphone_ != nullptr; }
    bool isMirrored() const { return unit_.isVideoMirrored; }

    // Publishes under the name once the connection stands ("live" publications only).
    void publish(const QString& name, const QString& type = QStringLiteral("live"));
    // Ends the publication and releases the devices.
    void close();

private:
    std::shared_ptr<ConnectionCore> connection_;
    std::shared_ptr<StreamCore> core_;
    VideoCodecSettings video_;
    AudioCodecSettings audio_;
    VideoCaptureUnit unit_;
    std::unique_ptr<media::FrameSource> camera_;
    std::unique_ptr<media::AudioCapture> microphone_;
};

} // namespace rtmp

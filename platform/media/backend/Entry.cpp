// The one exported function of the tolvana_media_backend library: the
// device queries and the factories of the pieces beside this file.
#include "media/backend/Parts.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace media::qt {
namespace {

class QtBackend final : public Backend {
public:
    int version() const override { return kVersion; }
    bool hasAudioOutput() override { return !QMediaDevices::audioOutputs().isEmpty(); }
    bool hasAudioInput() override { return !QMediaDevices::defaultAudioInput().isNull(); }
    bool hasVideoInput() override { return !QMediaDevices::videoInputs().isEmpty(); }
    QByteArray defaultAudioInputId() override
    {
        const QAudioDevice input = QMediaDevices::defaultAudioInput();
        return input.isNull() ? QByteArray() : input.id();
    }
    std::optional<QByteArray> cameraAt(CameraPosition position) override
    {
        const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
        const QCameraDevice::Position wanted
            = position == CameraPosition::Front ? QCameraDevice::FrontFace : QCameraDevice::BackFace;
        for (const QCameraDevice& camera : cameras) {
            if (camera.position() == wanted)
                return camera.id();
        }
        // A computer's own camera has no side; it is the one that faces the user.
        if (position == CameraPosition::Front) {
            for (const QCameraDevice& camera : cameras) {
                if (camera.position() == QCameraDevice::UnspecifiedPosition)
                    return camera.id();
            }
        }
        return std::nullopt;
    }
    std::unique_ptr<AudioPlayer> audioPlayer() override { return makeAudioPlayer(); }
    std::unique_ptr<AudioRecorder> microphoneRecorder() override { return makeMicrophoneRecorder(); }
    std::unique_ptr<AudioCapture> microphone(const QByteArray& deviceId) override { return makeMicrophone(deviceId); }
    std::unique_ptr<FrameSource> camera(const QByteArray& deviceId) override { return makeCamera(deviceId); }
    std::unique_ptr<FrameSource> videoFile(const QString& path) override { return makeVideoFileSource(path); }
    std::unique_ptr<MovieFileOutput> movieOutput(
        const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone) override
    {
        return makeMovieOutput(camera, microphone);
    }
    std::unique_ptr<PlayerEngine> player(MediaPlayer& owner, const SoundOutput& output) override
    {
        return makePlayer(owner, output);
    }
    std::unique_ptr<SoundEngine> sound() override { return makeSound(); }
    std::unique_ptr<StreamGate> streamGate(const QUrl& source) override { return makeStreamGate(source); }
    void prepareFramework() override
    {
        // The framework's integration comes with its first player.
        static const bool prepared = [] {
            QMediaPlayer first;
            return true;
        }();
        (void)prepared;
    }
};

} // namespace
} // namespace media::qt

extern "C" __attribute__((visibility("default"))) media::Backend* tolvana_media_backend()
{
    static media::qt::QtBackend backend;
    return &backend;
}

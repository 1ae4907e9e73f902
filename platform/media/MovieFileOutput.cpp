#include "media/MovieFileOutput.h"

#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Timer.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QFile>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QPointer>
#include <QUrl>

namespace media {
namespace {

// The configured video stands for the camera: a recording of any length is a
// copy of it.
class FileMovieOutput : public MovieFileOutput {
public:
    explicit FileMovieOutput(QString source)
        : source_(std::move(source))
    {
        limit_.setCallback([this] { finish(); });
    }
    bool startRecording(const QString& path) override
    {
        if (recording_ || source_.isEmpty() || !QFile::exists(source_))
            return false;
        path_ = path;
        recording_ = true;
        startedMs_ = Clock::current().nowMs();
        if (maxMs_ > 0)
            limit_.start(maxMs_, false);
        return true;
    }
    void stopRecording() override
    {
        if (recording_)
            finish();
    }
    bool isRecording() const override { return recording_; }
    bool setCamera(const CaptureDevice& camera) override
    {
        if (camera.file.isEmpty())
            return false;
        source_ = camera.file;
        return true;
    }

private:
    void finish()
    {
        limit_.stop();
        recording_ = false;
        qint64 ms = Clock::current().nowMs() - startedMs_;
        if (maxMs_ > 0)
            ms = qMin(ms, maxMs_);
        QFile::remove(path_);
        const bool copied = QFile::copy(source_, path_);
        const QString path = path_;
        QPointer<MovieFileOutput> weak(this);
        DispatchQueue::main().async([weak, path, ms, copied] {
            if (weak)
                emit weak->didFinishRecording(
                    path, ms, 1000, copied ? QString() : QStringLiteral("the movie file cannot be written"));
        });
    }

    QString source_;
    QString path_;
    bool recording_ = false;
    qint64 startedMs_ = 0;
    Timer limit_;
};

// A device camera through Qt Multimedia's capture session and recorder.
class DeviceMovieOutput : public MovieFileOutput {
public:
    DeviceMovieOutput(const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
    {
        setCamera(camera);
        if (microphone) {
            audio_ = std::make_unique<QAudioInput>();
            for (const QAudioDevice& input : QMediaDevices::audioInputs()) {
                if (input.id() == microphone->deviceId)
                    audio_->setDevice(input);
            }
            session_.setAudioInput(audio_.get());
        }
        session_.setRecorder(&recorder_);
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        recorder_.setMediaFormat(format);
        connect(&recorder_, &QMediaRecorder::recorderStateChanged, this, [this](QMediaRecorder::RecorderState state) {
            if (state == QMediaRecorder::StoppedState && recording_) {
                recording_ = false;
                emit didFinishRecording(path_, recorder_.duration(), 1000, error_);
            }
        });
        connect(&recorder_, &QMediaRecorder::durationChanged, this, [this](qint64 ms) {
            if (maxMs_ > 0 && ms >= maxMs_)
                recorder_.stop();
        });
        connect(&recorder_, &QMediaRecorder::errorOccurred, this,
            [this](QMediaRecorder::Error, const QString& text) { error_ = text; });
    }
    bool startRecording(const QString& path) override
    {
        if (recording_ || !camera_)
            return false;
        path_ = path;
        error_.clear();
        camera_->start();
        recorder_.setOutputLocation(QUrl::fromLocalFile(path));
        recording_ = true;
        recorder_.record();
        return true;
    }
    void stopRecording() override { recorder_.stop(); }
    bool isRecording() const override { return recording_; }
    bool setCamera(const CaptureDevice& camera) override
    {
        for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
            if (device.id() == camera.deviceId) {
                camera_ = std::make_unique<QCamera>(device);
                session_.setCamera(camera_.get());
                if (preset_.isValid())
                    applyPreset();
                return true;
            }
        }
        return false;
    }
    bool setSessionPreset(const QSize& size) override
    {
        preset_ = size;
        return applyPreset();
    }

private:
    bool applyPreset()
    {
        if (!camera_)
            return false;
        for (const QCameraFormat& format : camera_->cameraDevice().videoFormats()) {
            if (format.resolution() == preset_) {
                camera_->setCameraFormat(format);
                recorder_.setVideoResolution(preset_);
                return true;
            }
        }
        recorder_.setVideoResolution(QSize());
        return false;
    }

    QSize preset_;
    QMediaCaptureSession session_;
    QMediaRecorder recorder_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QAudioInput> audio_;
    QString path_;
    QString error_;
    bool recording_ = false;
};

} // namespace

MovieFileOutput::~MovieFileOutput() = default;

std::unique_ptr<MovieFileOutput> MovieFileOutput::create(
    const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
{
    if (!camera.file.isEmpty())
        return std::make_unique<FileMovieOutput>(camera.file);
    return std::make_unique<DeviceMovieOutput>(camera, microphone);
}

} // namespace media

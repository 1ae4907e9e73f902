#include "media/MovieFileOutput.h"

#include "media/Backend.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Paths.h"
#include "os/Timer.h"

#include <QFile>
#include <QLibrary>
#include <QMutex>
#include <QPointer>
#include <utility>

namespace media {
namespace {

using WriteClip = qint64 (*)(const QString* source, const QString* target, qint64 ms, const QByteArray* pcm,
    int sampleRate, int channelCount, QString* reason);

// The clip writer of the bundle, opened at the first recording; null, with
// why, when it cannot be.
WriteClip clipWriter(QString* why)
{
    static QMutex lock;
    static QLibrary library(Paths::bundle() + QStringLiteral("/libtolvana_media_clip.so"));
    QMutexLocker locked(&lock);
    const auto write = reinterpret_cast<WriteClip>(library.resolve("tolvana_media_write_clip"));
    if (!write && why)
        *why = library.errorString();
    return write;
}

// The configured file (a video or a still image) stands for the camera: a
// recording holds its pictures for the time recorded, from its start, again
// from its start when it is shorter, and what the microphone heard meanwhile.
class FileMovieOutput : public MovieFileOutput {
public:
    FileMovieOutput(QString source, std::optional<CaptureDevice> microphone)
        : source_(std::move(source))
        , microphone_(std::move(microphone))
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
        if (microphone_) {
            heard_.clear();
            capture_ = openMicrophone(*microphone_);
            connect(
                capture_.get(), &AudioCapture::samplesReady, this, [this](const QByteArray& pcm) { heard_ += pcm; });
            capture_->start();
        }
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
        // The microphone hands over what it heard up to now.
        std::optional<QByteArray> heard;
        int rate = 0;
        int channels = 0;
        if (capture_) {
            capture_->stop();
            heard = std::exchange(heard_, {});
            rate = capture_->sampleRate();
            channels = capture_->channelCount();
            capture_.reset();
        }
        const QString path = path_;
        QPointer<MovieFileOutput> weak(this);
        // Encoding takes a while: off the main thread, reported on it.
        DispatchQueue::global().async([weak, source = source_, path, ms, heard, rate, channels] {
            QString why;
            QFile::remove(path);
            qint64 held = -1;
            if (const WriteClip write = clipWriter(&why))
                held = write(&source, &path, ms, heard ? &*heard : nullptr, rate, channels, &why);
            if (held < 0) {
                QFile::remove(path);
                Log::error(QStringLiteral("[Media] the recording was not written: %1").arg(why));
            }
            DispatchQueue::main().async([weak, path, held] {
                // With nobody to take it, the recording would stay behind.
                if (!weak) {
                    QFile::remove(path);
                    return;
                }
                emit weak->didFinishRecording(path, qMax<qint64>(held, 0), 1000,
                    held >= 0 ? QString() : QStringLiteral("the movie file cannot be written"));
            });
        });
    }

    QString source_;
    std::optional<CaptureDevice> microphone_;
    std::unique_ptr<AudioCapture> capture_;
    QByteArray heard_;
    QString path_;
    bool recording_ = false;
    qint64 startedMs_ = 0;
    Timer limit_;
};

} // namespace

MovieFileOutput::~MovieFileOutput() = default;

std::unique_ptr<MovieFileOutput> MovieFileOutput::create(
    const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
{
    if (!camera.file.isEmpty())
        return std::make_unique<FileMovieOutput>(camera.file, microphone);
    if (Backend* media = backend())
        return media->movieOutput(camera, microphone);
    // Without the backend the camera records nothing: startRecording refuses.
    return std::make_unique<FileMovieOutput>(QString(), std::nullopt);
}

} // namespace media

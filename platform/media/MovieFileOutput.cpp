#include "media/MovieFileOutput.h"

#include "media/Backend.h"
#include "os/Clock.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"
#include "os/Timer.h"

#include <QFile>
#include <QPointer>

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

} // namespace

MovieFileOutput::~MovieFileOutput() = default;

std::unique_ptr<MovieFileOutput> MovieFileOutput::create(
    const CaptureDevice& camera, const std::optional<CaptureDevice>& microphone)
{
    if (!camera.file.isEmpty())
        return std::make_unique<FileMovieOutput>(camera.file);
    if (Backend* media = backend())
        return media->movieOutput(camera, microphone);
    // Without the backend the camera records nothing: startRecording refuses.
    return std::make_unique<FileMovieOutput>(QString());
}

} // namespace media

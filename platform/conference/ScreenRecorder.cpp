#include "conference/ScreenRecorder.h"

#include "os/Config.h"
#include "os/Log.h"
#include "ui/ApplicationWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace conference {

namespace {
// About two minutes at five frames a second, at half the window's size.
constexpr int kMaxFrames = 600;
}

ScreenRecordingPreviewController::ScreenRecordingPreviewController(QList<QImage> frames, QObject* parent)
    : ViewController(parent)
    , frames_(std::move(frames))
{
    setModalPresentationStyle(PresentationStyle::Sheet);
}

QWidget* ScreenRecordingPreviewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("screenRecordingPreview"));
    auto* column = new QVBoxLayout(view);
    auto* picture = new QLabel(view);
    picture->setObjectName(QStringLiteral("screenRecordingPreview.frame"));
    picture->setAlignment(Qt::AlignCenter);
    if (!frames_.isEmpty())
        picture->setPixmap(QPixmap::fromImage(frames_.last()));
    column->addWidget(picture, 1);
    auto* done = new QPushButton(QStringLiteral("完成"), view);
    done->setObjectName(QStringLiteral("screenRecordingPreview.done"));
    QObject::connect(done, &QPushButton::clicked, this, [this] { finish(); });
    column->addWidget(done);
    return view;
}

void ScreenRecordingPreviewController::finish()
{
    if (delegate_)
        delegate_->previewControllerDidFinish(this);
}

ScreenRecorder& ScreenRecorder::sharedRecorder()
{
    static ScreenRecorder* recorder = new ScreenRecorder;
    return *recorder;
}

ScreenRecorder::ScreenRecorder()
{
    timer_.setCallback([this] { capture(); });
}

bool ScreenRecorder::isAvailable() const
{
    return Config::instance().boolean(QStringLiteral("media.screenRecorder"), true);
}

void ScreenRecorder::startRecording(StartHandler handler)
{
    QString error;
    if (!isAvailable())
        error = QStringLiteral("screen recording is not available");
    else if (recording_)
        error = QStringLiteral("already recording");
    if (error.isEmpty()) {
        recording_ = true;
        frames_.clear();
        capture();
        timer_.start(kFrameIntervalMs, true);
    }
    if (handler)
        handler(error);
}

void ScreenRecorder::stopRecording(StopHandler handler)
{
    if (!recording_) {
        if (handler)
            handler(nullptr, QStringLiteral("not recording"));
        return;
    }
    timer_.stop();
    recording_ = false;
    auto* preview = new ScreenRecordingPreviewController(std::exchange(frames_, {}));
    if (handler)
        handler(preview, QString());
    else
        preview->deleteLater();
}

void ScreenRecorder::capture()
{
    ApplicationWindow* window = ApplicationWindow::keyWindow();
    if (!window)
        return;
    if (frames_.size() >= kMaxFrames)
        frames_.removeFirst();
    frames_.append(window->grab().toImage().scaled(window->size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace conference

#pragma once
// Where the scanner's pictures come from: the device camera through Qt
// Multimedia, or, where the machine has none and in tests, the image or video
// file named by "media.cameraFile". Frames arrive on the main thread. Main
// thread only.
#include <QImage>
#include <QObject>
#include <QString>
#include <memory>

namespace media {

class FrameSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The configured file when one is named, else the default camera, else a
    // source that never sends a frame.
    static std::unique_ptr<FrameSource> create();
    // A source over one image or video file (an image is sent again every
    // intervalMs of Clock::current() time while running).
    static std::unique_ptr<FrameSource> fromFile(const QString& path, int intervalMs = 100);

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Flips the torch; a source without one keeps only the flag.
    virtual void toggleTorch() { torchOn_ = !torchOn_; }
    bool isTorchOn() const { return torchOn_; }
    // The next camera of the device; sources with one picture keep it.
    virtual void switchCamera() {}

signals:
    void frameReady(const QImage& frame);

protected:
    bool torchOn_ = false;
};

} // namespace media

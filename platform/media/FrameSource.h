#pragma once
// Where the scanner's pictures come from: the device camera through Qt
// Multimedia, or, where the machine has none and in tests, the image or video
// file named by "media.cameraFile". Frames arrive on the main thread. Main
// thread only.
#include "media/QrCode.h"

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
    // The device camera with this id (the default one when no camera has it).
    static std::unique_ptr<FrameSource> forCamera(const QByteArray& deviceId);

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Flips the torch; a source without one keeps only the flag.
    virtual void toggleTorch() { torchOn_ = !torchOn_; }
    bool isTorchOn() const { return torchOn_; }
    // The next camera of the device; sources with one picture keep it.
    virtual void switchCamera() { }
    // Whether there is a torch to switch (sources of a file have none).
    virtual bool hasTorch() const { return false; }
    // How many cameras the device has (a file counts as one).
    virtual int cameraCount() const { return 1; }
    virtual bool isFrontCamera() const { return false; }

    // From now on every frame is also read for QR codes, one frame at a time
    // off the main thread (frames that come meanwhile are only shown); the
    // codes of a frame arrive while the source still runs.
    void enableDecoding();

signals:
    void frameReady(const QImage& frame);
    void codesFound(const QList<media::DecodedCode>& codes);

protected:
    bool torchOn_ = false;

private:
    bool decoding_ = false;
    bool decodingEnabled_ = false;
};

} // namespace media

#pragma once
// Saves a poster (what a screen draws inside a PosterBoundary: a QR code with
// its caption) as a PNG picture in the photo album, rendered at three device
// pixels per logical pixel whatever the screen. Callers show their own texts
// for the outcome; a failure is a QrPosterError with one of the messages
// "Poster is not ready", "Album permission denied", "Poster boundary not
// found", "Failed to render poster" and "Failed to save image". Main thread.
#include <QByteArray>
#include <QException>
#include <QImage>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>

namespace cards {

// The part of a screen that a poster is made of.
class PosterBoundary : public QWidget {
public:
    using QWidget::QWidget;
};

class QrPosterError : public QException {
public:
    explicit QrPosterError(QString message)
        : message_(std::move(message))
    {
    }
    QString message() const { return message_; }
    void raise() const override { throw *this; }
    QrPosterError* clone() const override { return new QrPosterError(*this); }

private:
    QString message_;
};

struct QrPosterSaver {
    static constexpr int kPixelRatio = 3;
    // Hands PNG bytes to the album and answers as the gallery plug-in does:
    // a map whose "isSuccess" or "success" is true, or that holds "filePath",
    // when the picture is stored.
    using Album = std::function<QVariantMap(const QByteArray& png)>;

    // `key` is the boundary's handle (null when the screen never laid it out
    // or has gone). Throws QrPosterError.
    static void saveFromBoundary(const QPointer<QWidget>& key);
    // The boundary drawn at kPixelRatio.
    static QImage render(QWidget* boundary);
    // The album used from now on (the device's album when empty); for tests.
    static void setAlbum(Album album);
};

} // namespace cards

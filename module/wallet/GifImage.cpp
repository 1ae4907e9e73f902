#include "wallet/GifImage.h"

#include "os/Log.h"

#include <QImageReader>
#include <QMovie>

GifImage::GifImage(const QString& asset, QWidget* parent)
    : QLabel(parent)
    , asset_(asset)
{
    setObjectName(QStringLiteral("gifImage"));
    setFixedHeight(kHeight);
    setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(asset, QByteArray(), this);
    if (!movie->isValid()) {
        Log::warn(QStringLiteral("GifImage cannot read ") + asset);
        delete movie;
        return;
    }
    const QSize frame = QImageReader(asset).size();
    if (frame.height() > 0) {
        const QSize shown(frame.width() * kHeight / frame.height(), kHeight);
        movie->setScaledSize(shown);
        setFixedWidth(shown.width());
    }
    movie_ = movie;
    setMovie(movie);
    movie->start();
}

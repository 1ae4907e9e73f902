#include "cards/QrPosterSaver.h"

#include "media/MediaAccess.h"

#include <QBuffer>

namespace cards {
namespace {

QVariantMap deviceAlbum(const QByteArray& png)
{
    return { { QStringLiteral("isSuccess"), media::saveToAlbum(QImage::fromData(png, "PNG")) } };
}

QrPosterSaver::Album& album()
{
    static QrPosterSaver::Album current;
    return current;
}

bool isTrue(const QVariantMap& answer, const QString& key)
{
    const QVariant value = answer.value(key);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

void QrPosterSaver::setAlbum(Album saver)
{
    album() = std::move(saver);
}

QImage QrPosterSaver::render(QWidget* boundary)
{
    QImage image(boundary->size() * kPixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPixelRatio);
    image.fill(Qt::transparent);
    boundary->render(&image);
    return image;
}

void QrPosterSaver::saveFromBoundary(const QPointer<QWidget>& key)
{
    if (!key)
        throw QrPosterError(QStringLiteral("Poster is not ready"));
    const media::PhotoAccess access = media::photoAccess();
    if (access == media::PhotoAccess::DeniedBefore || access == media::PhotoAccess::DeniedNow)
        throw QrPosterError(QStringLiteral("Album permission denied"));
    auto* boundary = dynamic_cast<PosterBoundary*>(key.data());
    if (!boundary)
        throw QrPosterError(QStringLiteral("Poster boundary not found"));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = render(boundary);
    if (!image.isNull())
        image.save(&buffer, "PNG");
    if (png.isEmpty())
        throw QrPosterError(QStringLiteral("Failed to render poster"));
    const QVariantMap answer = album() ? album()(png) : deviceAlbum(png);
    const QVariant path = answer.value(QStringLiteral("filePath"));
    if (!isTrue(answer, QStringLiteral("isSuccess")) && !isTrue(answer, QStringLiteral("success"))
        && (!path.isValid() || path.isNull()))
        throw QrPosterError(QStringLiteral("Failed to save image"));
}

} // namespace cards

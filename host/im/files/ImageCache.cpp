#include "im/files/ImageCache.h"

#include "im/files/FileServlets.h"
#include "os/Log.h"
#include "os/Network.h"
#include "os/Paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSaveFile>
#include <QUrl>

ImageCache& ImageCache::shared()
{
    static ImageCache* cache = new ImageCache;
    return *cache;
}

QString ImageCache::diskPath(const QString& key) const
{
    const QByteArray name = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex();
    return Paths::caches() + QStringLiteral("/image-cache/") + QString::fromLatin1(name);
}

QImage ImageCache::imageFromDisk(const QString& key) const
{
    const QString path = diskPath(key);
    return QFile::exists(path) ? QImage(path) : QImage();
}

void ImageCache::store(const QString& key, const QImage& image, const QByteArray& encoded)
{
    if (image.isNull())
        return;
    memory_.insert(key, image);
    QDir().mkpath(Paths::caches() + QStringLiteral("/image-cache"));
    QSaveFile file(diskPath(key));
    if (file.open(QIODevice::WriteOnly) && file.write(encoded) == encoded.size())
        file.commit();
}

void ImageCache::remove(const QString& key)
{
    memory_.remove(key);
    QFile::remove(diskPath(key));
}

void ImageCache::load(const QString& url, int options, Done done)
{
    if (!(options & RefreshCached)) {
        QImage image = imageFromMemory(url);
        if (image.isNull())
            image = imageFromDisk(url);
        if (!image.isNull()) {
            if (done)
                done(image, true);
            return;
        }
    }
    if (!(options & RetryFailed) && failed_.contains(url)) {
        if (done)
            done(QImage(), true);
        return;
    }
    net::Request request { QUrl(url) };
    FileServlets::setupRequest(&request);
    auto* nam = new net::AccessManager(QCoreApplication::instance()); // stopped with the app if still busy at quit
    net::Reply* reply = nam->get(request);
    QObject::connect(reply, &net::Reply::finished, reply, [this, reply, nam, url, done] {
        reply->deleteLater();
        nam->deleteLater();
        const int status = reply->httpStatus();
        const QByteArray bytes = reply->readAll();
        const QImage image = reply->error() == net::Reply::NoError && status >= 200 && status <= 299
            ? QImage::fromData(bytes)
            : QImage();
        if (image.isNull()) {
            failed_.insert(url);
            Log::warn(QStringLiteral("[ImageCache] 图片加载失败：%1").arg(url));
        } else {
            failed_.remove(url);
            store(url, image, bytes);
        }
        if (done)
            done(image, true);
    });
}

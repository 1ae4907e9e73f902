#include "PictureCache.h"

#include "ShopPicture.h"

namespace shop {

PictureCache::PictureCache(std::function<void(const QString& url)> changed, QObject* parent)
    : QObject(parent)
    , changed_(std::move(changed))
{
}

PictureCache::State PictureCache::state(const QString& url) const
{
    return url.isEmpty() ? NoPicture : states_.value(url, Loading);
}

void PictureCache::want(const QString& url)
{
    if (url.isEmpty() || states_.contains(url))
        return;
    states_.insert(url, Loading);
    net::Request request { QUrl(ShopPicture::resolve(url)) };
    request.setRawHeader("X-AppId", QByteArray(""));
    request.setTransferTimeout(30000);
    net::Reply* reply = http_.get(request);
    connect(reply, &net::Reply::finished, this, [this, reply, url] {
        reply->deleteLater();
        QPixmap picture;
        if (reply->error() == net::Reply::NoError && picture.loadFromData(reply->readAll())) {
            pictures_.insert(url, picture);
            states_.insert(url, Loaded);
        } else {
            states_.insert(url, Failed);
        }
        changed_(url);
    });
}

} // namespace shop

#include "ShopPicture.h"

#include "kit/Palette.h"
#include "os/Config.h"
#include "os/Network.h"

#include <QPainter>
#include <QPainterPath>

namespace shop {

ShopPicture::ShopPicture(int width, int height, int radius, QWidget* parent)
    : QLabel(parent)
    , radius_(radius)
{
    setFixedSize(width, height);
    setAlignment(Qt::AlignCenter);
    showPlaceholder();
}

ShopPicture::~ShopPicture()
{
    if (reply_)
        reply_->abort();
}

void ShopPicture::showPlaceholder()
{
    hasPicture_ = false;
    setPixmap({});
    setText(QStringLiteral("🖼"));
    setStyleSheet(
        palette::sheet(QStringLiteral("background: @grey93; border-radius: %1px; color: @grey73; font-size: %2px;"))
            .arg(radius_)
            .arg(qMax(14, height() / 3)));
}

QString ShopPicture::resolve(const QString& url)
{
    if (url.isEmpty() || url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
        return url;
    QString base = Config::instance().string(QStringLiteral("shop.apiBaseUrl"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + (url.startsWith(QLatin1Char('/')) ? url : QLatin1Char('/') + url);
}

void ShopPicture::showFailure()
{
    if (failureText_.isEmpty())
        return;
    setText(failureText_);
    setStyleSheet(palette::sheet(QStringLiteral("background: @grey20; color: @grey73; font-size: 14px;")));
}

void ShopPicture::setUrl(const QString& url)
{
    if (reply_)
        reply_->abort();
    url_ = url;
    showPlaceholder();
    const QUrl address(resolve(url));
    if (url.isEmpty() || !address.isValid()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return;
    if (!http_)
        http_ = new net::AccessManager(this);
    net::Request request(address);
    request.setTransferTimeout(30000);
    reply_ = http_->get(request);
    net::Reply* reply = reply_;
    connect(reply, &net::Reply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != reply_)
            return;
        QImage image;
        if (reply->error() != net::Reply::NoError || !image.loadFromData(reply->readAll())) {
            showFailure();
            return;
        }
        QPixmap shown(size() * devicePixelRatioF());
        shown.setDevicePixelRatio(devicePixelRatioF());
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius_, radius_);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(rect()),
            image.scaled(size() * devicePixelRatioF(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        painter.end();
        setText({});
        setStyleSheet(QString());
        setPixmap(shown);
        hasPicture_ = true;
    });
}

} // namespace shop

#include "WrapperImage.h"

#include "LoadingWidget.h"
#include "PImage.h"
#include "companions/Avatar.h"
#include "kit/Palette.h"

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

WrapperImage::WrapperImage(const QString& address, std::optional<int> width, std::optional<int> height,
    Qt::AspectRatioMode fit, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , address_(address)
    , fit_(fit)
    , alignment_(alignment)
{
    const int w = width.value_or(30);
    const int h = height.value_or(width ? w : 30);
    setFixedSize(w, h);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (address.trimmed().isEmpty()) {
        showError();
        return;
    }
    const QString scheme = QUrl(address).scheme().toLower();
    // A picture carried in its address is shown from those bytes, with no request.
    if (scheme == QLatin1String("data")) {
        const QImage image = dataImage(address);
        if (image.isNull())
            showError();
        else
            showPicture(QPixmap::fromImage(image));
        return;
    }
    // Addresses that are not web addresses name pictures of the wallet's assets.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        const QPixmap local(kit::SvgImage::assetFile(address, QString::fromLatin1(PImage::kPackage)));
        if (local.isNull())
            showError();
        else
            showPicture(local);
        return;
    }
    companions::AvatarCache& cache = companions::AvatarCache::of(this);
    const QPixmap ready = cache.picture(address, QString());
    if (!ready.isNull()) {
        showPicture(ready);
        return;
    }
    if (cache.isBlocked(address)) {
        showError();
        return;
    }
    content_ = new ProgressRing(std::max(8, std::min(20, w * 2 / 3)), this);
    layout->addWidget(content_, 0, Qt::AlignCenter);
    QPointer<WrapperImage> self(this);
    connect(&cache, &companions::AvatarCache::pictureReady, this, [this, &cache](const QString& key) {
        if (key == address_ && shown_ == Shown::Loading)
            showPicture(cache.picture(address_, QString()));
    });
    connect(&cache, &companions::AvatarCache::pictureFailed, this, [this](const QString& key) {
        if (key == address_ && shown_ == Shown::Loading)
            showError();
    });
}

QImage WrapperImage::dataImage(const QString& address)
{
    // "data:image/<kind>;base64,<bytes>": a picture of any kind the image
    // readers know; anything else is no picture.
    static const QString prefix = QStringLiteral("data:image/");
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (!address.startsWith(prefix, Qt::CaseInsensitive) || comma < 0
        || !address.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(
        address.mid(comma + 1).trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QImage::fromData(*decoded) : QImage();
}

void WrapperImage::showPicture(const QPixmap& picture)
{
    delete content_;
    content_ = nullptr;
    picture_ = picture;
    shown_ = picture.isNull() ? Shown::Error : Shown::Picture;
    if (shown_ == Shown::Error)
        showError();
    update();
}

void WrapperImage::showError()
{
    delete content_;
    shown_ = Shown::Error;
    auto* box = new kit::DecoratedBox(this);
    box->setObjectName(QStringLiteral("wrapperImage.error"));
    box->setDecoration(kit::BoxDecoration { palette::grey95, std::nullopt, 0, 19 });
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(0, 0, 0, 0);
    auto* placeholder = new PImage(
        QStringLiteral("assets/img/placeholder.png"), 17, std::nullopt, std::nullopt, Qt::KeepAspectRatio, box);
    auto* faded = new QGraphicsOpacityEffect(placeholder);
    faded->setOpacity(0.5);
    placeholder->setGraphicsEffect(faded);
    inner->addWidget(placeholder, 0, Qt::AlignCenter);
    layout()->addWidget(box);
    content_ = box;
}

void WrapperImage::paintEvent(QPaintEvent*)
{
    if (shown_ != Shown::Picture || picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize scaled = picture_.size().scaled(size(), fit_);
    QRect target(QPoint(0, 0), scaled);
    const int dx = width() - scaled.width(), dy = height() - scaled.height();
    target.moveLeft(alignment_ & Qt::AlignLeft ? 0 : alignment_ & Qt::AlignRight ? dx : dx / 2);
    target.moveTop(alignment_ & Qt::AlignTop ? 0 : alignment_ & Qt::AlignBottom ? dy : dy / 2);
    painter.setClipRect(rect());
    painter.drawPixmap(target, picture_);
}

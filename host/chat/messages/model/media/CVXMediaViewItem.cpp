#include "chat/messages/model/media/CVXMediaViewItem.h"

#include "chat/messages/model/media/CVXMessagesMediaPlaceholderView.h"
#include "chat/messages/model/media/CVXMessagesMediaViewBubbleImageMasker.h"

#include <QGuiApplication>
#include <QHash>

CVXMediaViewItem::CVXMediaViewItem(bool maskAsOutgoing)
    : outgoing_(maskAsOutgoing)
{
}

void CVXMediaViewItem::setAppliesMediaViewMaskAsOutgoing(bool outgoing)
{
    outgoing_ = outgoing;
    cachedMediaView_ = QImage();
    cachedPlaceholderView_ = QImage();
}

void CVXMediaViewItem::clearCachedMediaViews()
{
    cachedMediaView_ = QImage();
    cachedPlaceholderView_ = QImage();
}

QImage CVXMediaViewItem::mediaView() const
{
    if (!hasMediaContent())
        return {};
    if (cachedMediaView_.isNull())
        cachedMediaView_ = drawMediaView();
    return cachedMediaView_;
}

QImage CVXMediaViewItem::mediaPlaceholderView() const
{
    if (cachedPlaceholderView_.isNull()) {
        QImage view = CVXMessagesMediaPlaceholderView::background(mediaViewDisplaySize());
        CVXMessagesMediaViewBubbleImageMasker::applyBubbleImageMaskToMediaView(view, outgoing_);
        cachedPlaceholderView_ = view;
    }
    return CVXMessagesMediaPlaceholderView::withActivityIndicator(
        cachedPlaceholderView_, CVXMessagesMediaPlaceholderView::currentActivityStep());
}

void CVXMediaViewItem::encodeWithCoder(QVariantMap& coder) const
{
    coder.insert(kOutgoingKey, outgoing_);
}

void CVXMediaViewItem::initWithCoder(const QVariantMap& coder)
{
    const QVariant outgoing = coder.value(kOutgoingKey);
    if (outgoing.typeId() == QMetaType::Bool)
        setAppliesMediaViewMaskAsOutgoing(outgoing.toBool());
}

size_t CVXMediaViewItem::hash() const
{
    return qHash(outgoing_);
}

bool CVXMediaViewItem::isEqual(const CVXMediaViewItem& other) const
{
    // Subclasses first ask that the other is of their class (or derives
    // from it).
    return &other == this || other.outgoing_ == outgoing_;
}

QString CVXMediaViewItem::description() const
{
    return QStringLiteral("<%1: appliesMediaViewMaskAsOutgoing=%2>")
        .arg(QLatin1String(className()), QString::number(outgoing_ ? 1 : 0));
}

QImage CVXMediaViewItem::canvas(const QSizeF& size)
{
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

#include "screens/SWBadgeView.h"

#include "ui/HostPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

int BadgeGeometry::integerValue(const QString& text)
{
    int value = 0;
    for (QChar c : text.trimmed()) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        if (value > 1'000'000)
            break;
    }
    return value;
}

QSizeF BadgeGeometry::badgeSize(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    QSizeF size = QFontMetricsF(font).size(0, text);
    if (size.width() < size.height())
        size.setWidth(size.height());
    return size;
}

QSizeF BadgeGeometry::frameSize(
    const QString& text, const QFont& font, qreal leftPadding, qreal topPadding, qreal ringWidth)
{
    const QSizeF text_ = badgeSize(text, font);
    return { text_.width() + 2 * leftPadding + 2 * ringWidth, text_.height() + 2 * topPadding + 2 * ringWidth };
}

SWBadgeView::SWBadgeView(QWidget* parent)
    : QWidget(parent)
{
    justInit();
}

SWBadgeView* SWBadgeView::viewWithBadgeTip(const QString& text, QWidget* parent)
{
    auto* badge = new SWBadgeView(parent);
    badge->setBadgeValue(text.isNull() ? QStringLiteral("") : text);
    return badge;
}

void SWBadgeView::justInit()
{
    setAttribute(Qt::WA_TranslucentBackground);
    background_ = hostpalette::badgeRed;
    textColor_ = hostpalette::white;
    font_ = QFont();
    font_.setPixelSize(12);
    ringWidth_ = 0;
}

void SWBadgeView::setBadgeValue(const QString& value)
{
    badgeValue_ = value;
    leftPadding_ = BadgeGeometry::leftPadding(value);
    topPadding_ = 2;
    const QSizeF size = BadgeGeometry::frameSize(value, font_, leftPadding_, topPadding_, ringWidth_);
    resize(qCeil(size.width()), qCeil(size.height()));
    update();
}

namespace {
QPainterPath badgeShape(const QRectF& rect, bool capsule)
{
    QPainterPath path;
    if (capsule)
        path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
    else
        path.addEllipse(rect);
    return path;
}
} // namespace

void SWBadgeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = rect();
    if (badgeValue_.isEmpty()) {
        painter.fillPath(badgeShape(outer, false), QColor(hostpalette::red50));
        return;
    }
    const bool capsule = BadgeGeometry::isCapsule(badgeValue_);
    const QRectF inner = outer.adjusted(ringWidth_, ringWidth_, -ringWidth_, -ringWidth_);
    if (background_.isValid()) {
        if (ringWidth_ > 0)
            painter.fillPath(badgeShape(outer, capsule), hostpalette::white);
        painter.fillPath(badgeShape(inner, capsule), background_);
    }
    painter.setFont(font_);
    painter.setPen(textColor_);
    const QRectF textRect(ringWidth_ + leftPadding_, ringWidth_ + topPadding_,
        outer.width() - 2 * (ringWidth_ + leftPadding_), outer.height() - 2 * (ringWidth_ + topPadding_));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, badgeValue_);
}

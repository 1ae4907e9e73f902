#include "Brand.h"

#include "kit/ThemeColorData.h"

#include <QDate>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRadialGradient>

namespace shell {
namespace {
namespace Dark = palette::launch;
}

QVariantAnimation* Brand::fadeIn(QWidget* widget, int ms, const QEasingCurve& curve)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(curve);
    return animation;
}

QPixmap Brand::logo(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, size, size);
    fill.setColorAt(0, Dark::brandBlue);
    fill.setColorAt(1, Dark::brandNavy);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, size, size), size * 0.22, size * 0.22);
    painter.fillPath(tile, fill);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(size * 0.55));
    painter.setFont(font);
    painter.setPen(Dark::text);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("T"));
    return pixmap;
}

void Brand::paintBackground(QPainter& painter, const QRect& rect, const QColor& glow)
{
    painter.fillRect(rect, Dark::brandPage);
    QRadialGradient radial(rect.center().x(), rect.height() * 0.35, rect.width() * 0.9);
    QColor inner = glow;
    inner.setAlpha(70);
    radial.setColorAt(0, inner);
    radial.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, radial);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Dark::brandCircle);
    painter.drawEllipse(QPoint(rect.width() - 40, 120), 140, 140);
    painter.drawEllipse(QPoint(30, rect.height() - 160), 110, 110);
}

QString Brand::legalNotice()
{
    return QStringLiteral("© %1 Tolvana. All rights reserved.").arg(QDate::currentDate().year());
}

ScaledLogo::ScaledLogo(int size, QWidget* parent)
    : QWidget(parent)
    , size_(size)
{
    setFixedSize(size + 40, size + 40); // room for the elastic overshoot
}

void ScaledLogo::setScale(double scale)
{
    scale_ = scale;
    update();
}

void ScaledLogo::paintEvent(QPaintEvent*)
{
    // The splash grows the logo from nothing: the window's first frame shows
    // none of it, and its pixmap (with a font of its own) waits until a frame
    // does.
    if (scale_ <= 0)
        return;
    if (logo_.isNull())
        logo_ = Brand::logo(size_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    painter.drawPixmap(QPointF(-logo_.width() / 2.0, -logo_.height() / 2.0), logo_);
}

BrandBackground::BrandBackground(QWidget* parent)
    : QWidget(parent)
    , glow_(Dark::brandBlue)
{
}

void BrandBackground::setGlow(const QColor& glow)
{
    glow_ = glow;
    update();
}

void BrandBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Brand::paintBackground(painter, rect(), glow_);
}

} // namespace shell

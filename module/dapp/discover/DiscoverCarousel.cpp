#include "DiscoverCarousel.h"

#include "kit/Palette.h"
#include "wallet/widgets/WrapperImage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace discover {

DiscoverCarousel::DiscoverCarousel(
    const QStringList& pictures, double aspect, int margin, std::function<void(int)> onTap, QWidget* parent)
    : QWidget(parent)
    , pictures_(pictures)
    , aspect_(aspect)
    , margin_(margin)
    , onTap_(std::move(onTap))
    , pages_(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->addWidget(pages_);
    for (const QString& picture : pictures_) {
        auto* image = new WrapperImage(picture, std::nullopt, std::nullopt, Qt::KeepAspectRatioByExpanding);
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
        pages_->addWidget(image);
    }
    // The screen's width sets the height, as the wallet records it once.
    setFixedHeight(heightForWidth(390));
    timer_.setInterval(kTurnMs);
    connect(&timer_, &QTimer::timeout, this, [this] { showPage(current() + 1); });
    if (pictures_.size() > 1)
        timer_.start();
}

int DiscoverCarousel::current() const
{
    return pages_->currentIndex();
}

void DiscoverCarousel::showPage(int index)
{
    if (pictures_.isEmpty())
        return;
    pages_->setCurrentIndex(((index % count()) + count()) % count());
    update();
}

int DiscoverCarousel::heightForWidth(int width) const
{
    return int((width - 2 * margin_) / aspect_);
}

QSize DiscoverCarousel::sizeHint() const
{
    return { 390, heightForWidth(390) };
}

void DiscoverCarousel::paintEvent(QPaintEvent*)
{
    // The pictures sit on a rounded card (seen while one loads or fails).
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::lightGrey);
    painter.drawRoundedRect(QRectF(rect()).adjusted(margin_, 0, -margin_, 0), 12, 12);
    if (count() < 2)
        return;
    // The page bars, 8 above the bottom, the current one dark.
    const int bar = 10;
    const int space = 2;
    const int total = count() * (bar + space);
    int x = (width() - total) / 2;
    for (int i = 0; i < count(); ++i, x += bar + space) {
        QColor c = i == current() ? palette::text : palette::white;
        if (i != current())
            c.setAlphaF(0.6);
        painter.fillRect(QRect(x, height() - 8 - 2, bar, 2), c);
    }
}

void DiscoverCarousel::mousePressEvent(QMouseEvent* event)
{
    pressAt_ = event->position().toPoint();
}

void DiscoverCarousel::mouseReleaseEvent(QMouseEvent* event)
{
    const int dx = event->position().toPoint().x() - pressAt_.x();
    if (count() > 1 && qAbs(dx) > 30) {
        showPage(current() + (dx < 0 ? 1 : -1));
        timer_.start();
        return;
    }
    if (onTap_ && count() > 0)
        onTap_(current());
}

} // namespace discover

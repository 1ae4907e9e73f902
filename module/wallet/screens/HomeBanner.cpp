#include "HomeBanner.h"

#include "HomePageLogic.h"
#include "kit/Palette.h"
#include "wallet/widgets/CustomStockDotSwiperPaginationBuilder.h"
#include "wallet/widgets/WrapperImage.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>

HomeBanner::HomeBanner(std::function<void(int index)> onTap, QWidget* parent)
    : QWidget(parent)
    , onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("walletHome.banner"));
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    timer_ = new QTimer(this);
    timer_->setInterval(kTurnMs);
    connect(timer_, &QTimer::timeout, this, [this] { showPage(current_ + 1); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
}

void HomeBanner::setBanners(const QList<BannerBean>& banners)
{
    if (banners == banners_)
        return;
    banners_ = banners;
    while (QLayoutItem* item = pages_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < banners_.size(); ++i) {
        auto* page = new WrapperImage(HomePageLogic::bannerImage(banners_[i]), std::nullopt, std::nullopt,
            Qt::KeepAspectRatioByExpanding, Qt::AlignCenter, this);
        page->setObjectName(QStringLiteral("walletHome.banner%1").arg(i));
        page->setAttribute(Qt::WA_TransparentForMouseEvents);
        pages_->addWidget(page);
    }
    current_ = 0;
    timer_->stop();
    setVisible(!banners_.isEmpty());
    if (banners_.size() > 1)
        timer_->start();
    showPage(0);
}

bool HomeBanner::turning() const
{
    return timer_->isActive();
}

void HomeBanner::showPage(int index)
{
    if (banners_.isEmpty())
        return;
    const int n = int(banners_.size());
    current_ = ((index % n) + n) % n;
    pages_->setCurrentIndex(current_);
    delete markers_;
    markers_ = nullptr;
    if (n > 1) {
        markers_
            = CustomStockDotSwiperPaginationBuilder(palette::grey13Alpha30, palette::text).build(n, current_, this);
        placeMarkers();
        markers_->show();
        markers_->raise();
    }
}

int HomeBanner::heightForWidth(int width) const
{
    return int(width / kAspect);
}

void HomeBanner::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Corners of 12 on every page.
    QPainterPath round;
    round.addRoundedRect(QRectF(rect()), 12, 12);
    setMask(QRegion(round.toFillPolygon().toPolygon()));
    placeMarkers();
}

void HomeBanner::placeMarkers()
{
    if (!markers_)
        return;
    markers_->adjustSize();
    markers_->move((width() - markers_->width()) / 2, height() - 8 - markers_->height());
}

void HomeBanner::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = event->position().toPoint();
}

void HomeBanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressedAt_)
        return;
    const int dx = event->position().toPoint().x() - pressedAt_->x();
    pressedAt_.reset();
    if (std::abs(dx) > 20) {
        // A swipe turns the page when there is more than one; the area takes it either way.
        if (banners_.size() > 1) {
            showPage(current_ + (dx < 0 ? 1 : -1));
            timer_->start();
        }
        return;
    }
    if (onTap_ && rect().contains(event->position().toPoint()))
        onTap_(current_);
}

#include "ProductGallery.h"

#include "DetailPicture.h"
#include "kit/Palette.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

namespace shop {
namespace {

// A drag farther than this turns the page.
constexpr int kTurnDistance = 40;

} // namespace

ProductGallery::ProductGallery(net::AccessManager* http, const QStringList& urls, int shadeHeight, QWidget* parent)
    : QWidget(parent)
    , count_(int(urls.size()))
    , shadeHeight_(shadeHeight)
{
    setObjectName(QStringLiteral("productDetail.gallery"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    pages_ = new QStackedWidget(this);
    pages_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (urls.isEmpty()) {
        auto* blank = new QLabel(QStringLiteral("🖼"), pages_);
        blank->setAlignment(Qt::AlignCenter);
        blank->setStyleSheet(palette::sheet(QStringLiteral("background: @grey93; color: @grey73; font-size: 48px;")));
        pages_->addWidget(blank);
    }
    for (const QString& url : urls)
        pages_->addWidget(new DetailPicture(http, url, DetailPicture::Fit::cover, pages_));
    if (!urls.isEmpty()) {
        shade_ = new QWidget(this);
        shade_->setAttribute(Qt::WA_TransparentForMouseEvents);
        shade_->setAttribute(Qt::WA_StyledBackground);
        shade_->setStyleSheet(palette::sheet(QStringLiteral(
            "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @blackAlpha35, stop:1 @transparent);")));
    }
    badge_ = new QLabel(this);
    badge_->setObjectName(QStringLiteral("productDetail.galleryBadge"));
    badge_->setStyleSheet(palette::sheet(QStringLiteral(
        "background: @blackAlpha43; color: @white; border-radius: 10px; padding: 2px 8px; font-size: 12px;")));
    badge_->setVisible(count_ > 1);
    showPage(0);
}

void ProductGallery::showPage(int index)
{
    if (index < 0 || index >= qMax(1, count_))
        return;
    index_ = index;
    pages_->setCurrentIndex(index);
    badge_->setText(QStringLiteral("%1/%2").arg(index + 1).arg(count_));
    badge_->adjustSize();
    resizeEvent(nullptr);
}

void ProductGallery::mousePressEvent(QMouseEvent* event)
{
    pressX_ = int(event->position().x());
}

void ProductGallery::mouseReleaseEvent(QMouseEvent* event)
{
    const int moved = int(event->position().x()) - pressX_;
    if (count_ > 1 && moved <= -kTurnDistance)
        showPage(index_ + 1);
    else if (count_ > 1 && moved >= kTurnDistance)
        showPage(index_ - 1);
}

void ProductGallery::resizeEvent(QResizeEvent*)
{
    pages_->setGeometry(rect());
    if (shade_)
        shade_->setGeometry(0, 0, width(), shadeHeight_);
    badge_->move(width() - badge_->width() - 12, height() - badge_->height() - 12);
    badge_->raise();
}

} // namespace shop

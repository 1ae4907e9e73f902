#include "MallCardDelegate.h"

#include "MallProductModel.h"

#include <QPainter>
#include <QPainterPath>

namespace shop {
namespace {

constexpr int kTextBlock = 92; // name (two lines), price line, sold line and paddings

} // namespace

QSize MallCardDelegate::cardSize(int gridWidth)
{
    const int width = qMax(80, gridWidth / 2 - kGap);
    return { width, width + kTextBlock };
}

QSize MallCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return size_;
}

void MallCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto card = index.data(MallProductModel::CardRole).value<MallCatalog::Card>();
    const QRect r(option.rect.topLeft(), size_);
    const int side = r.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(r, 8, 8);
    painter->fillPath(outline, Qt::white);
    painter->setClipPath(outline);

    // The picture, cropped to cover its square.
    const QRect square(r.left(), r.top(), side, side);
    const int state = index.data(MallProductModel::PictureStateRole).toInt();
    const QPixmap picture = index.data(MallProductModel::PictureRole).value<QPixmap>();
    if (state == MallProductModel::Loaded && !picture.isNull()) {
        const QPixmap scaled = picture.scaled(square.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawPixmap(square, scaled, QRect((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
    } else {
        painter->fillRect(square, QColor(0xEE, 0xEE, 0xEE));
        painter->setPen(QColor(0xBB, 0xBB, 0xBB));
        QFont symbol = option.font;
        symbol.setPixelSize(state == MallProductModel::Loading ? 14 : 32);
        painter->setFont(symbol);
        painter->drawText(square, Qt::AlignCenter, state == MallProductModel::Loading ? QStringLiteral("…") : QStringLiteral("🖼"));
    }

    const QRect text(r.left() + 8, square.bottom() + 8, side - 16, r.bottom() - square.bottom() - 12);
    QFont nameFont = option.font;
    nameFont.setPixelSize(13);
    painter->setFont(nameFont);
    painter->setPen(QColor(0x22, 0x22, 0x22));
    const QFontMetrics nameMetrics(nameFont);
    const QRect nameRect(text.left(), text.top(), text.width(), nameMetrics.lineSpacing() * 2);
    const QString& name = card.name;
    // Two lines at most, the second cut with an ellipsis.
    int fit = 0;
    while (fit < name.size() && nameMetrics.horizontalAdvance(name.left(fit + 1)) <= text.width())
        ++fit;
    const QString line1 = name.left(fit);
    const QString line2 = nameMetrics.elidedText(name.mid(fit), Qt::ElideRight, text.width());
    painter->drawText(nameRect.left(), nameRect.top() + nameMetrics.ascent(), line1);
    if (!line2.isEmpty())
        painter->drawText(nameRect.left(), nameRect.top() + nameMetrics.lineSpacing() + nameMetrics.ascent(), line2);

    QFont priceFont = option.font;
    priceFont.setPixelSize(16);
    priceFont.setBold(true);
    const QFontMetrics priceMetrics(priceFont);
    const int priceBase = nameRect.bottom() + 6 + priceMetrics.ascent();
    painter->setFont(priceFont);
    painter->setPen(QColor(0xE7, 0x61, 0x5B));
    painter->drawText(text.left(), priceBase, card.price);
    if (!card.listPrice.isEmpty()) {
        QFont struck = option.font;
        struck.setPixelSize(11);
        struck.setStrikeOut(true);
        painter->setFont(struck);
        painter->setPen(QColor(0x99, 0x99, 0x99));
        painter->drawText(text.left() + priceMetrics.horizontalAdvance(card.price) + 6, priceBase, card.listPrice);
    }
    if (!card.sold.isEmpty()) {
        QFont small = option.font;
        small.setPixelSize(11);
        painter->setFont(small);
        painter->setPen(QColor(0x99, 0x99, 0x99));
        painter->drawText(text.left(), priceBase + QFontMetrics(small).lineSpacing() + 4, card.sold);
    }
    painter->restore();
}

} // namespace shop

#include "MallCardDelegate.h"

#include "MallProductModel.h"
#include "kit/Palette.h"

#include <QPainter>
#include <QPainterPath>

namespace shop {
namespace {

constexpr int kPad = 8;

QFont sized(const QFont& base, int pixels, bool bold = false)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The name broken into at most two lines, the second cut with an ellipsis.
QStringList nameLines(const QString& name, const QFontMetrics& metrics, int width)
{
    int fit = 0;
    while (fit < name.size() && metrics.horizontalAdvance(name.left(fit + 1)) <= width)
        ++fit;
    QStringList lines { name.left(fit) };
    const QString rest = metrics.elidedText(name.mid(fit), Qt::ElideRight, width);
    if (!rest.isEmpty())
        lines << rest;
    return lines;
}

} // namespace

QSize MallCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto card = index.data(MallProductModel::CardRole).value<MallCatalog::Card>();
    const int side = option.rect.width();
    const QFontMetrics name(sized(option.font, 13));
    const int lines = int(nameLines(card.name, name, side - 2 * kPad).size());
    int height = side + kPad + lines * name.lineSpacing() + 6 + QFontMetrics(sized(option.font, 16, true)).height();
    if (!card.sold.isEmpty())
        height += 4 + QFontMetrics(sized(option.font, 11)).lineSpacing();
    return { side, height + 10 };
}

void MallCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto card = index.data(MallProductModel::CardRole).value<MallCatalog::Card>();
    const QRect r = option.rect;
    const int side = r.width();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(r, 8, 8);
    painter->fillPath(outline, palette::white);
    painter->setClipPath(outline);

    // The picture, cropped to cover its square.
    const QRect square(r.left(), r.top(), side, side);
    const int state = index.data(MallProductModel::PictureStateRole).toInt();
    const QPixmap picture = index.data(MallProductModel::PictureRole).value<QPixmap>();
    if (state == MallProductModel::Loaded && !picture.isNull()) {
        const QPixmap scaled = picture.scaled(square.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawPixmap(
            square, scaled, QRect((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side));
    } else {
        painter->fillRect(square, palette::grey93);
        painter->setPen(palette::grey73);
        QFont symbol = option.font;
        symbol.setPixelSize(state == MallProductModel::Loading ? 14 : 32);
        painter->setFont(symbol);
        painter->drawText(
            square, Qt::AlignCenter, state == MallProductModel::Loading ? QStringLiteral("…") : QStringLiteral("🖼"));
    }

    const QRect text(r.left() + kPad, square.bottom() + 1 + kPad, side - 2 * kPad, r.bottom() - square.bottom() - 12);
    const QFont nameFont = sized(option.font, 13);
    painter->setFont(nameFont);
    painter->setPen(palette::shop::text);
    const QFontMetrics nameMetrics(nameFont);
    const QStringList lines = nameLines(card.name, nameMetrics, text.width());
    for (int i = 0; i < lines.size(); ++i)
        painter->drawText(text.left(), text.top() + i * nameMetrics.lineSpacing() + nameMetrics.ascent(), lines[i]);

    const QFont priceFont = sized(option.font, 16, true);
    const QFontMetrics priceMetrics(priceFont);
    const int priceBase = text.top() + int(lines.size()) * nameMetrics.lineSpacing() + 6 + priceMetrics.ascent();
    painter->setFont(priceFont);
    painter->setPen(palette::shop::red);
    painter->drawText(text.left(), priceBase, card.price);
    if (!card.listPrice.isEmpty()) {
        QFont struck = sized(option.font, 11);
        struck.setStrikeOut(true);
        painter->setFont(struck);
        painter->setPen(palette::shop::grey);
        painter->drawText(text.left() + priceMetrics.horizontalAdvance(card.price) + 6, priceBase, card.listPrice);
    }
    if (!card.sold.isEmpty()) {
        const QFont small = sized(option.font, 11);
        painter->setFont(small);
        painter->setPen(palette::shop::grey);
        painter->drawText(text.left(), priceBase + QFontMetrics(small).lineSpacing() + 4, card.sold);
    }
    painter->restore();
}

} // namespace shop

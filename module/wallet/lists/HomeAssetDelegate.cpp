#include "HomeAssetDelegate.h"

#include "HomeAssetModel.h"
#include "ListParts.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QPainter>

HomeAssetDelegate::HomeAssetDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , pictureOf_(std::move(pictureOf))
{
}

QString HomeAssetDelegate::priceLine(const QString& mark, const QString& price)
{
    return mark + QLatin1Char(' ') + price;
}

QString HomeAssetDelegate::valueLine(const QString& mark, const QString& value)
{
    return QStringLiteral("≈ ") + mark + QLatin1Char(' ') + value;
}

QSize HomeAssetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

QString HomeAssetDelegate::underAmount(const QModelIndex& index) const
{
    const QString unread = index.data(HomeAssetModel::UnreadRole).toString();
    return unread.isEmpty() ? valueLine(mark_, index.data(HomeAssetModel::ValuationRole).toString()) : unread;
}

QString HomeAssetDelegate::rowText(const QModelIndex& index) const
{
    return index.data(HomeAssetModel::SymbolRole).toString() + QLatin1Char('\n')
        + priceLine(mark_, index.data(HomeAssetModel::PriceRole).toString()) + QLatin1Char('\n')
        + index.data(HomeAssetModel::AmountRole).toString() + QLatin1Char('\n') + underAmount(index);
}

void HomeAssetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(15, 0, -15, 0);
    const QString symbol = index.data(HomeAssetModel::SymbolRole).toString();
    const auto picture
        = [this](const QString& address) { return pictureOf_ && !address.isEmpty() ? pictureOf_(address) : QPixmap(); };

    // The logo, 25 across, with the chain's badge at its lower right.
    const QRect logo(row.left(), row.top() + 4, 25, 25);
    listparts::paintRound(*painter, logo, picture(index.data(HomeAssetModel::LogoRole).toString()), symbol);
    if (index.data(HomeAssetModel::MultiChainRole).toBool()) {
        const QRectF square(logo.right() - 6, logo.bottom() - 6, 11, 11);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette::white);
        painter->drawRoundedRect(square, 0.5, 0.5);
        const QList<QColor> gradient = theme.gradient(23);
        QLinearGradient fill(square.topLeft(), square.bottomRight());
        fill.setColorAt(0, gradient.value(0, theme.accent()));
        fill.setColorAt(1, gradient.value(1, theme.accent()));
        painter->setBrush(fill);
        painter->drawEllipse(square.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        const QRect badge(logo.right() - 6, logo.bottom() - 6, 11, 11);
        listparts::paintRound(
            *painter, badge, picture(index.data(HomeAssetModel::ChainIconRole).toString()), QString());
    }

    // The symbol and its tag over the price line, at most 150 wide.
    const int left = logo.right() + 10;
    QColor grey = theme.mainText();
    grey.setAlphaF(0.5);
    painter->setFont(listparts::font(option.font, 13, 500));
    painter->setPen(theme.mainText());
    const QFontMetrics symbolMetrics(painter->font());
    const QString shownSymbol = symbolMetrics.elidedText(symbol, Qt::ElideRight, 150);
    const QRect top(left, row.top() + 2, 150, 18);
    painter->drawText(top, Qt::AlignLeft | Qt::AlignVCenter, shownSymbol);
    const QString tag = index.data(HomeAssetModel::TagRole).toString();
    if (!tag.isEmpty()) {
        painter->setFont(listparts::font(option.font, 8));
        const int tagLeft = left + symbolMetrics.horizontalAdvance(shownSymbol) + 4;
        const QRect tagRect(tagLeft, row.top() + 5, QFontMetrics(painter->font()).horizontalAdvance(tag) + 6, 12);
        painter->setPen(QPen(grey, 0.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(tagRect, 2, 2);
        painter->drawText(tagRect, Qt::AlignCenter, tag);
    }
    painter->setFont(listparts::font(option.font, 11));
    painter->setPen(grey);
    painter->drawText(QRect(left, row.top() + 20, 150, 14), Qt::AlignLeft | Qt::AlignVCenter,
        priceLine(mark_, index.data(HomeAssetModel::PriceRole).toString()));

    // The amount over the value line, right-aligned.
    const QRect right(left + 154, row.top() + 2, row.right() - left - 154, 18);
    painter->setFont(listparts::font(option.font, 11, 500));
    painter->setPen(theme.mainText());
    painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter,
        QFontMetrics(painter->font())
            .elidedText(index.data(HomeAssetModel::AmountRole).toString(), Qt::ElideRight, right.width()));
    // An amount the chain did not answer for is the last one read: said in red under it.
    painter->setFont(listparts::font(option.font, 9));
    painter->setPen(index.data(HomeAssetModel::UnreadRole).toString().isEmpty() ? grey : theme.red());
    painter->drawText(right.translated(0, 18), Qt::AlignRight | Qt::AlignVCenter, underAmount(index));
    painter->restore();
}

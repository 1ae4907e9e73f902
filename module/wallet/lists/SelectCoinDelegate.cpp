#include "SelectCoinDelegate.h"

#include "ListParts.h"
#include "SelectCoinModel.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"
#include "wallet/core/AddressFormatter.h"

#include <QPainter>

SelectCoinDelegate::SelectCoinDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , pictureOf_(std::move(pictureOf))
{
}

void SelectCoinDelegate::setTexts(const QString& multiChain, const QString& currencyMark)
{
    multiChain_ = multiChain;
    currencyMark_ = currencyMark;
}

QString SelectCoinDelegate::subtitle(const QString& address, bool multiChain, const QString& multiChainText)
{
    if (multiChain || address.isEmpty())
        return multiChainText;
    // Too short to mask: shown whole.
    return address.size() <= 12 ? address : AddressFormatter(address).mask(6);
}

QSize SelectCoinDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

void SelectCoinDelegate::paintRound(
    QPainter* painter, const QRect& rect, const QString& address, const QString& name) const
{
    listparts::paintRound(*painter, rect, pictureOf_ && !address.isEmpty() ? pictureOf_(address) : QPixmap(), name);
}

void SelectCoinDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const QString name = index.data(SelectCoinModel::NameRole).toString();
    const bool multi = index.data(SelectCoinModel::MultiChainRole).toBool();

    // The logo with the chain badge at its lower right on a white disc.
    const QRect logo(row.left(), row.top() + 20, 37, 37);
    paintRound(painter, logo, index.data(SelectCoinModel::LogoRole).toString(), name);
    const QRectF disc(logo.right() - 9, logo.bottom() - 9, 15, 15);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette::white);
    painter->drawEllipse(disc);
    const QRect badge = disc.adjusted(1.25, 1.25, -1.25, -1.25).toRect();
    if (multi) {
        const QList<QColor> gradient = theme.gradient(23);
        painter->setBrush(gradient.value(0, theme.accent()));
        painter->drawEllipse(badge);
    } else {
        paintRound(painter, badge, index.data(SelectCoinModel::ChainIconRole).toString(), name);
    }

    // Name over the address or "多链"; amount over the price.
    const int left = logo.right() + 12;
    const int right = row.right();
    const QRect top(left, row.top() + 18, right - left, 22);
    const QRect bottom(left, row.top() + 42, right - left, 16);
    QColor grey = theme.mainText();
    grey.setAlphaF(0.5);
    painter->setFont(listparts::font(option.font, 15, 500));
    painter->setPen(theme.mainText());
    const QString amount = index.data(SelectCoinModel::AmountRole).toString();
    const int amountWidth = QFontMetrics(painter->font()).horizontalAdvance(amount);
    painter->drawText(top.adjusted(0, 0, -amountWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter->font()).elidedText(name, Qt::ElideRight, top.width() - amountWidth - 8));
    painter->drawText(top, Qt::AlignRight | Qt::AlignVCenter, amount);
    painter->setFont(listparts::font(option.font, 11));
    painter->setPen(grey);
    painter->drawText(bottom, Qt::AlignLeft | Qt::AlignVCenter,
        subtitle(index.data(SelectCoinModel::AddressRole).toString(), multi, multiChain_));
    painter->drawText(bottom, Qt::AlignRight | Qt::AlignVCenter,
        currencyMark_ + QLatin1Char(' ') + index.data(SelectCoinModel::PriceRole).toString());

    QColor divider = theme.mainText();
    divider.setAlphaF(0.15);
    painter->setPen(QPen(divider, 0.5));
    painter->drawLine(QPointF(row.left(), row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));
    painter->restore();
}

#include "TranRowDelegate.h"

#include "ListParts.h"
#include "TranListModel.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QPainter>

QSize TranRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

QString TranRowDelegate::rowText(const QModelIndex& index) const
{
    QString amount = index.data(TranListModel::AmountRole).toString();
    amount.remove(QChar(0x200B));
    return index.data(TranListModel::TitleRole).toString() + QLatin1Char('\n')
        + index.data(TranListModel::PartyRole).toString() + QLatin1Char('\n') + amount.trimmed() + QLatin1Char(' ')
        + index.data(TranListModel::SymbolRole).toString() + QLatin1Char('\n')
        + index.data(TranListModel::TimeRole).toString();
}

void TranRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(option.rect).adjusted(15, 5, -15, -5);
    painter->setPen(QPen(theme.hairline(), 1));
    painter->setBrush(palette::white);
    painter->drawRoundedRect(card, 10, 10);

    const QRect inner = card.toRect().adjusted(15, 12, -15, -12);
    QColor grey = theme.mainText();
    grey.setAlphaF(0.5);
    const int half = inner.width() / 2;

    // Left: title over the other party.
    painter->setFont(listparts::font(option.font, 14, 500));
    painter->setPen(theme.mainText());
    const QRect title(inner.left(), inner.top(), half - 8, 22);
    painter->drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter->font())
            .elidedText(index.data(TranListModel::TitleRole).toString(), Qt::ElideRight, title.width()));
    painter->setFont(listparts::font(option.font, 12));
    painter->setPen(grey);
    const QRect party(inner.left(), inner.top() + 26, half - 8, 18);
    painter->drawText(party, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter->font())
            .elidedText(index.data(TranListModel::PartyRole).toString(), Qt::ElideMiddle, party.width()));

    // Right: amount and symbol over the time.
    painter->setFont(listparts::font(option.font, 14, 500));
    painter->setPen(theme.mainText());
    const QFontMetrics metrics(painter->font());
    const QString symbol = metrics.elidedText(index.data(TranListModel::SymbolRole).toString(), Qt::ElideRight, 60);
    const int symbolWidth = metrics.horizontalAdvance(symbol);
    const QRect right(inner.left() + half, inner.top(), inner.width() - half, 22);
    painter->drawText(right, Qt::AlignRight | Qt::AlignVCenter, symbol);
    QString amount = index.data(TranListModel::AmountRole).toString();
    const QRect amountRect = right.adjusted(0, 0, -symbolWidth - 4, 0);
    painter->drawText(
        amountRect, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(amount, Qt::ElideRight, amountRect.width()));
    painter->setFont(listparts::font(option.font, 12));
    painter->setPen(grey);
    painter->drawText(QRect(inner.left() + half, inner.top() + 26, inner.width() - half, 18),
        Qt::AlignRight | Qt::AlignVCenter, index.data(TranListModel::TimeRole).toString());
    painter->restore();
}

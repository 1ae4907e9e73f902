#include "TokenRowDelegate.h"

#include "ListParts.h"
#include "TokenListModel.h"
#include "kit/Palette.h"
#include "kit/ThemeColorData.h"

#include <QPainter>
#include <QPainterPath>

TokenRowDelegate::TokenRowDelegate(std::function<QPixmap(const QString&)> pictureOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , pictureOf_(std::move(pictureOf))
{
}

QRect TokenRowDelegate::switchRect(const QRect& rowRect)
{
    // The 16-point switch with a finger's room around it.
    return QRect(rowRect.right() - 15 - 36, rowRect.center().y() - 18, 36, 36);
}

QSize TokenRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width(), kRowHeight);
}

QString TokenRowDelegate::rowText(const QModelIndex& index) const
{
    return index.data(TokenListModel::NameRole).toString() + QLatin1Char(' ')
        + index.data(TokenListModel::ChainNameRole).toString() + QLatin1Char('\n')
        + index.data(TokenListModel::ContractRole).toString();
}

QList<DrawnRows::Part> TokenRowDelegate::rowParts(const QRect& rowRect, const QModelIndex&) const
{
    return { { QStringLiteral("switch"), switchRect(rowRect) } };
}

void TokenRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(15, 0, -15, 0);
    const QString name = index.data(TokenListModel::NameRole).toString();
    const QString logo = index.data(TokenListModel::LogoRole).toString();
    const QRect logoRect(row.left(), row.top() + 18, 32, 32);
    listparts::paintRound(*painter, logoRect, pictureOf_ && !logo.isEmpty() ? pictureOf_(logo) : QPixmap(), name);

    const int left = logoRect.right() + 8;
    const QRect sw = switchRect(option.rect);
    const int width = sw.left() - left - 8;
    painter->setFont(listparts::font(option.font, 16, 500));
    painter->setPen(theme.mainText());
    const QFontMetrics nameMetrics(painter->font());
    const QString shownName = nameMetrics.elidedText(name, Qt::ElideRight, width - 60);
    painter->drawText(QRect(left, row.top() + 14, width, 22), Qt::AlignLeft | Qt::AlignVCenter, shownName);
    const QString chain = index.data(TokenListModel::ChainNameRole).toString();
    QColor grey = theme.mainText();
    grey.setAlphaF(0.5);
    if (!chain.isEmpty()) {
        painter->setFont(listparts::font(option.font, 8));
        const QRect tag(left + nameMetrics.horizontalAdvance(shownName) + 5, row.top() + 19,
            QFontMetrics(painter->font()).horizontalAdvance(chain) + 6, 12);
        painter->setPen(QPen(grey, 0.5));
        painter->drawRoundedRect(tag, 2, 2);
        painter->drawText(tag, Qt::AlignCenter, chain);
    }
    painter->setFont(listparts::font(option.font, 13));
    painter->setPen(grey);
    painter->drawText(QRect(left, row.top() + 38, width, 18), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(painter->font())
            .elidedText(index.data(TokenListModel::ContractRole).toString(), Qt::ElideRight, width));

    // The switch: a filled circle with a tick when shown, a ring otherwise.
    const QRectF knob = QRectF(sw.center().x() - 8, sw.center().y() - 8, 16, 16);
    if (index.data(TokenListModel::ShownRole).toBool()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme.accent());
        painter->drawEllipse(knob);
        painter->setPen(QPen(palette::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(knob.left() + 4, knob.center().y());
        tick.lineTo(knob.center().x() - 1, knob.bottom() - 4.5);
        tick.lineTo(knob.right() - 3.5, knob.top() + 5);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else {
        painter->setPen(QPen(grey, 1.2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(knob);
    }

    painter->setPen(QPen(theme.hairline(), 1));
    painter->drawLine(QPointF(option.rect.left() + 55, option.rect.bottom() + 0.5),
        QPointF(option.rect.right(), option.rect.bottom() + 0.5));
    painter->restore();
}

#include "cards/QrSymbolView.h"

#include "kit/Palette.h"
#include "media/QrCode.h"

#include <QPainter>

namespace cards {

QrMatrix QrMatrix::encode(const QString& text)
{
    QrMatrix matrix;
    if (text.isEmpty())
        return matrix;
    media::QrModules modules = media::makeQrModules(text, media::QrLevel::L);
    matrix.width = modules.width;
    matrix.dark = std::move(modules.dark);
    return matrix;
}

QrSymbolView::QrSymbolView(int side, int margin, Style style, QWidget* parent)
    : QWidget(parent)
    , margin_(margin)
    , style_(style)
    , finder_(palette::black)
{
    setFixedSize(side, side);
}

void QrSymbolView::setText(const QString& text)
{
    text_ = text;
    matrix_ = QrMatrix::encode(text);
    update();
}

void QrSymbolView::setBadge(const QString& glyph, const QColor& fill, int badgeSide)
{
    badgeGlyph_ = glyph;
    badgeFill_ = fill;
    badgeSide_ = badgeSide;
    update();
}

void QrSymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::white);
    if (matrix_.width == 0)
        return;
    const qreal cell = qreal(width() - 2 * margin_) / matrix_.width;
    const auto inFinder = [&](int x, int y) {
        const int last = matrix_.width - 7;
        return (x < 7 && y < 7) || (x >= last && y < 7) || (x < 7 && y >= last);
    };
    painter.setPen(Qt::NoPen);
    if (style_ == Style::Square) {
        painter.setBrush(palette::black);
        for (int y = 0; y < matrix_.width; ++y)
            for (int x = 0; x < matrix_.width; ++x)
                if (matrix_.at(x, y))
                    painter.drawRect(QRectF(margin_ + x * cell, margin_ + y * cell, cell, cell));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(palette::finance::nearBlack);
    for (int y = 0; y < matrix_.width; ++y)
        for (int x = 0; x < matrix_.width; ++x)
            if (matrix_.at(x, y) && !inFinder(x, y))
                painter.drawEllipse(QRectF(margin_ + x * cell, margin_ + y * cell, cell, cell));
    // Each finder pattern: a ring seven modules wide around a three-module dot.
    const QList<QPoint> corners { { 0, 0 }, { matrix_.width - 7, 0 }, { 0, matrix_.width - 7 } };
    for (const QPoint& corner : corners) {
        const QRectF outer(margin_ + corner.x() * cell, margin_ + corner.y() * cell, 7 * cell, 7 * cell);
        painter.setBrush(finder_);
        painter.drawEllipse(outer);
        painter.setBrush(palette::white);
        painter.drawEllipse(outer.adjusted(cell, cell, -cell, -cell));
        painter.setBrush(finder_);
        painter.drawEllipse(outer.adjusted(2 * cell, 2 * cell, -2 * cell, -2 * cell));
    }
    if (badgeSide_ > 0) {
        const QRectF badge((width() - badgeSide_) / 2.0, (height() - badgeSide_) / 2.0, badgeSide_, badgeSide_);
        painter.setBrush(palette::white);
        painter.drawEllipse(badge);
        painter.setBrush(badgeFill_);
        painter.drawEllipse(badge.adjusted(4, 4, -4, -4));
        painter.setPen(palette::white);
        QFont font = painter.font();
        font.setPixelSize(badgeSide_ / 2);
        painter.setFont(font);
        painter.drawText(badge, Qt::AlignCenter, badgeGlyph_);
    }
}

} // namespace cards

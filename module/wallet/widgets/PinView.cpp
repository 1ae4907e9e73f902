#include "PinView.h"

#include "kit/ThemeColorData.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

QString cellStyle(bool filled)
{
    const kit::ThemeColorData& theme = kit::CTheme::defaultTheme();
    const QColor border = filled ? theme.accent() : theme.hairline();
    return QStringLiteral(
        "QLabel { border: 1.5px solid %1; border-radius: 8px; color: %2; font-size: 18px; background: %3; }")
        .arg(border.name(), theme.mainText().name(), theme.white().name());
}

} // namespace

PinView::PinView(int entered, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pinView"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kCells; ++i) {
        auto* cell = new QLabel(this);
        cell->setObjectName(QStringLiteral("pinView.cell") + QString::number(i));
        cell->setTextFormat(Qt::PlainText);
        cell->setAlignment(Qt::AlignCenter);
        cells_ << cell;
        row->addWidget(cell);
    }
    setEntered(entered);
}

int PinView::cellSide(int width)
{
    // Five gaps of a quarter cell between six cells.
    return qMax(1, int(width / (kCells + (kCells - 1) * 0.25)));
}

void PinView::setEntered(int entered)
{
    entered_ = qBound(0, entered, kCells);
    for (int i = 0; i < kCells; ++i) {
        const bool filled = i < entered_;
        cells_[i]->setText(filled ? QStringLiteral("●") : QString());
        cells_[i]->setStyleSheet(cellStyle(filled));
    }
}

void PinView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = cellSide(width());
    for (QLabel* cell : cells_)
        cell->setFixedSize(side, side);
    setFixedHeight(side);
}

#include "LongTextLabel.h"

#include <QEvent>

LongTextLabel::LongTextLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

void LongTextLabel::keepMeasuresFor() const
{
    Measured now { text(), font(), contentsMargins() + QMargins(frameWidth(), frameWidth(), frameWidth(), frameWidth()),
        margin(), indent() };
    if (measured_ == now)
        return;
    measured_ = std::move(now);
    heights_.clear();
    sizeHint_.reset();
    minimumSizeHint_.reset();
}

int LongTextLabel::heightForWidth(int width) const
{
    keepMeasuresFor();
    const auto known = heights_.constFind(width);
    if (known != heights_.constEnd())
        return *known;
    const int height = QLabel::heightForWidth(width);
    heights_.insert(width, height);
    return height;
}

QSize LongTextLabel::sizeHint() const
{
    keepMeasuresFor();
    if (!sizeHint_)
        sizeHint_ = QLabel::sizeHint();
    return *sizeHint_;
}

QSize LongTextLabel::minimumSizeHint() const
{
    keepMeasuresFor();
    if (!minimumSizeHint_)
        minimumSizeHint_ = QLabel::minimumSizeHint();
    return *minimumSizeHint_;
}

void LongTextLabel::changeEvent(QEvent* event)
{
    // The same font again: QLabel would lay the whole text out anew for nothing.
    if (event->type() == QEvent::FontChange) {
        if (laidOutIn_ == font()) {
            QFrame::changeEvent(event);
            return;
        }
        laidOutIn_ = font();
    }
    QLabel::changeEvent(event);
}

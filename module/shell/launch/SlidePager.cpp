#include "SlidePager.h"

#include <QMouseEvent>
#include <QVariantAnimation>
#include <cmath>

namespace shell {

SlidePager::SlidePager(QWidget* parent)
    : QWidget(parent)
{
}

void SlidePager::addPage(QWidget* page)
{
    page->setParent(this);
    pages_.append(page);
    place();
}

void SlidePager::animateTo(int index)
{
    if (pages_.isEmpty())
        return;
    index = qBound(0, index, int(pages_.size()) - 1);
    const bool changed = index != current_;
    current_ = index;
    slideTo(index);
    if (changed)
        emit pageChanged(index);
}

void SlidePager::slideTo(double target)
{
    if (turn_)
        turn_->stop();
    auto* turn = new QVariantAnimation(this);
    turn->setDuration(kTurnMs);
    turn->setEasingCurve(QEasingCurve::OutCubic);
    turn->setStartValue(position_);
    turn->setEndValue(target);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toDouble();
        place();
    });
    turn_ = turn;
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlidePager::place()
{
    const int w = width();
    for (int i = 0; i < pages_.size(); ++i) {
        const double x = (i - position_) * w;
        pages_[i]->setGeometry(int(std::lround(x)), 0, w, height());
        // Only what shows on the pager is shown.
        pages_[i]->setVisible(w > 0 && std::abs(x) < w);
    }
}

void SlidePager::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SlidePager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (turn_)
        turn_->stop();
    dragStartX_ = event->position().x();
    dragStartPosition_ = position_;
    event->accept();
}

void SlidePager::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragStartX_ || width() <= 0)
        return QWidget::mouseMoveEvent(event);
    // The row follows the finger, held back past the first and last page.
    double at = dragStartPosition_ - (event->position().x() - *dragStartX_) / width();
    const double last = double(pages_.size() - 1);
    if (at < 0)
        at /= 3;
    else if (at > last)
        at = last + (at - last) / 3;
    position_ = at;
    place();
    event->accept();
}

void SlidePager::mouseReleaseEvent(QMouseEvent* event)
{
    if (!dragStartX_)
        return QWidget::mouseReleaseEvent(event);
    const double dx = event->position().x() - *dragStartX_;
    dragStartX_.reset();
    event->accept();
    if (std::abs(dx) >= kSwipeDistance && (dx < 0 ? current_ < pages_.size() - 1 : current_ > 0))
        animateTo(current_ + (dx < 0 ? 1 : -1));
    else
        slideTo(current_);
}

} // namespace shell

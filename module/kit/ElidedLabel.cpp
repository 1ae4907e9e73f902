#include "kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <cmath>

namespace kit {

namespace {

// A name is one line: line breaks a person typed read as spaces.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

} // namespace

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setText(text);
}

void ElidedLabel::setText(const QString& text)
{
    full_ = oneLine(text);
    updateGeometry();
    elide();
}

void ElidedLabel::setLimit(int points)
{
    limit_ = points;
    if (points > 0)
        setMaximumWidth(points + contentsMargins().left() + contentsMargins().right());
    updateGeometry();
    elide();
}

QSize ElidedLabel::sizeHint() const
{
    // Measured in the font its style sheet gives it.
    ensurePolished();
    const QMargins m = contentsMargins();
    // Whole points, rounded up: the shown text must fit the room it asked for.
    int width
        = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_))) + 1 + m.left() + m.right() + 2 * margin();
    if (limit_ > 0)
        width = std::min(width, limit_ + m.left() + m.right());
    return { width, QLabel::sizeHint().height() };
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis only: the layout may give it less than its text.
    ensurePolished();
    const QMargins m = contentsMargins();
    const int width = std::min(
        sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right() + 2 * margin());
    return { width, QLabel::minimumSizeHint().height() };
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A style sheet's font arrives after construction: measure with it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    // Unshown, it has no room of its own yet: it holds the whole text until it is laid out.
    if (!isVisible()) {
        if (QLabel::text() != full_)
            QLabel::setText(full_);
        return;
    }
    int room = contentsRect().width() - 2 * margin();
    if (limit_ > 0)
        room = std::min(room, limit_);
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, std::max(room, 0));
    if (QLabel::text() != shown)
        QLabel::setText(shown);
}

} // namespace kit

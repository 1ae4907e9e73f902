#include "kit/WrappingButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

namespace kit {

WrappingButton::WrappingButton(int padding, QWidget* parent)
    : QPushButton(parent)
    , padding_(padding)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // What reads the window's texts takes it as a text that wraps.
    setProperty("wordWrap", true);
}

QRect WrappingButton::textRect(int width) const
{
    return QRect(0, 0, width, height()).adjusted(padding_, padding_, -padding_, -padding_);
}

QSize WrappingButton::sizeHint() const
{
    ensurePolished();
    // On one line when there is room for it; the layout narrows it to its room.
    const int width = fontMetrics().horizontalAdvance(text()) + 2 * padding_ + 1;
    return { width, heightForWidth(width) };
}

QSize WrappingButton::minimumSizeHint() const
{
    ensurePolished();
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 2 * padding_;
    return { width, heightForWidth(width) };
}

int WrappingButton::heightForWidth(int width) const
{
    ensurePolished();
    const int room = std::max(1, width - 2 * padding_);
    const QRect lines = fontMetrics().boundingRect(QRect(0, 0, room, 100000), kFlags, text());
    return lines.height() + 2 * padding_;
}

void WrappingButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The frame and background as the style sheet gives them; the text on its own lines.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.setFont(font());
    painter.drawText(textRect(width()), kFlags, text());
}

} // namespace kit

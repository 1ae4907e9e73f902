#include "SubmitButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace kit {

SubmitButton::SubmitButton(SubmitButtonStyle style, QWidget* parent)
    : QPushButton(parent)
    , style_(std::move(style))
{
    setObjectName(QStringLiteral("submitButton"));
    setFixedHeight(style_.height);
    setEnabled(bool(style_.onTap));
    setText(style_.title);
    setFlat(true);
    connect(this, &QPushButton::clicked, this, [this] {
        if (style_.onTap)
            style_.onTap();
    });
    fitTitle();
}

QColor SubmitButton::fillColor() const
{
    if (!style_.onTap)
        return QColor::fromRgba(0xFFF4F4F4);
    return style_.color ? *style_.color : QColor::fromRgba(0xFF282828);
}

void SubmitButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    fitTitle();
}

void SubmitButton::fitTitle()
{
    const int room = std::max(0, width() - 2 * kSidePadding);
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    int size = int(style_.titleSize);
    for (; size > 2; --size) {
        f.setPixelSize(size);
        if (QFontMetrics(f).horizontalAdvance(style_.title) <= room)
            break;
    }
    f.setPixelSize(std::max(size, 2));
    shownSize_ = std::max(size, 2);
    shownTitle_ = QFontMetrics(f).elidedText(style_.title, Qt::ElideRight, room);
    update();
}

void SubmitButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    box.addRoundedRect(r, style_.radius, style_.radius);
    painter.fillPath(box, fillColor());
    if (style_.showBorder) {
        painter.setPen(QPen(style_.borderColor, 1.5));
        painter.drawPath(box);
    }
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(shownSize_);
    painter.setFont(f);
    painter.setPen(style_.textColor);
    painter.drawText(rect().adjusted(kSidePadding, 0, -kSidePadding, 0), Qt::AlignCenter, shownTitle_);
}

SubmitButton* primarySubmitButton(std::function<void()> onTap, const QString& title, QWidget* parent)
{
    return new SubmitButton({ title, 16, 40, std::move(onTap), QColor::fromRgba(0xFFFFFFFF), std::nullopt, 12, false, Qt::transparent },
                            parent);
}

SubmitButton* whiteSubmitButton(std::function<void()> onTap, const QString& title, std::optional<QColor> color,
                                std::optional<int> height, std::optional<double> titleSize, QWidget* parent)
{
    return new SubmitButton({ title, titleSize.value_or(16), height.value_or(48), std::move(onTap), QColor::fromRgba(0xFF282828),
                              color.value_or(QColor::fromRgba(0xFFFFFFFF)), 12, true, QColor::fromRgba(0xFF282828) },
                            parent);
}

} // namespace kit

#include "SubmitButton.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kit {

SubmitButton::SubmitButton(SubmitButtonStyle style, QWidget* parent)
    : QPushButton(parent)
    , style_(std::move(style))
{
    if (!style_.textColor.isValid())
        style_.textColor = CTheme::of(parent).white();
    setFixedHeight(style_.height);
    setEnabled(bool(style_.onTap));
    setText(style_.title);
    setFlat(true);
    if (style_.child) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(style_.child, 0, Qt::AlignCenter);
        // The whole box answers the tap, over the child too.
        style_.child->setAttribute(Qt::WA_TransparentForMouseEvents);
        for (QWidget* part : style_.child->findChildren<QWidget*>())
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (style_.onTap)
            style_.onTap();
    });
    fitTitle();
}

QColor SubmitButton::fillColor() const
{
    const ThemeColorData& theme = CTheme::of(this);
    if (!style_.onTap)
        return disabledColor_ ? *disabledColor_ : theme.disabledFill();
    return style_.color ? *style_.color : theme.buttonFill();
}

void SubmitButton::setDisabledColor(const QColor& color)
{
    disabledColor_ = color;
    update();
}

void SubmitButton::setBorderWidth(double width)
{
    borderWidth_ = width;
    update();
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
        painter.setPen(QPen(style_.borderColor, borderWidth_));
        painter.drawPath(box);
    }
    if (style_.child)
        return;
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    f.setPixelSize(shownSize_);
    painter.setFont(f);
    painter.setPen(style_.textColor);
    painter.drawText(rect().adjusted(kSidePadding, 0, -kSidePadding, 0), Qt::AlignCenter, shownTitle_);
}

SubmitButton* primarySubmitButton(std::function<void()> onTap, const QString& title, QWidget* parent)
{
    return new SubmitButton({ title, FontSize::headline, 40, std::move(onTap), CTheme::of(parent).white(), std::nullopt,
                                Radius::box, false, Qt::transparent },
        parent);
}

SubmitButton* whiteSubmitButton(std::function<void()> onTap, const QString& title, std::optional<QColor> color,
    std::optional<int> height, std::optional<double> titleSize, QWidget* parent)
{
    const ThemeColorData& theme = CTheme::of(parent);
    return new SubmitButton(
        { title, titleSize.value_or(FontSize::headline), height.value_or(48), std::move(onTap), theme.buttonFill(),
            color.value_or(theme.white()), Radius::box, true, theme.buttonFill() },
        parent);
}

} // namespace kit

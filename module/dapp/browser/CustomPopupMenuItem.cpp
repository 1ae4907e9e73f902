#include "CustomPopupMenuItem.h"

#include "kit/KitWidgets.h"
#include "kit/Palette.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace browser {

namespace {

// Marks the icons of an entry's content, which fade rather than change colour.
constexpr char kIconProperty[] = "popupMenuIcon";
constexpr char kLabelName[] = "popupMenuItem.label";

QColor disabledOf(QColor colour)
{
    colour.setAlphaF(CustomPopupMenuItem::kDisabledIconOpacity);
    return colour;
}

} // namespace

CustomPopupMenuItem::CustomPopupMenuItem(QVariant value, QWidget* child, bool enabled, int height, QWidget* parent)
    : QWidget(parent)
    , value_(std::move(value))
    , child_(child)
{
    setMinimumHeight(height);
    setAttribute(Qt::WA_Hover);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(0);
    child_->setParent(this);
    row->addWidget(child_, 1, Qt::AlignVCenter);
    // Taps land on the entry, whatever of its content they hit.
    child_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* w : child_->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_.setDuration(kFadeMs);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& colour) { paintTexts(colour.value<QColor>()); });
    QWidget::setEnabled(enabled);
    showEnabled(false);
}

QWidget* CustomPopupMenuItem::labelled(const QString& label, const QString& icon)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QLabel* text
        = kit::plainLabel(QString(), content, Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(kLabelName));
    text->setText(label);
    row->addWidget(text, 1);
    QLabel* glyph = kit::plainLabel(
        kit::textStyle(kit::CTheme::defaultTheme().black(), kit::FontSize::title3), content, Qt::AlignCenter);
    glyph->setText(icon);
    glyph->setProperty(kIconProperty, true);
    row->addWidget(glyph);
    return content;
}

void CustomPopupMenuItem::setLabel(const QString& label)
{
    if (auto* text = child_->findChild<QLabel*>(QString::fromLatin1(kLabelName)))
        text->setText(label);
}

QColor CustomPopupMenuItem::targetColour() const
{
    const QColor text = kit::CTheme::of(this).mainText();
    return isEnabled() ? text : disabledOf(text);
}

void CustomPopupMenuItem::paintTexts(const QColor& colour)
{
    shown_ = colour;
    const QString style = kit::textStyle(colour, kit::FontSize::headline);
    for (QLabel* label : child_->findChildren<QLabel*>())
        if (!label->property(kIconProperty).toBool())
            label->setStyleSheet(style);
}

void CustomPopupMenuItem::showEnabled(bool animate)
{
    const bool enabled = isEnabled();
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    for (QLabel* label : child_->findChildren<QLabel*>()) {
        if (!label->property(kIconProperty).toBool())
            continue;
        if (enabled) {
            label->setGraphicsEffect(nullptr);
        } else {
            auto* faded = new QGraphicsOpacityEffect(label);
            faded->setOpacity(kDisabledIconOpacity);
            label->setGraphicsEffect(faded);
        }
    }
    const QColor target = targetColour();
    fade_.stop();
    if (!animate || !shown_.isValid() || shown_ == target) {
        paintTexts(target);
        return;
    }
    fade_.setStartValue(shown_);
    fade_.setEndValue(target);
    fade_.start();
}

void CustomPopupMenuItem::handleTap()
{
    if (isEnabled())
        emit tapped(value_);
}

void CustomPopupMenuItem::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        showEnabled(isVisible());
}

void CustomPopupMenuItem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        handleTap();
}

void CustomPopupMenuItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        handleTap();
    else
        QWidget::keyPressEvent(event);
}

void CustomPopupMenuItem::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    update();
}

void CustomPopupMenuItem::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    update();
}

void CustomPopupMenuItem::paintEvent(QPaintEvent*)
{
    // The entry under the finger, or with the focus, is lit.
    if (!isEnabled() || !(underMouse() || hasFocus()))
        return;
    QPainter painter(this);
    painter.fillRect(rect(), kit::CTheme::of(this).lighterGrey());
}

} // namespace browser

#include "SecondaryButton.h"

#include "kit/Palette.h"

SecondaryButton::SecondaryButton(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QPushButton(text, parent)
{
    setFixedHeight(40);
    setMinimumWidth(90);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(palette::sheet(
        QStringLiteral("QPushButton { background: transparent; border: 1px solid @slate79; border-radius: 4px;"
                       " padding: 0 8px; color: @slate26; font-size: 14px; font-weight: 500; }")));
    if (onTap)
        connect(this, &QPushButton::clicked, this, [tap = std::move(onTap)] { tap(); });
}

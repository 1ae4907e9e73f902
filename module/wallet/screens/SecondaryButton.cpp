#include "SecondaryButton.h"

SecondaryButton::SecondaryButton(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QPushButton(text, parent)
{
    setFixedHeight(40);
    setMinimumWidth(90);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: 1px solid #C2C7D0; border-radius: 4px;"
                                 " padding: 0 8px; color: #354052; font-size: 14px; font-weight: 500; }"));
    if (onTap)
        connect(this, &QPushButton::clicked, this, [tap = std::move(onTap)] { tap(); });
}

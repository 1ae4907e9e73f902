#pragma once
// The outlined secondary button: 40 high, at least 90 wide, 8 points inside
// at each side, corners of 4, a one-pixel #C2C7D0 border and the text in 14
// medium #354052, centred; a tap anywhere runs the callback.
#include <QPushButton>
#include <functional>

class SecondaryButton : public QPushButton {
public:
    SecondaryButton(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);
};

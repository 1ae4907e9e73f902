#pragma once
// The wallet's settings row: 66 high, a 32-point icon when given, the title
// (15, medium), an optional grey value and an arrow over a thin bottom line.
// A tap anywhere calls the callback. Named by the caller; its value label is
// "<name>.value".
#include "kit/KitWidgets.h"

#include <QColor>
#include <functional>
#include <optional>

class SettingItem : public kit::CellGestureDetector {
public:
    SettingItem(const QString& title, const QString& icon, std::function<void()> onTap, const QString& name,
        const QString& value = {}, std::optional<QColor> lineColor = std::nullopt, QWidget* parent = nullptr);
    QLabel* valueLabel() const { return value_; }

private:
    QLabel* value_ = nullptr;
};

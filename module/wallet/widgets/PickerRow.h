#pragma once
// One row of the network pickers: an icon, 12 points, the label (16 points,
// medium) with an optional strip under it; the marked row sits on the kit's
// input fill and ends with the tick. A tap anywhere calls `onTap`.
#include "kit/KitWidgets.h"

#include <functional>

class QVBoxLayout;

struct PickerRow {
    static kit::CellGestureDetector* make(QWidget* icon, const QString& label, QWidget* under, bool marked,
        std::function<void()> onTap, const QString& name, QWidget* parent);
    // A round chain icon of `size` points: the network picture through the
    // picture cache, or the default icon on the theme's gradient when none.
    static QWidget* chainIcon(const QString& address, int size, QWidget* parent);
    static QWidget* defaultIcon(QWidget* parent);
    // The rows' column: 15 points from the sides, 10 between rows.
    static QVBoxLayout* column(QWidget* list);
    // The pickers' frame titled "选择网络" around the rows, added to `page`
    // (whose layout it fills); the frame, for replacing on a language change.
    static QWidget* networkPage(QWidget* page, QWidget* list);
};

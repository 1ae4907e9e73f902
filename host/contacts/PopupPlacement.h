#pragma once
// Where a pop-up menu opens under the button that opened it: centred below
// the button, above it when the window has no room below, and moved sideways
// so that it stays inside the window (a button at the window's edge would
// otherwise push half the menu out of sight). All in global coordinates.
#include <QPoint>
#include <QRect>
#include <QSize>

struct PopupPlacement {
    static QPoint topLeft(const QRect& anchor, const QSize& menu, const QRect& window)
    {
        int x = anchor.center().x() + 1 - menu.width() / 2;
        int y = anchor.bottom() + 1;
        if (y + menu.height() > window.bottom() + 1)
            y = anchor.top() - menu.height();
        x = qMin(x, window.right() + 1 - menu.width());
        x = qMax(x, window.left());
        return { x, y };
    }
};

#pragma once
// Closing routes from anywhere: the nearest navigator of a widget pops when it
// can, otherwise the engine's root navigator (rootNavigatorKey) does.
#include <QVariant>
#include <QWidget>

namespace shell {
class Navigator;
}

namespace kit {

struct CustomPop {
    static void pop(QWidget* context, const QVariant& result = {});
    static shell::Navigator* nearestNavigator(QWidget* widget);
    // rootNavigatorKey: the engine's root navigator, null before the root app built it.
    static shell::Navigator* rootNavigator();
    // Whether the route holding `page` can be popped (an unknown route can).
    static bool routeCanPop(QWidget* page);
    // The page (or overlay) of the nearest navigator that holds `widget`.
    static QWidget* routeOf(QWidget* widget);
};

} // namespace kit

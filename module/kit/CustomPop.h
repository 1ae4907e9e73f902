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
    // rootNavigatorKey: the root navigator of the engine `context` belongs to
    // (EngineRef::of), null before the root app built it or once the engine ended.
    static shell::Navigator* rootNavigator(const QWidget* context = nullptr);
    // Whether the route holding `page` can be popped (an unknown route can).
    static bool routeCanPop(QWidget* page);
    // The page (or overlay) of the nearest navigator that holds `widget`.
    static QWidget* routeOf(QWidget* widget);
};

} // namespace kit

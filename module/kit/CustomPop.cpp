#include "CustomPop.h"

#include "shell/Navigator.h"
#include "shell/ShellContext.h"
#include "veneer/EngineContext.h"

namespace kit {

shell::Navigator* CustomPop::nearestNavigator(QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* navigator = dynamic_cast<shell::Navigator*>(w))
            return navigator;
    return nullptr;
}

shell::Navigator* CustomPop::rootNavigator(const QWidget* context)
{
    veneer::EngineContext* engine = shell::EngineRef::of(context).get();
    return engine ? shell::ShellContext::navigator(*engine) : nullptr;
}

QWidget* CustomPop::routeOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (dynamic_cast<shell::Navigator*>(w->parentWidget()))
            return w;
    return nullptr;
}

bool CustomPop::routeCanPop(QWidget* page)
{
    shell::Navigator* navigator = nearestNavigator(page);
    QWidget* route = routeOf(page);
    if (!navigator || !route)
        return true;
    return navigator->home() != route;
}

void CustomPop::pop(QWidget* context, const QVariant& result)
{
    shell::Navigator* nearest = nearestNavigator(context);
    if (nearest && nearest->canPop()) {
        nearest->pop(result);
        return;
    }
    if (shell::Navigator* root = rootNavigator(context))
        root->pop(result);
}

} // namespace kit

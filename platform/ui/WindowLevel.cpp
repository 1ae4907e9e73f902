#include "ui/WindowLevel.h"

#include "ui/ApplicationWindow.h"

#include <QApplication>
#include <algorithm>

namespace WindowLevel {

namespace {
constexpr const char* kProperty = "tolvanaWindowLevel";
}

int of(const QWidget* window)
{
    return window ? window->property(kProperty).toInt() : kNormal;
}

void set(QWidget* window, int level)
{
    if (!window)
        return;
    window->setProperty(kProperty, level);
    QList<ApplicationWindow*> windows = applicationWindows();
    std::stable_sort(windows.begin(), windows.end(), [](const QWidget* a, const QWidget* b) { return of(a) < of(b); });
    for (ApplicationWindow* w : windows)
        if (w->isVisible())
            w->raise();
}

QList<ApplicationWindow*> applicationWindows()
{
    QList<ApplicationWindow*> list;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ApplicationWindow*>(w))
            list.append(window);
    return list;
}

} // namespace WindowLevel

#pragma once
// Window levels, as the phone's window system orders its windows: a window at
// a higher level stays above those at lower ones; the main window sits at the
// normal level. The level is kept on the window widget. Main thread only.
#include <QList>

class QWidget;
class ApplicationWindow;

namespace WindowLevel {

inline constexpr int kNormal = 0;

int of(const QWidget* window);
// Sets the level and restacks the windows by level.
void set(QWidget* window, int level);
// The application's windows, in the application's order.
QList<ApplicationWindow*> applicationWindows();

} // namespace WindowLevel

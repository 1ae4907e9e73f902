#pragma once
// The system's notice that the user took a screenshot. This desktop has no
// such notice: the stand-in reports one when report() is called (tests, or a
// desktop tool that learns of a capture). One per process, like the system's.
// Main thread only.
#include <QObject>

class ScreenshotEvents : public QObject {
    Q_OBJECT
public:
    static ScreenshotEvents& instance();
    void report();

signals:
    void taken();
};

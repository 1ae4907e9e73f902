#pragma once
// The launch cover: the launch image laid over a screen while it works before
// it can show anything (the automatic login). The wrapper owns the cover;
// show and hide may be repeated. Main thread only.
// The cover's widget is named "launchScreen.cover".
#include <QPointer>
#include <QWidget>

class LaunchScreenWrapper {
public:
    LaunchScreenWrapper();
    ~LaunchScreenWrapper();
    LaunchScreenWrapper(const LaunchScreenWrapper&) = delete;
    LaunchScreenWrapper& operator=(const LaunchScreenWrapper&) = delete;

    // Lays the cover over view, at its size, in front of its children.
    void show(QWidget* view);
    // Takes the cover off its view; the wrapper keeps it.
    void hide();

    QWidget* launchView() const { return launchView_; }

private:
    QPointer<QWidget> launchView_;
};

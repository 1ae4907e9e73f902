#pragma once
// A screen's screenshot listener: made on the screen's first use and kept
// until the screen goes, it runs its handlers, in order, each time the user
// takes a screenshot. The handler list is copied before the handlers run, so
// a handler that adds another changes only the next round.
#include <QObject>
#include <QWidget>
#include <functional>

class ScreenshotListener : public QObject {
public:
    // The screen's listener, made and started on first use.
    static ScreenshotListener* useScreenshotCallback(QWidget* screen);

    void addListener(std::function<void()> handler);
    int handlerCount() const { return int(handlers_.size()); }
    bool isListening() const { return listening_; }
    void dispose();
    ~ScreenshotListener() override;

private:
    explicit ScreenshotListener(QWidget* screen);
    void taken();

    QList<std::function<void()>> handlers_;
    QMetaObject::Connection connection_;
    bool listening_ = false;
};

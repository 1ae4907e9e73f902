#pragma once
// A screen's pull-to-refresh controller: made on the screen's first use
// (not refreshing) and the same one on every later use, gone with the
// screen. The screen's list asks it to refresh; the screen reports the end.
#include <QObject>
#include <QWidget>

class RefreshController : public QObject {
    Q_OBJECT
public:
    static RefreshController* useRefreshController(QWidget* screen);

    bool isRefreshing() const { return refreshing_; }
    // Starts a refresh unless one runs: false when one was running already.
    bool requestRefresh();
    void refreshCompleted();

signals:
    void refreshRequested();
    void refreshingChanged(bool refreshing);

private:
    explicit RefreshController(QWidget* screen);
    bool refreshing_ = false;
};

#pragma once
// The pull-down-to-refresh gesture of a scrolling list: a drag that starts
// at the top of the content and pulls it down far enough asks for a refresh.
#include <QObject>
#include <functional>
#include <optional>

class QAbstractScrollArea;

// Pulling the area's content down from its top by kDistance runs onPull once per drag.
class PullToRefresh : public QObject {
public:
    static constexpr int kDistance = 64;
    PullToRefresh(QAbstractScrollArea* area, std::function<void()> onPull);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area_;
    std::function<void()> onPull_;
    std::optional<int> from_;
    bool pulled_ = false;
};

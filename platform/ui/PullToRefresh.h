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
    // Also tells how far the content is pulled below its top while the drag
    // lasts, and 0 when it ends (for what follows the content down).
    void setOnPullDistance(std::function<void(int)> onDistance) { onDistance_ = std::move(onDistance); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* area_;
    std::function<void()> onPull_;
    std::function<void(int)> onDistance_;
    std::optional<int> from_;
    int distance_ = 0;
    bool pulled_ = false;
};

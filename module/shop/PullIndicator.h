#pragma once
// The thin bar above a pulled list: it fills as the list is pulled down, and
// once the pull is far enough it turns busy until the refresh it started ends.
#include <QCoroTask>
#include <QProgressBar>
#include <functional>

class QAbstractScrollArea;

namespace shop {

class PullIndicator : public QProgressBar {
public:
    using Refresh = std::function<QCoro::Task<void>()>;

    PullIndicator(const QString& name, QWidget* parent);
    // A pull on `area` runs `refresh`; several areas may share one indicator.
    void attach(QAbstractScrollArea* area, Refresh refresh);

private:
    QCoro::Task<void> run(Refresh refresh);

    int running_ = 0; // pulled refreshes not yet ended
};

} // namespace shop

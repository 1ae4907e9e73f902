#pragma once
// The home of the launch engine: shows the launch flow's current stage
// (splash, onboarding or permission), fading to a new stage over 500 ms.
#include "LaunchFlow.h"

#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QStackedLayout;

namespace shell {

class LaunchFlowPage : public QWidget {
public:
    explicit LaunchFlowPage(QWidget* parent = nullptr);

    LaunchFlow* flow() const { return flow_; }
    // The screen of the current stage, named "splash", "onboarding" or "permission".
    QWidget* stageScreen() const { return current_; }

private:
    void showStage(LaunchStage stage);

    LaunchFlow* flow_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QPointer<QWidget> current_;
};

} // namespace shell

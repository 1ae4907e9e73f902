#include "LaunchFlowPage.h"

#include "Brand.h"
#include "OnboardingPage.h"
#include "PermissionPage.h"
#include "SplashPage.h"

#include <QStackedLayout>
#include <QVariantAnimation>

namespace shell {

LaunchFlowPage::LaunchFlowPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("launch"));
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    flow_ = new LaunchFlow([this](LaunchStage stage) { showStage(stage); }, this);
    showStage(LaunchStage::splash);
    flow_->start();
}

void LaunchFlowPage::showStage(LaunchStage stage)
{
    QPointer<LaunchFlow> flow(flow_);
    QWidget* screen = nullptr;
    switch (stage) {
    case LaunchStage::splash:
        screen = new SplashPage(
            [flow] {
                if (flow)
                    flow->onSplashComplete();
            },
            this);
        break;
    case LaunchStage::onboarding: {
        const auto done = [flow] {
            if (flow)
                flow->onOnboardingComplete();
        };
        screen = new OnboardingPage(done, done, this);
        break;
    }
    case LaunchStage::permission:
        screen = new PermissionPage(
            [flow] {
                if (flow)
                    flow->onPermissionAgree();
            },
            [flow] {
                if (flow)
                    flow->onPermissionDisagree();
            },
            this);
        break;
    }
    QPointer<QWidget> previous = current_;
    current_ = screen;
    stack_->addWidget(screen);
    stack_->setCurrentWidget(screen);
    if (!previous)
        return;
    // Cross-fade: the new stage fades in over the old one, which goes afterwards.
    QVariantAnimation* fade = Brand::fadeIn(screen, 500, QEasingCurve::Linear);
    connect(fade, &QVariantAnimation::finished, this, [screen, previous, this] {
        screen->setGraphicsEffect(nullptr);
        if (previous) {
            stack_->removeWidget(previous);
            previous->deleteLater();
        }
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace shell

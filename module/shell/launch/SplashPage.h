#pragma once
// The first launch stage: the animated brand screen. Tells its owner that the
// splash is over 500 ms (engine clock) after it starts, with a light haptic,
// while its entrance animations go on.
#include "Brand.h"

#include <QPointer>
#include <functional>

class QLabel;
class QWidget;
class QProgressBar;
class QVariantAnimation;

namespace shell {

class SplashPage : public BrandBackground {
public:
    static constexpr qint64 kCompleteAfterMs = 500;

    explicit SplashPage(std::function<void()> onComplete, QWidget* parent = nullptr);
    // Jumps every entrance animation to its end (for screenshots).
    void finishAnimations();

private:
    void startSequence();

    std::function<void()> onComplete_;
    ScaledLogo* logo_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QList<QVariantAnimation*> animations_;
};

} // namespace shell

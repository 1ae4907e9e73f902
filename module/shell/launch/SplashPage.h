#pragma once
// The first launch stage: the animated brand screen. Tells its owner that the
// splash is over 500 ms (engine clock) after it starts, with a light haptic,
// while its entrance animations go on. Widgets are named "splash.<widget>".
#include "Brand.h"
#include "shell/TranslatedPage.h"

#include <QPointer>
#include <functional>

class QLabel;
class QWidget;
class QProgressBar;
class QVariantAnimation;

namespace shell {

class SplashPage : public TranslatedPage<BrandBackground> {
public:
    static constexpr qint64 kCompleteAfterMs = 500;

    explicit SplashPage(std::function<void()> onComplete, QWidget* parent = nullptr);

private:
    void startSequence();
    void retranslate() override;

    std::function<void()> onComplete_;
    ScaledLogo* logo_ = nullptr;
    QLabel* slogan_ = nullptr;
    QLabel* loading_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

} // namespace shell

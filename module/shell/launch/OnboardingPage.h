#pragma once
// The second launch stage, shown on a first launch only: four slides with a
// page indicator, an action button ("继续", "立即开始" on the last slide) and
// "跳过". The slides turn by a drag or the action button; the indicator
// (300 ms) and the background glow (500 ms) follow the turn. Finishing and
// skipping hand control back to the launch flow. Widgets are named
// "onboarding.<widget>" ("onboarding.pager", "onboarding.dot<i>",
// "onboarding.tile<i>" with its "scale", "onboarding.subtitle<i>").
#include "Brand.h"
#include "shell/AppStrings.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class QPainter;
class QPushButton;
class QVariantAnimation;

namespace shell {

class SlidePager;

struct OnboardingItem {
    QString icon; // the symbol drawn in the tile: "wallet", "swap", "shield" or "globe"
    QString title;
    QString subtitle;
    QString description;
    QList<QColor> gradient;
};

class OnboardingPage : public TranslatedPage<BrandBackground> {
public:
    OnboardingPage(std::function<void()> onComplete, std::function<void()> onSkip, QWidget* parent = nullptr);

    static QList<OnboardingItem> items(const AppStrings& strings = S());
    int currentPage() const { return current_; }
    // The pager's page-change report (a swipe or the action button).
    void onPageChanged(int index);
    // The tile's drawing of an icon name, in white on a square of `size`.
    static void paintIcon(QPainter& painter, const QString& icon, double size);
    void nextPage();

private:
    void complete();
    void skip();
    void refresh();
    void retranslate() override;

    EngineRef engine_ = EngineRef::current();
    std::function<void()> onComplete_;
    std::function<void()> onSkip_;
    QList<OnboardingItem> items_;
    int current_ = 0;
    SlidePager* pager_ = nullptr;
    QList<QLabel*> indicator_;
    QList<QLabel*> slideTexts_; // title, subtitle, description per slide
    QPushButton* skip_ = nullptr;
    QPushButton* action_ = nullptr;
    QColor glowTo_;
    QPointer<QVariantAnimation> glowTurn_;
};

} // namespace shell

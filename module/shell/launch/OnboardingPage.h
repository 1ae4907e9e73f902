#pragma once
// The second launch stage, shown on a first launch only: four slides with a
// page indicator, an action button ("继续", "立即开始" on the last slide) and
// "跳过". Finishing and skipping hand control back to the launch flow.
// Widgets are named "onboarding.<widget>".
#include "Brand.h"
#include "shell/AppStrings.h"
#include "shell/ShellContext.h"
#include "shell/TranslatedPage.h"

#include <QColor>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace shell {

struct OnboardingItem {
    QString icon; // a symbol drawn in the tile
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
    QStackedWidget* pager_ = nullptr;
    QList<QLabel*> indicator_;
    QList<QLabel*> slideTexts_; // title, subtitle, description per slide
    QPushButton* skip_ = nullptr;
    QPushButton* action_ = nullptr;
};

} // namespace shell

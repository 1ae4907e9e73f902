#pragma once
// The finance home's total: the amount in USD (or "****" while hidden) with
// the eye switch, a shimmer and a spinner while the home loads, the Accounts
// button, and a collapsed card when every account kind is hidden. It reads
// the visibility choices once when it starts (the home makes a new card to
// read them again) and stores the eye switch. Named "balanceCard.<part>".
#include "finance/AccountVisibilitySettings.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace kit {
class Spinner;
}

namespace finance {

using Spinner = kit::Spinner;

class BalanceDisplayCard : public QWidget {
public:
    BalanceDisplayCard(QString balanceText, bool isLoading, std::function<void()> onAccountsTap,
        std::function<void()> onRefresh, QWidget* parent = nullptr);

    // A rebuild with new values under the same key: the held visibility stays.
    void update(const QString& balanceText, bool isLoading);
    const AccountVisibilitySettings& accountVisibility() const { return visibility_; }
    bool collapsed() const;
    double shimmerOpacity() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> loadSettings();
    QCoro::Task<void> toggleBalanceVisibility();
    void render();

    shell::EngineRef engine_;
    QString balanceText_;
    bool isLoading_;
    std::function<void()> onAccountsTap_;
    std::function<void()> onRefresh_;
    bool balanceVisible_ = true;
    AccountVisibilitySettings visibility_;
    bool settingsLoading_ = false;
    QVariantAnimation shimmer_;

    QStackedWidget* faces_;
    QLabel* quickView_;
    QPushButton* accounts_;
    QPushButton* collapsedAccounts_;
    QLabel* hiddenTitle_;
    QLabel* hiddenHint_;
    QWidget* amountRow_;
    QLabel* amount_;
    QLabel* usd_;
    QWidget* shimmerBlock_;
    QGraphicsOpacityEffect* shimmerEffect_;
    Spinner* spinner_;
    QPushButton* eye_;
};

} // namespace finance

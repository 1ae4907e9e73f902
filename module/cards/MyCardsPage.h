#pragma once
// The my-cards page: the user's cards one at a time in a horizontal pager
// (swipe, or tap a page dot), each with its face, label and balance, the five
// actions (Top Up, Withdraw, CVV, Remark, Benefits) and the card's statement
// below. Opened with the record of the card to show first; a reload returns to
// that card. Until a first list with a card arrives it shows why there is
// none (no card, or the failure) with a retry. Widgets are named
// "myCards.<part>"; each card's page
// "myCards.page<i>" holds its own "myCards.<action>" buttons and statement.
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QStackedWidget;

namespace cards {

class CardStatementView;

class MyCardsPage : public QWidget {
public:
    explicit MyCardsPage(QJsonObject card, QWidget* parent = nullptr);

    // What a card's page and its benefits show, with every fallback applied.
    struct Values {
        QString id;
        QString brand;
        QString balance;
        QString currency;
        QString label;
        QString number;
        QString holder;
        QString typeId;
        bool topUpAllowed = true;
        bool withdrawAllowed = false;
        QString remark;
        QString txFee;
        QString monthLimit; // quota or the no-limit word, a space, the currency
        QString topUpFee;
        QString withdrawFee;
    };
    static Values valuesOf(const QJsonObject& card, const QString& language);

    const QList<QJsonObject>& cards() const { return cards_; }
    int currentIndex() const { return currentIndex_; }
    bool loaded() const { return loaded_; }
    CardStatementView* statementOf(int index) const;
    QWidget* cardPage(int index) const;

    QCoro::Task<void> loadUserCards();
    void onCardChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCoro::Task<void> openRecharge();
    void showWithdrawDialog();
    QCoro::Task<void> showCvvVerifyDialog();
    QCoro::Task<void> showCardSecurityInfo(QVariantMap data);
    QCoro::Task<void> showRemarkDialog();
    QCoro::Task<void> showBenefitsDialog();
    void rebuildPager();
    void showNoCards(const QString& why);
    QWidget* buildCardPage(int index);
    QString t(const char* key) const;

    shell::EngineRef engine_;
    QJsonObject input_;
    QList<QJsonObject> cards_;
    int currentIndex_ = 0;
    bool loaded_ = false;
    int pressX_ = 0;

    QStackedWidget* body_;
    QStackedWidget* pager_;
    QLabel* noCards_;
    QList<CardStatementView*> statements_; // one per card page, in card order
};

} // namespace cards

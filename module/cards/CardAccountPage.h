#pragma once
// The card account page: the user's cards with their balances, the door to
// the card pages. A tap on a card opens the my-cards page on it (and reloads
// when it closes); without cards the body offers card opening and the header
// two shortcuts, to the exchange page and to the card transfer page. Pushed
// without arguments from the all-accounts page. Widgets are named
// "cardAccount.<part>", the card tiles "cardAccount.card<i>".
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cards {

class CardAccountPage : public QWidget {
public:
    explicit CardAccountPage(QWidget* parent = nullptr);

    // What a card tile shows.
    struct Tile {
        QString title; // scheme (or "VISA"), a blank, the card name
        QString number;
        QString balance;
        QString currency;
        QString typeId;
        QString scheme;
    };
    static Tile tileOf(const QJsonObject& card, const QString& language);
    // Below 16 characters unchanged; else three groups of four each followed by "-", then the rest.
    static QString formatCardNumber(const QString& number);

    bool loading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    const QList<QJsonObject>& cardList() const { return cards_; }
    bool shortcutsShown() const;

    QCoro::Task<void> loadUserCards();

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> openMyCardsPage(QJsonObject card);
    QCoro::Task<void> openCardOpenPage();
    QCoro::Task<void> openExchangePage();
    void render();
    void rebuildList();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    bool loading_ = true;
    std::optional<QString> error_;
    QList<QJsonObject> cards_;

    QPushButton* exchange_;
    QPushButton* transfer_;
    QStackedWidget* body_;
    QVBoxLayout* list_;
    QLabel* errorText_;
    QPushButton* retry_;
    QLabel* title_;
};

} // namespace cards

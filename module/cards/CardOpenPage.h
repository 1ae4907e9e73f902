#pragma once
// The card opening page: the terms of one card type (fees, minimum deposit,
// network, currency), the choice to pay the card fee with KWO first, and the
// opening itself. Opened with the catalogue's card type, or without one (then
// it takes the first type the back end offers); pops with true once a card
// was opened. Widgets are named "cardOpen.<part>".
#include "cards/OnceBooking.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace cards {

class CardOpenPage : public QWidget {
public:
    explicit CardOpenPage(std::optional<QJsonObject> cardType, QWidget* parent = nullptr);

    // The displayed values of a type, with their defaults.
    struct Terms {
        QString cardFee;
        QString minDeposit;
        QString network;
        QString currency;
        QString depositFee;
        QString withdrawFee;
        QString txFee;
    };
    static Terms termsOf(const QJsonObject& type, const QString& language);
    // {"card_type_id": the id as text, "kwo_amount": the flag}.
    static QJsonObject openBody(const QJsonObject& type, bool payWithKwo);

    bool loading() const { return loading_; }
    bool submitting() const { return submitting_; }
    std::optional<QString> error() const { return error_; }
    std::optional<QJsonObject> selected() const { return selected_; }
    bool payWithKwo() const { return payWithKwo_; }

    QCoro::Task<void> loadCardTypes();
    QCoro::Task<void> confirmOpenCard();

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void buildPanel();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    bool loading_ = false;
    bool submitting_ = false;
    OnceBooking booking_;
    std::optional<QString> error_;
    std::optional<QJsonObject> selected_;
    bool payWithKwo_ = true;

    QLabel* title_;
    QStackedWidget* body_;
    QLabel* errorText_;
    QPushButton* retry_;
    QLabel* noTypes_;
    QVBoxLayout* panel_;
    QPushButton* confirm_;
};

} // namespace cards

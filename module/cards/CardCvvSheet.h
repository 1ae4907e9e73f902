#pragma once
// The sheet that reveals a card's security data: the user asks for an e-mail
// code (event "query-cvv"), types it, and the back end checks it and answers
// the card number, expiry and CVV. The sheet closes with that answer (a map)
// for the my-cards page to show, and keeps none of it. A new code may be
// asked for 60 s after the last was sent (Clock::current() time). Widgets are
// named "cvvSheet.<part>".
#include "cards/CardPageParts.h"
#include "os/Clock.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cards {

class CardCvvSheet : public CardSheet {
public:
    // `context` gives the engine and the language (the page the sheet opens over).
    CardCvvSheet(QString cardId, QWidget* context);
    ~CardCvvSheet() override;

    int countdown() const { return countdown_; }
    bool sending() const { return sending_; }
    bool verifying() const { return verifying_; }
    std::optional<QString> error() const { return error_; }

    QCoro::Task<void> sendCode();
    QCoro::Task<void> submitVerify();

private:
    void startCountdown();
    void tick();
    void setErrorText(std::optional<QString> text);
    void render();
    QString t(const char* key) const;

    shell::EngineRef engine_;
    QString language_;
    QString cardId_;
    int countdown_ = 0;
    bool sending_ = false;
    bool verifying_ = false;
    std::optional<QString> error_;
    Clock::TimerId timer_ = 0;

    QLineEdit* code_;
    QPushButton* getCode_;
    QLabel* errorBox_;
    QPushButton* confirm_;
};

} // namespace cards

#pragma once
// The sheet that edits a card's remark, the name the card is listed under.
// It closes with true once the back end saved the text (an empty one too).
// Widgets are named "remarkSheet.<part>".
#include "cards/CardPageParts.h"
#include "shell/ShellContext.h"

#include <QCoroTask>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cards {

class CardRemarkSheet : public CardSheet {
public:
    CardRemarkSheet(QString cardId, const QString& remark, QWidget* context);

    bool submitting() const { return submitting_; }
    std::optional<QString> error() const { return error_; }
    QCoro::Task<void> submitRemark();

private:
    void setErrorText(std::optional<QString> text);
    QString t(const char* key) const;

    shell::EngineRef engine_;
    QString language_;
    QString cardId_;
    bool submitting_ = false;
    std::optional<QString> error_;
    QLineEdit* input_;
    QLabel* errorBox_;
    QPushButton* confirm_;
};

} // namespace cards

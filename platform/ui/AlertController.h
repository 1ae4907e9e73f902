#pragma once
// An alert (centred box) or action sheet (buttons at the bottom edge) with
// cancel, default and destructive actions. Present it on a parent with
// presentViewController. A tap dismisses it, then runs the action's handler.
// Action buttons are named "alertAction<N>" in the order the actions were added.
#include "ui/AlertAction.h"
#include "ui/ViewController.h"

#include <QList>

class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(const QString& title, const QString& message, Style style = Style::Alert,
        QObject* parent = nullptr);

    Style preferredStyle() const { return style_; }
    QString alertTitle() const { return alertTitle_; }
    QString message() const { return message_; }
    void setMessage(const QString& message);
    // Rich text (HTML) shown instead of the plain message.
    QString styledMessage() const { return styledMessage_; }
    void setStyledMessage(const QString& html);

    // At most one cancel action: a second one is refused with a warning.
    void addAction(const AlertAction& action);
    QList<AlertAction> actions() const { return actions_; }

    // Runs the action at index as a tap would: dismiss, then the handler.
    void triggerAction(int index);

protected:
    QWidget* loadView() override;

private:
    void refreshTexts();

    Style style_;
    QString alertTitle_;
    QString message_;
    QString styledMessage_;
    QList<AlertAction> actions_;
    bool acted_ = false;
    class QLabel* titleLabel_ = nullptr;
    class QLabel* messageLabel_ = nullptr;
};

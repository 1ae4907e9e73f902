#pragma once
// An alert (centred box) or action sheet (buttons at the bottom edge) with
// cancel, default and destructive actions. Present it on a parent with
// presentViewController. A tap dismisses it, then runs the action's handler.
// Action buttons are named "alertAction<N>" in the order the actions were added.
// An alert may carry text fields ("alertTextField<N>", made when added so that
// handlers can read them) and one accessory widget below the message.
#include "ui/AlertAction.h"
#include "ui/ViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class QLineEdit;

class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };

    AlertController(
        const QString& title, const QString& message, Style style = Style::Alert, QObject* parent = nullptr);
    ~AlertController() override;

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

    // Adds a text field (alerts only) and lets the caller set it up.
    QLineEdit* addTextField(const std::function<void(QLineEdit*)>& configure = {});
    QList<QLineEdit*> textFields() const;
    // A widget shown below the message (the alert takes it over); its own
    // size is kept.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return accessoryView_; }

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
    QList<QPointer<QLineEdit>> textFields_;
    QPointer<QWidget> accessoryView_;
    class QLabel* titleLabel_ = nullptr;
    class QLabel* messageLabel_ = nullptr;
};

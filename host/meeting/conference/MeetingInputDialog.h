#pragma once
// A small alert-style dialog with one text field and a cancel and a confirm
// button, for the create and join prompts of meetings. A tap dismisses it;
// confirm then hands over the field's text. Names: "meetingInput.field",
// "meetingInput.cancel", "meetingInput.confirm". Main thread only.
#include "ui/ViewController.h"

#include <functional>

class QLineEdit;

class MeetingInputDialog : public ViewController {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString message;
        QString placeholder;
        QString cancel;
        QString confirm;
    };
    MeetingInputDialog(Texts texts, std::function<void(const QString&)> onConfirm, QObject* parent = nullptr);

    QLineEdit* field() const { return field_; }

protected:
    QWidget* loadView() override;

private:
    Texts texts_;
    std::function<void(const QString&)> onConfirm_;
    QLineEdit* field_ = nullptr;
};

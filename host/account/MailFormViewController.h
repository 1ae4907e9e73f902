#pragma once
// The screens that send one e-mail address to the IM server (the password
// reset, the invitation): the address box and its button. A tap trims the
// address, checks it, and sends it; success shows a check-mark toast over the
// navigation controller and closes the screen when the toast hides; a refusal
// keeps the screen with its alert. The button stays enabled while a request
// runs. Main thread.
#include "screens/CommonViewController.h"

#include <functional>

class QLineEdit;
class QPushButton;

class MailFormViewController : public CommonViewController {
    Q_OBJECT
public:
    struct Texts {
        const char* title;
        const char* hint;
        const char* button;
        const char* empty; // catalogue keys of the two refusals
        const char* invalid;
        const char* sent;
    };
    // name: the screen's object name; its box is "<name>.mail", its button "<name>.send".
    MailFormViewController(const QString& name, Texts texts, const QString& initialMail, QObject* parent = nullptr);

    void clickSendMail();

protected:
    void viewDidLoad() override;
    // Sends the checked address; done runs with the server's success flag,
    // and not at all after a transport failure (its alert was shown).
    virtual void send(const QString& mail, std::function<void(bool success)> done) = 0;

private:
    Texts texts_;
    QString initialMail_;
    QLineEdit* editMail_ = nullptr;
    QPushButton* btnSend_ = nullptr;
};

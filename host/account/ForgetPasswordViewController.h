#pragma once
// Asks the IM server to send a password-reset mail to the address the account
// was registered under. Widgets: "forget.mail", "forget.send". Main thread.
#include "account/MailFormViewController.h"

class ForgetPasswordViewController : public MailFormViewController {
    Q_OBJECT
public:
    explicit ForgetPasswordViewController(QObject* parent = nullptr);

protected:
    void send(const QString& mail, std::function<void(bool)> done) override;
};

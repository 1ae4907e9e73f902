#include "account/ForgetPasswordViewController.h"

#include "im/rest/HttpRestHelper.h"

ForgetPasswordViewController::ForgetPasswordViewController(QObject* parent)
    : MailFormViewController(QStringLiteral("forget"),
          { "forget_title", "forget_mail_hint", "forget_send", "forget_mail_empty", "forget_mail_invalid",
              "forget_sent" },
          QString(), parent)
{
}

void ForgetPasswordViewController::send(const QString& mail, std::function<void(bool)> done)
{
    HttpRestHelper::sharedInstance().submitForgotPasswordToServer(
        mail,
        [done](bool success, const QString&, RestOutcome outcome) {
            if (outcome != RestOutcome::Transport)
                done(success);
        },
        nullptr);
}

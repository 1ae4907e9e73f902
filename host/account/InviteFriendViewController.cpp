#include "account/InviteFriendViewController.h"

#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/rest/HttpRestHelper.h"

InviteFriendViewController::InviteFriendViewController(const QString& sendToMailForInit, QObject* parent)
    : MailFormViewController(QStringLiteral("invite"),
          { "invite_title", "invite_mail_hint", "invite_send", "invite_mail_empty", "invite_mail_invalid",
              "invite_sent" },
          sendToMailForInit, parent)
{
}

void InviteFriendViewController::send(const QString& mail, std::function<void(bool)> done)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    HttpRestHelper::sharedInstance().submitInviteFriendToServer(
        mail, me ? me->nickname() : QString(), me ? me->user_mail() : QString(), me ? me->user_uid() : QString(),
        [done](bool success, const QString&, RestOutcome outcome) {
            if (outcome != RestOutcome::Transport)
                done(success);
        },
        nullptr);
}

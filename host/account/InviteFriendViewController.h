#pragma once
// Has the IM server send an e-mail that invites a person to download and use
// the app, in the local user's name. Opened with an address or without one.
// Widgets: "invite.mail", "invite.send". Main thread.
#include "account/MailFormViewController.h"

class InviteFriendViewController : public MailFormViewController {
    Q_OBJECT
public:
    explicit InviteFriendViewController(const QString& sendToMailForInit, QObject* parent = nullptr);

protected:
    void send(const QString& mail, std::function<void(bool)> done) override;
};

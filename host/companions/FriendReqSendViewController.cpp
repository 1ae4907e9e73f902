#include "companions/FriendReqSendViewController.h"

#include "app/LanguageManager.h"
#include "companions/CompanionRecords.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/MessageSender.h"
#include "im/providers/FriendsListProvider.h"

void FriendReqSendViewController::sendAddFriendRequest(const QString& uid, const QString& nickname, int maxFriend,
    const QString& say, QWidget*, std::function<void()> complete, std::function<void(const QString&)> refused)
{
    if (uid.isEmpty())
        return;
    const auto refuse = [&refused](const QString& reason) {
        if (refused)
            refused(reason);
    };
    IMClientUi& ui = IMClientUi::current();
    if (uid == CompanionRecords::localUid()) {
        const QString reason = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_self"));
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (roster && roster->isUserInRoster2(uid)) {
        const QString reason = LanguageManager::sharedManager()
                                   .localizedString(QStringLiteral("friend_request_already_friend"))
                                   .arg(nickname);
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    if (maxFriend >= 1 && roster && roster->size() >= maxFriend) {
        const QString reason
            = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_limit")).arg(maxFriend);
        ui.showAlert(LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_limit_title")),
            reason, LanguageManager::sharedManager().localizedString(QStringLiteral("general_got_it")));
        refuse(reason);
        return;
    }
    if (MessageSender::sendAddFriendRequestToServerMessage(uid, say) != 0) {
        const QString reason
            = LanguageManager::sharedManager().localizedString(QStringLiteral("friend_request_send_failed"));
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    if (complete)
        complete();
}

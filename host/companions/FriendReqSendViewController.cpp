#include "companions/FriendReqSendViewController.h"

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
        const QString reason = QStringLiteral("不能添加自己为好友哦！");
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    if (roster && roster->isUserInRoster2(uid)) {
        const QString reason = QStringLiteral("%1 已经是你的好友了，不需要再添加！").arg(nickname);
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    if (maxFriend >= 1 && roster && roster->size() >= maxFriend) {
        const QString reason = QStringLiteral("当前的交友规则允许你拥有%1个好友！").arg(maxFriend);
        ui.showAlert(QStringLiteral("不能再加更多好友了"), reason, QStringLiteral("知道了"));
        refuse(reason);
        return;
    }
    if (MessageSender::sendAddFriendRequestToServerMessage(uid, say) != 0) {
        const QString reason = QStringLiteral("添加好友请求发送失败，您可以稍后再试！");
        ui.showAlertWarn(reason);
        refuse(reason);
        return;
    }
    if (complete)
        complete();
}

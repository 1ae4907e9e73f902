#include "im/client/QueryFriendInfoAsync.h"

#include "im/base/BasicTool.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/core/ClientCoreSDK.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/HttpRestHelper.h"
#include "ui/NavigationController.h"

#include <QPointer>

void QueryFriendInfoAsync::doIt(const QString& uid, QWidget* hudParentView, Complete complete)
{
    HttpRestHelper::sharedInstance().submitGetFriendInfoToServer(
        false, QString(), uid,
        [complete](bool ok, std::shared_ptr<UserEntity> user, RestOutcome outcome) {
            if (complete && outcome != RestOutcome::Transport)
                complete(ok, user);
        },
        hudParentView);
}

void QueryFriendInfoAsync::doIt(bool useMail, const QString& mail, const QString& uid, QWidget* hudParentView,
    NavigationController* nav, bool canOpenChat)
{
    QPointer<NavigationController> navigation(nav);
    HttpRestHelper::sharedInstance().submitGetFriendInfoToServer(
        useMail, mail, uid,
        [useMail, mail, navigation, canOpenChat](bool ok, std::shared_ptr<UserEntity> user, RestOutcome outcome) {
            // A transport failure already showed the envelope's network alert.
            if (outcome == RestOutcome::Transport)
                return;
            IMClientUi& ui = IMClientUi::current();
            if (!ok) {
                // A lookup that failed found nobody only in appearance: the
                // person is told that it failed, not that the address has no
                // account or the ID does not exist (an expired login has
                // its own alert from the REST client).
                if (outcome == RestOutcome::Refused)
                    ui.showAlertWarn(BasicTool::localizedString(QStringLiteral("general_load_failed")));
                return;
            }
            if (ok && user) {
                IMClientManager& manager = IMClientManager::sharedInstance();
                const auto roster = manager.getFriendsListProvider();
                if (roster && roster->isUserInRoster2(user->user_uid())) {
                    // The lookup answers who the user is, not what this
                    // account noted of them: the roster's remark stays.
                    if (const auto known = roster->getFriendInfoByUid2(user->user_uid())) {
                        if (user->friendRemark().isNull())
                            user->setFriendRemark(known->friendRemark());
                        if (user->friendMobileNum().isNull())
                            user->setFriendMobileNum(known->friendMobileNum());
                        if (user->friendMoreDesc().isNull())
                            user->setFriendMoreDesc(known->friendMoreDesc());
                    }
                    roster->putFriend(user);
                } else if (const auto alarms = manager.getAlarmsProvider())
                    alarms->updateAlarmTitleAndExtra1(
                        AlarmDto::StrangerChat, user->user_uid(), user->nickname(), user->userAvatarFileName(), true);
                ui.goFriendInfoViewController(navigation.data(), user, canOpenChat);
                return;
            }
            if (useMail) {
                ui.showConfirm(BasicTool::localizedString(QStringLiteral("im_email_not_registered")),
                    BasicTool::localizedString(QStringLiteral("im_email_invite")),
                    BasicTool::localizedString(QStringLiteral("contacts_invite")),
                    ui.localizedString(QStringLiteral("general_cancel")), [navigation, mail] {
                        IMClientUi::current().goInviteFriendViewController(navigation.data(), mail);
                    });
            } else {
                ui.showAlert(ui.localizedString(QStringLiteral("general_tip")),
                    BasicTool::localizedString(QStringLiteral("im_id_not_found")),
                    ui.localizedString(QStringLiteral("general_confirm_btn")));
            }
        },
        hudParentView);
}

void QueryFriendInfoAsync::gotoWatchUserInfo(const QString& uid, const std::shared_ptr<UserEntity>& user,
    NavigationController* nav, QWidget* view, ViewController*)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    IMClientUi& ui = IMClientUi::current();
    if (manager.isLocalUser(uid)) {
        ui.goUserViewController(nav);
        return;
    }
    if (user) {
        ui.goFriendInfoViewController(nav, user, true);
        return;
    }
    if (ClientCoreSDK::sharedInstance().isConnectedToServer()) {
        doIt(false, QString(), uid, view, nav, true);
        return;
    }
    const auto roster = manager.getFriendsListProvider();
    if (const auto known = roster ? roster->getFriendInfoByUid2(uid) : nullptr)
        ui.goFriendInfoViewController(nav, known, true);
    else
        ui.showAlertWarn(BasicTool::localizedString(QStringLiteral("im_network_weak")));
}

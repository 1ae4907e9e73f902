#include "im/client/GChatDataHelper.h"

#include "im/base/BasicTool.h"
#include "im/base/GroupEntity.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/client/ChatDataHelper.h"
#include "im/client/IMClientManager.h"
#include "im/client/IMClientUi.h"
#include "im/client/LocalPushHelper.h"
#include "im/client/MessageRevokingManager.h"
#include "im/providers/AlarmsProvider.h"
#include "im/providers/FriendsListProvider.h"
#include "im/providers/GroupsMessagesProvider.h"

void GChatDataHelper::addChatMessageDataIncoming(const QString& fp, const QString& gid, const QString& gname,
    MsgBody4Group body, const QDateTime& date, bool showNotify, bool playAudio, const QuoteMeta* quote)
{
    IMClientManager& manager = IMClientManager::sharedInstance();
    const auto alarms = manager.getAlarmsProvider();
    const auto provider = manager.getGroupsMessagesProvider();
    if (!provider || !alarms || gid.isEmpty())
        return;
    if (body.nickName.isEmpty() || body.nickName == body.f) {
        if (const auto roster = manager.getFriendsListProvider()) {
            const auto known = roster->getFriendInfoByUid2(body.f);
            if (known && !known->nickname().isEmpty())
                body.nickName = known->nickname();
        }
    }
    if (body.ty == 91) {
        if (MessageRevokingManager::processRevokeMessage_incoming(2, fp, gid, body.f, body.m))
            alarms->addAGroupChatMsgAlarm(91, gid, gname, body.nickName, body.m, date, 0, false);
        return;
    }
    if (body.ty == 92) {
        ChatDataHelper::applyDeleteForEveryone(2, gid, body.f, body.m);
        return;
    }
    const CVXMessage::Ptr message
        = CVXMessage::prepareChatMessageData_incoming(body.m, body.nickName, date, body.ty, body.f);
    message->fingerPrintOfProtocal = fp;
    message->fingerPrintOfParent = body.parentFp;
    if (quote)
        message->setQuoteMeta(quote);
    if (!provider->putMessage(gid, message))
        return;
    const bool toneOn = (playAudio || showNotify) && UserDefaultsToolKits::isChatMsgToneOpen(gid);
    if (playAudio && toneOn)
        IMClientUi::current().playMessageReceivedSound();
    int unread = 0;
    bool at = false;
    if (manager.currentFrontGroupChattingGroupID() != gid) {
        unread = 1;
        at = BasicTool::isAtMe(body.at);
        if (showNotify && toneOn)
            LocalPushHelper::showAGroupChatMsgPush(
                GroupEntity::isWorldChat(gid), body.ty, body.m, body.nickName, gname, gid);
    }
    alarms->addAGroupChatMsgAlarm(body.ty, gid, gname, body.nickName, body.m, date, unread, at);
}

void GChatDataHelper::addSystemInfoData(const QString& gid, const QString& gname, const QString& infoContent,
    const QDateTime& date, bool showNotify, bool playAudio)
{
    const MsgBody4Group body = MsgBody4Group::constructGroupSystenMsgBody(gid, infoContent);
    addChatMessageDataIncoming(QString(), gid, gname, body, date, showNotify, playAudio, &body);
}

CVXMessage::Ptr GChatDataHelper::addChatMessageData_outgoing(const QString& gid, const CVXMessage::Ptr& message)
{
    if (!message)
        return message;
    message->fingerPrintOfParent = message->fingerPrintOfProtocal;
    if (const auto provider = IMClientManager::sharedInstance().getGroupsMessagesProvider())
        provider->putMessage(gid, message);
    return message;
}

void GChatDataHelper::addSystenInfo_wordChatPortalForLocalUser()
{
    addSystemInfoData(QStringLiteral("-1"), BasicTool::localizedString(QStringLiteral("world_channel")),
        BasicTool::localizedString(QStringLiteral("im_world_channel_empty"))
            .arg(BasicTool::localizedString(QStringLiteral("world_channel"))),
        QDateTime(), false, false);
}

void GChatDataHelper::addSystemInfo_joinGroupSucess(
    bool byCard, const QString& sharedByNickname, const QString& gid, const QString& gname, int memberCount)
{
    const QString sharer = BasicTool::trim(sharedByNickname).isEmpty()
        ? QString()
        : BasicTool::localizedString(QStringLiteral("im_shared_by")).arg(sharedByNickname);
    const QString count = memberCount < 1
        ? QString()
        : BasicTool::localizedString(QStringLiteral("im_group_member_count")).arg(memberCount);
    const QString text = byCard ? BasicTool::localizedString(QStringLiteral("im_joined_by_card")).arg(sharer, count)
                                : BasicTool::localizedString(QStringLiteral("im_joined_by_qr")).arg(sharer, count);
    addSystemInfoData(gid, gname, text, QDateTime(), false, false);
}

void GChatDataHelper::addSystenInfo_transferSucessForLocalUser(
    const QString& newOwnerName, const QString& gid, const QString& gname)
{
    if (newOwnerName.isNull())
        return;
    addSystemInfoData(gid, gname, BasicTool::localizedString(QStringLiteral("im_owner_transferred")).arg(newOwnerName),
        QDateTime(), false, false);
}

QString GChatDataHelper::memberPart(const QList<std::shared_ptr<UserEntity>>& members)
{
    const QString first = members.first() ? members.first()->nickname() : QString();
    if (members.size() == 1)
        return QStringLiteral("\"%1\"").arg(first);
    return BasicTool::localizedString(QStringLiteral("im_members_and_more")).arg(first).arg(members.size());
}

void GChatDataHelper::addSystenInfo_removeMembersSucessForLocalUser(
    const QList<std::shared_ptr<UserEntity>>& members, const QString& gid, const QString& gname)
{
    if (members.isEmpty())
        return;
    addSystemInfoData(gid, gname, BasicTool::localizedString(QStringLiteral("im_you_removed")).arg(memberPart(members)),
        QDateTime(), false, false);
}

void GChatDataHelper::addSystenInfo_inviteMembersSucessForLocalUser(
    const QList<std::shared_ptr<UserEntity>>& members, const QString& gid, const QString& gname)
{
    if (members.isEmpty())
        return;
    addSystemInfoData(gid, gname, BasicTool::localizedString(QStringLiteral("im_you_invited")).arg(memberPart(members)),
        QDateTime(), false, false);
}

void GChatDataHelper::addSystemInfo_groupNameChangedForLocalUser(const QString& gid, const QString& newGroupname)
{
    addSystemInfoData(gid, newGroupname,
        BasicTool::localizedString(QStringLiteral("im_you_renamed_group")).arg(newGroupname), QDateTime(), false,
        false);
}

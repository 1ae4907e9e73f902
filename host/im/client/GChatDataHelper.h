#pragma once
// The group-chat counterpart of ChatDataHelper, plus the local system lines of
// group events. Main thread.
#include "im/base/UserEntity.h"
#include "im/store/CVXMessage.h"
#include "im/store/MsgBody4Group.h"

#include <QDateTime>
#include <memory>

class GChatDataHelper {
public:
    static void addChatMessageDataIncoming(const QString& fp, const QString& gid, const QString& gname,
        MsgBody4Group body, const QDateTime& date, bool showNotify, bool playAudio, const QuoteMeta* quote);
    static void addSystemInfoData(const QString& gid, const QString& gname, const QString& infoContent,
        const QDateTime& date, bool showNotify, bool playAudio);
    static CVXMessage::Ptr addChatMessageData_outgoing(const QString& gid, const CVXMessage::Ptr& message);

    static void addSystenInfo_wordChatPortalForLocalUser();
    static void addSystemInfo_joinGroupSucess(
        bool byCard, const QString& sharedByNickname, const QString& gid, const QString& gname, int memberCount);
    static void addSystenInfo_transferSucessForLocalUser(
        const QString& newOwnerName, const QString& gid, const QString& gname);
    static void addSystenInfo_removeMembersSucessForLocalUser(
        const QList<std::shared_ptr<UserEntity>>& members, const QString& gid, const QString& gname);
    static void addSystenInfo_inviteMembersSucessForLocalUser(
        const QList<std::shared_ptr<UserEntity>>& members, const QString& gid, const QString& gname);
    static void addSystemInfo_groupNameChangedForLocalUser(const QString& gid, const QString& newGroupname);

private:
    static QString memberPart(const QList<std::shared_ptr<UserEntity>>& members);
};

#include "friendship/FriendReqProcess.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"

namespace {
QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}
} // namespace

int FriendReqProcess::friendLimit(const QString& maxFriend)
{
    return BasicTool::getIntValue(maxFriend, 1);
}

FriendReqProcess::Accept FriendReqProcess::acceptDecision(bool requesterInRoster, int rosterSize, int limit)
{
    if (requesterInRoster)
        return Accept::AlreadyFriend;
    return rosterSize >= limit ? Accept::OverLimit : Accept::Send;
}

QString FriendReqProcess::overLimitText(int limit)
{
    return text("friend_req_over_limit").arg(limit);
}

QString FriendReqProcess::acceptFailedText(int code)
{
    return text("friend_req_agree_failed").arg(code);
}

QString FriendReqProcess::rejectFailedText(const QString& nickname, const QString& uid, int code)
{
    return text("friend_req_reject_failed").arg(nickname, uid, QString::number(code));
}

QString FriendReqProcess::rejectedText(const QString& nickname, const QString& uid)
{
    return text("friend_req_rejected").arg(nickname, uid);
}

#include "contacts/FriendInfoRules.h"

#include "app/LanguageManager.h"
#include "im/base/BasicTool.h"
#include "im/base/UserEntity.h"

namespace {
QString text(const char* key)
{
    return LanguageManager::sharedManager().localizedString(QString::fromLatin1(key));
}
} // namespace

FriendInfoRules::RemarkLayout FriendInfoRules::remarkLayout(bool isFriend, const UserEntity& remark)
{
    RemarkLayout layout;
    if (!BasicTool::isStringEmpty(remark.friendRemark())) {
        layout.nicknameTopGap = 17;
        layout.originalNicknameHeight = 22;
    }
    if (!isFriend)
        return layout;
    layout.mobileHeight = BasicTool::trim(remark.friendMobileNum()).isEmpty() ? 0 : 50;
    layout.moreDescHeight = BasicTool::trim(remark.friendMoreDesc()).isEmpty() ? 0 : 50;
    layout.blockHeight = 50 + layout.mobileHeight + layout.moreDescHeight;
    return layout;
}

QString FriendInfoRules::latestLoginLine(const UserEntity& user)
{
    const QString time = user.getLatestLoginTimeStr();
    return time.isEmpty() ? text("friend_info_never_logged_in") : time;
}

QString FriendInfoRules::whatsUpLine(const QString& whatsUp)
{
    return whatsUp.isEmpty() ? text("friend_info_no_whatsup") : whatsUp;
}

QString FriendInfoRules::captionLine(const QString& userDesc)
{
    return userDesc.isEmpty() ? text("friend_info_no_caption") : userDesc;
}

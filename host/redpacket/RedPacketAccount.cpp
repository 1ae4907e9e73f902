#include "redpacket/RedPacketAccount.h"

#include "app/ProductTokens.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"
#include "im/providers/FriendsListProvider.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/DispatchQueue.h"
#include "os/UserDefaults.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace redpacketaccount {

QString ownUid()
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    return me ? me->user_uid() : QString();
}

QString friendNickname(const QString& uid)
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto friendInfo = roster ? roster->getFriendInfoByUid2(uid) : nullptr;
    return friendInfo ? friendInfo->nickname() : QString();
}

QString friendShownName(const QString& uid)
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto friendInfo = roster && !uid.isEmpty() ? roster->getFriendInfoByUid2(uid) : nullptr;
    if (!friendInfo)
        return {};
    return friendInfo->nickname().isEmpty() ? friendInfo->user_uid() : friendInfo->nickname();
}

QString friendAvatarFile(const QString& uid)
{
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto friendInfo = roster && !uid.isEmpty() ? roster->getFriendInfoByUid2(uid) : nullptr;
    return friendInfo ? friendInfo->userAvatarFileName() : QString();
}

QString productToken(const QString& logTag, bool userDefault)
{
    const QString token = ProductTokens::authToken(logTag);
    if (!token.isEmpty() || !userDefault)
        return token;
    return UserDefaults::standard().stringForKey(EmailLoginAPIManager::kTokenKey);
}

QString avatarFileOf(const QString& uid)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (me && !uid.isEmpty() && me->user_uid() == uid)
        return me->userAvatarFileName();
    const auto roster = IMClientManager::sharedInstance().getFriendsListProvider();
    const auto friendInfo = roster ? roster->getFriendInfoByUid2(uid) : nullptr;
    return friendInfo ? friendInfo->userAvatarFileName() : QString();
}

void loadAvatar(QObject* owner, const QString& fileName, const QString& uid, const QString& logTag,
    std::function<void(const QImage& image)> done)
{
    if (fileName.isEmpty() || uid.isEmpty())
        return;
    QPointer<QObject> weak(owner);
    FileDownloadHelper::loadUserAvatarWithFileName(
        fileName, uid, logTag, [weak, done = std::move(done)](bool ok, const QImage& image) {
            if (!ok || image.isNull())
                return;
            DispatchQueue::main().async([weak, done, image] {
                if (weak)
                    done(image);
            });
        });
}

QPixmap round(const QImage& image, int size)
{
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(0, 0, size, size);
    p.setClipPath(circle);
    p.drawImage(QRect(0, 0, size, size), image);
    return out;
}

} // namespace redpacketaccount

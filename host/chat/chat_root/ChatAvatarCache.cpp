#include "chat/chat_root/ChatAvatarCache.h"

#include "chat/MessagesViewController.h"
#include "im/base/UserEntity.h"
#include "im/client/IMClientManager.h"
#include "im/files/FileDownloadHelper.h"

#include <memory>

void ChatAvatarCache::loadOwn(const QString& myUid, const QString& logTag, QObject* owner, std::function<void()> loaded)
{
    const auto me = IMClientManager::sharedInstance().localUserInfo();
    if (!me || me->userAvatarFileName().isEmpty())
        return;
    QPointer<QObject> alive(owner);
    FileDownloadHelper::loadUserAvatarWithFileName(
        me->userAvatarFileName(), myUid, logTag, [this, alive, loaded](bool ok, const QImage& image) {
            if (alive && ok && !image.isNull()) {
                outgoing_ = image;
                loaded();
            }
        });
}

QImage ChatAvatarCache::incoming(const QString& uid, const std::function<QString()>& fileName, const QString& logTag,
    QObject* owner, std::function<void()> loaded)
{
    if (uid.isEmpty())
        return {};
    if (const auto it = incoming_.constFind(uid); it != incoming_.constEnd())
        return *it;
    if (loads_.contains(uid))
        return {};
    loads_.insert(uid);
    QPointer<QObject> alive(owner);
    FileDownloadHelper::loadUserAvatarIntelligent(
        fileName ? fileName() : QString(), uid, logTag,
        [this, alive, uid, loaded](bool ok, const QImage& image) {
            if (!alive || !ok || image.isNull())
                return;
            incoming_.insert(uid, image);
            loaded();
        },
        true);
    return {};
}

QImage ChatAvatarCache::imageFor(MessagesViewController* screen, const QString& senderId,
    const std::function<QString()>& fileName, const QString& logTag)
{
    if (senderId == screen->senderId())
        return outgoing_;
    QPointer<MessagesViewController> weak(screen);
    return incoming(senderId, fileName, logTag, screen, [weak] {
        if (weak)
            weak->refreshCollectionView();
    });
}

#pragma once
// The avatars a conversation screen shows: the own one, and each member's or
// peer's, loaded once per uid (by the avatar file name when one is known,
// else by the uid). A finished load calls back so that the screen redraws.
// Main thread.
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <functional>

class MessagesViewController;

class ChatAvatarCache {
public:
    // A row's avatar on screen: the own one for the local user's rows, else
    // the sender's, the screen redrawn when a load ends.
    QImage imageFor(MessagesViewController* screen, const QString& senderId, const std::function<QString()>& fileName,
        const QString& logTag);
    QImage outgoing() const { return outgoing_; }
    // Loads the local user's avatar when the user has one.
    void loadOwn(const QString& myUid, const QString& logTag, QObject* owner, std::function<void()> loaded);
    // The avatar of uid; null while it loads (or when none could be loaded).
    // fileName runs once, when the load starts.
    QImage incoming(const QString& uid, const std::function<QString()>& fileName, const QString& logTag, QObject* owner,
        std::function<void()> loaded);

private:
    QImage outgoing_;
    QHash<QString, QImage> incoming_;
    QSet<QString> loads_;
};

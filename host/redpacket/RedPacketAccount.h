#pragma once
// Who the red-packet screens act for: the logged-in IM user's uid, a friend's
// nickname, and the product token their calls carry. Main thread.
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>

namespace redpacketaccount {

// Empty before the IM login.
QString ownUid();
// Empty when the uid is no friend or the friend has no nickname.
QString friendNickname(const QString& uid);
// A friend's nickname, or the uid the friend's record holds when it has none;
// empty when the uid is no friend.
QString friendShownName(const QString& uid);
// The avatar file a friend's record names; empty when the uid is no friend or
// the record names none.
QString friendAvatarFile(const QString& uid);
// The current token unless empty or "N/A", else the stored one; with
// userDefault also the user default "tolvana_jwt_token" after them (the open
// view and the full pages). Logged by its length only, under the tag.
QString productToken(const QString& logTag, bool userDefault);

// The avatar file of a uid: the user's own, else a friend's; empty when none.
QString avatarFileOf(const QString& uid);
// Loads an avatar (the loader may answer on any thread) and hands a loaded
// image to done on the main thread while owner lives; nothing for an empty
// file name or uid, or a failed load.
void loadAvatar(QObject* owner, const QString& fileName, const QString& uid, const QString& logTag,
    std::function<void(const QImage& image)> done);
// The image as a circle of the given size, for the avatar labels.
QPixmap round(const QImage& image, int size);

} // namespace redpacketaccount

#pragma once
// The friend-info screen's host ("com.oru.chat/friendinfo", entry type 9, its
// own engine per opening): the friend's card fixed at creation, the friend's
// photos and voice introductions, the cached voice download, the remark, the
// deletion of the friend and the way into the chat. "downloadVoiceFile" takes
// the address itself as its argument and answers "DOWNLOAD_FAILED" also for
// an HTTP error status (nothing is cached then) and after a minute without
// the whole file. After a deletion the screen closes once the answer left.
#include "companions/CompanionHost.h"

namespace net {
class AccessManager;
}

class FriendInfoVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 9;
    static constexpr const char* kChannel = "com.oru.chat/friendinfo";

    // Any text may be null.
    static FriendInfoVeneerViewController* createWithFriendId(const QString& friendId, const QString& nickname,
        const QString& avatarUrl, const QString& sex, const QString& whatsUp, const QString& userDesc);
    QString friendId() const { return friendId_; }
    // Where a voice of url is kept once downloaded.
    static QString voiceCachePath(const QString& url);

    void openChatWithFriendId(const QString& uid);
    void startVoiceCallWithFriendId(const QString& uid);
    void startVideoCallWithFriendId(const QString& uid);

protected:
    void addMethods(VeneerMethodTable& table) override;
    bool handleCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;

private:
    using CompanionHost::CompanionHost;
    void mediaList(int resourceType, veneer::MethodReply reply);
    void downloadVoiceFile(const QString& url, veneer::MethodReply reply);
    void saveRemark(const QVariantMap& args, veneer::MethodReply reply);
    void deleteFriend(veneer::MethodReply reply);
    void showNotSupported(const QString& message);

    QString friendId_;
    QString friendNickname_;
    QString friendAvatarUrl_;
    QString friendSex_;
    QString friendWhatsUp_;
    QString friendUserDesc_;
    net::AccessManager* network_ = nullptr;
};

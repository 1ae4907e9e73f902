#pragma once
// Login results, link loss and kick-outs of the IM core. After a successful
// login it loads the roster and groups and pulls what arrived while offline;
// a refused token or a kick-out leads the user back to the login screen.
// Main thread.
#include "im/base/ObserverCallback.h"
#include "im/core/ChatBaseEvent.h"

class ChatBaseEventImpl : public ChatBaseEvent {
public:
    void onLoginResponse(int code) override;
    void onLinkClose(int code) override;
    void onKickout(const PKickoutInfo& info) override;

    void afterLinkSucess();
    void syncLocalUserAvatar();
    static void syncAvatarByUid(const QString& uid);
    // The recent chats' friend rows take the roster's names (remark or nickname).
    static void titleChatsByRoster();

    ObserverCallback loginOkForLaunchObserver() const { return loginOkForLaunchObserver_; }
    void setLoginOkForLaunchObserver(ObserverCallback observer) { loginOkForLaunchObserver_ = std::move(observer); }
    ObserverCallback networkStatusObserver() const { return networkStatusObserver_; }
    void setNetworkStatusObserver(ObserverCallback observer) { networkStatusObserver_ = std::move(observer); }

private:
    // What follows a login once the message store is open: the roster, the
    // groups, what waited offline and the avatar.
    void afterStoreOpen(const QString& uid);

    ObserverCallback loginOkForLaunchObserver_;
    ObserverCallback networkStatusObserver_;
};

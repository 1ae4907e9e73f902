#pragma once
// The application's one entry to the IM side: configures the IM core once,
// owns the three listeners the core calls and every in-memory IM store, holds
// the logged-in IM user and the ids of the chat now on screen.
//
// The stores are made by initQuorvalink and dropped by releaseQuorvalink (the
// revoke manager stays, cleared). Everything but sharedInstance runs on the
// main thread; the logged-in user may be read from any thread.
#include "im/base/ObserverCallback.h"
#include "im/base/UserEntity.h"
#include "im/core/PLoginInfo.h"
#include "os/NotificationCenter.h"
#include "os/Timer.h"

#include <QMutex>
#include <memory>

class AlarmsProvider;
class ChatBaseEventImpl;
class ChatMessageEventImpl;
class FriendsListProvider;
class FriendsReqProvider;
class GroupsMessagesProvider;
class GroupsProvider;
class MessageQoSEventImpl;
class MessageRevokingManager;
class MessagesProvider;

class IMClientManager {
public:
    static IMClientManager& sharedInstance();

    void initQuorvalink();
    void releaseQuorvalink();
    void resetInitFlag() { init_ = false; }
    bool isInit() const { return init_; }
    // Changes at every start and release: an answer to a request made before it belongs
    // to a session that is over (a logout, maybe another account) and must
    // not land in the stores of the next one.
    quint64 session() const { return session_; }
    bool isCurrentSession(quint64 session) const { return session == session_; }
    // Logout packet (when logged in), core release, a short pause, release.
    void doLogoutIMServer();

    // Sends the IM login. Unlike a bare core login, a link that does not come
    // up (the first connect failed, or the network was away) is retried by the
    // core's automatic re-login instead of staying down until the next start;
    // a regained network retries too. Returns the core's send code.
    int loginIMServer(const PLoginInfo& info);
    // Login results, from the base listener. Repeated refusals stretch the
    // automatic re-login interval (2 s doubling up to 60 s) instead of asking
    // the server every 2 s forever; a success restores it. Returns whether
    // this refusal is the first of a run (the one the user is told about).
    bool noteLoginRefused();
    void noteLoginSucceeded();

    std::shared_ptr<ChatBaseEventImpl> getBaseEventListener() const { return baseEventListener_; }
    std::shared_ptr<ChatMessageEventImpl> getTransDataListener() const { return transDataListener_; }
    std::shared_ptr<MessageQoSEventImpl> getMessageQoSListener() const { return messageQoSListener_; }
    std::shared_ptr<MessagesProvider> getMessagesProvider() const { return messagesProvider_; }
    std::shared_ptr<GroupsMessagesProvider> getGroupsMessagesProvider() const { return groupsMessagesProvider_; }
    std::shared_ptr<AlarmsProvider> getAlarmsProvider() const { return alarmsProvider_; }
    std::shared_ptr<FriendsListProvider> getFriendsListProvider() const { return friendsListProvider_; }
    std::shared_ptr<GroupsProvider> getGroupsProvider() const { return groupsProvider_; }
    std::shared_ptr<FriendsReqProvider> getFriendsReqProvider() const { return friendsReqProvider_; }
    std::shared_ptr<MessageRevokingManager> getMessageRevokingManager() const { return messageRevokingManager_; }

    bool isLocalUser(const QString& uid) const;
    void setLiveStatusChangeObs(ObserverCallback observer);
    ObserverCallback getLiveStatusChangeObs() const;
    std::shared_ptr<UserEntity> localUserInfo() const;
    void setLocalUserInfo(std::shared_ptr<UserEntity> user);

    QString currentFrontChattingUserUID() const { return currentFrontChattingUserUID_; }
    void setCurrentFrontChattingUserUID(const QString& uid) { currentFrontChattingUserUID_ = uid; }
    QString currentFrontTempChattingUserUID() const { return currentFrontTempChattingUserUID_; }
    void setCurrentFrontTempChattingUserUID(const QString& uid) { currentFrontTempChattingUserUID_ = uid; }
    QString currentFrontGroupChattingGroupID() const { return currentFrontGroupChattingGroupID_; }
    void setCurrentFrontGroupChattingGroupID(const QString& gid) { currentFrontGroupChattingGroupID_ = gid; }

private:
    IMClientManager();
    void onReachabilityChanged(int status);
    void retryLinkIfDown();

    bool init_ = false;
    std::shared_ptr<ChatBaseEventImpl> baseEventListener_;
    std::shared_ptr<ChatMessageEventImpl> transDataListener_;
    std::shared_ptr<MessageQoSEventImpl> messageQoSListener_;
    std::shared_ptr<MessagesProvider> messagesProvider_;
    std::shared_ptr<GroupsMessagesProvider> groupsMessagesProvider_;
    std::shared_ptr<AlarmsProvider> alarmsProvider_;
    std::shared_ptr<FriendsListProvider> friendsListProvider_;
    std::shared_ptr<GroupsProvider> groupsProvider_;
    std::shared_ptr<FriendsReqProvider> friendsReqProvider_;
    std::shared_ptr<MessageRevokingManager> messageRevokingManager_;

    mutable QMutex userLock_;
    std::shared_ptr<UserEntity> localUserInfo_;
    QString currentFrontChattingUserUID_;
    QString currentFrontTempChattingUserUID_;
    QString currentFrontGroupChattingGroupID_;

    Timer linkCheck_;
    int loginRefusals_ = 0;
    quint64 session_ = 0;
    NotificationCenter::Token reachabilityToken_ = 0;
};

#pragma once
// Local notifications of IM events: composes the body and hands it to the
// app's notification request with the kind's fixed identifier. Main thread.
#include <QString>
#include <QVariantMap>

class LocalPushHelper {
public:
    // What a chat message's or a group invitation's notification is about
    // (its userInfo): the chat a click on it opens.
    static inline const QString kChatTypeKey = QStringLiteral("chatType");
    static inline const QString kChatIdKey = QStringLiteral("chatId");
    static inline const QString kChatNameKey = QStringLiteral("chatName");
    static inline const QString kFriendChat = QStringLiteral("friend");
    static inline const QString kStrangerChat = QStringLiteral("stranger");
    static inline const QString kGroupChat = QStringLiteral("group");

    static void showAddFriendRequestPush(const QString& nickname);
    static void showAddFriendRequest_RESPONSE_FOR_ERROR_SERVER_TO_A_Push(const QString& errorText);
    static void showNewFriendAddSucessPush(const QString& nickname);
    static void showAddFriendBeRejectPush(const QString& nickname);
    static void showVoiceAndVideoRequestPush(const QString& nickname);
    // The chat's ids (uid, gid) name the chat that a click opens.
    static void showRecievedFriendMessagePush(
        const QString& displayName, const QString& preview, const QString& uid = {});
    static void showRealTimeVoiceRequestPush(const QString& nickname);
    static void showATempChatMsgPush(
        int msgType, const QString& msg, const QString& fromNickName, const QString& uid = {});
    static void showAGroupChatMsgPush(bool isWorldChat, int msgType, const QString& msg, const QString& fromNickName,
        const QString& toGname, const QString& gid = {});
    static void showMyselfBeInvitedGroupPush(
        const QString& gname, const QString& inviterNickname, const QString& gid = {});
    static void cancalAllLocalPush();

private:
    static void push(const QString& body, int kind, const QVariantMap& userInfo = {});
    static QVariantMap aboutChat(const QString& type, const QString& id, const QString& name);
};

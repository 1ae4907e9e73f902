#pragma once
// Local notifications of IM events: composes the body and hands it to the
// app's notification request with the kind's fixed identifier. Main thread.
#include <QString>

class LocalPushHelper {
public:
    static void showAddFriendRequestPush(const QString& nickname);
    static void showAddFriendRequest_RESPONSE_FOR_ERROR_SERVER_TO_A_Push(const QString& errorText);
    static void showNewFriendAddSucessPush(const QString& nickname);
    static void showAddFriendBeRejectPush(const QString& nickname);
    static void showVoiceAndVideoRequestPush(const QString& nickname);
    static void showRecievedFriendMessagePush(const QString& displayName, const QString& preview);
    static void showRealTimeVoiceRequestPush(const QString& nickname);
    static void showATempChatMsgPush(int msgType, const QString& msg, const QString& fromNickName);
    static void showAGroupChatMsgPush(
        bool isWorldChat, int msgType, const QString& msg, const QString& fromNickName, const QString& toGname);
    static void showMyselfBeInvitedGroupPush(const QString& gname, const QString& inviterNickname);
    static void cancalAllLocalPush();

private:
    static void push(const QString& body, int kind);
};

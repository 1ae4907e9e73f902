#pragma once
// Readers of the contents of incoming application messages of the friend
// side (online and offline notices, friend requests, call signalling). Each
// logs what it read (only the content's length: contents are private) and
// returns the text itself or the parsed record.
#include <QString>
#include <memory>

class UserEntity;

class MessageHelper {
public:
    static QString pareseRecieveOnlineNotivication(const QString& sender, const QString& msg);
    static QString pareseRecieveOfflineNotivication(const QString& sender, const QString& msg);
    static QString parseAddFriendRequestResponse_for_error_server_to_a(const QString& msg);
    // The requester; nullptr when the content is not a user record.
    static std::shared_ptr<UserEntity> parseAddFriendRequestInfo_server_to_b(const QString& msg);
    static std::shared_ptr<UserEntity> parseProcessAdd_Friend_Req_friend_Info_Server_To_ClientMessage(
        const QString& msg);
    static std::shared_ptr<UserEntity> parseProcessAdd_Friend_Req_SERVER_TO_A_REJECT_RESULTMessage(const QString& msg);
    static QString pareseVideoAndVoiceRequest_Requestting_from_a(const QString& msg);

    static QString pareseVideoAndVoice_EndChatting_from_a(const QString& msg) { return msg; }
    static QString pareseVideoAndVoice_SwitchToVoiceOnly_from_a(const QString& msg) { return msg; }
    static QString pareseVideoAndVoice_SwitchToVoiceAndVideo_from_a(const QString& msg) { return msg; }
    static QString pareseVideoAndVoiceRequest_Abort_from_a(const QString& msg) { return msg; }
    static QString pareseVideoAndVoiceRequest_Accept_to_a(const QString& msg) { return msg; }
    static QString pareseVideoAndVoiceRequest_Reject_to_a(const QString& msg) { return msg; }
};

#pragma once
// Friend chat senders and the friend-request and call-signalling commands.
// (The readers of incoming friend contents are MessageHelper in the store.)
// The Async operations start on the main thread and call their completion
// once on the main queue (see ChatSendFlow); the plain operations send on the
// caller's thread and return the core's code. The friend request's Async
// operation runs on the main thread.
#include "im/client/ChatSendFlow.h"
#include "im/store/CMDBody4AddFriendRequest.h"
#include "im/store/CMDBody4ProcessFriendRequest.h"
#include "im/store/ContactMeta.h"
#include "im/store/FileMeta.h"
#include "im/store/LocationMeta.h"
#include "im/store/MsgBodyRoot.h"
#include "im/store/RevokedMeta.h"

class MessageSender {
public:
    using Completion = ChatSendFlow::Completion;
    using Quote = std::optional<QuoteMeta>;

    static void sendPlainTextMessageAsync(const QString& uid, const QString& text, const Quote& quote, Completion done);
    static void sendSystemInfoMessageAsync(const QString& uid, const QString& text, Completion done);
    static void sendContactMessageAsync(const QString& uid, const ContactMeta& meta, Completion done);
    static void sendImageMessageAsync(
        const QString& uid, const QString& imageFileName, const QString& fp, Completion done);
    static void sendVoiceMessageAsync(
        const QString& uid, const QString& voiceFileName, const QString& fp, Completion done);
    static void sendFileMessageAsync(const QString& uid, const FileMeta& meta, const QString& fp, Completion done);
    static void sendShortVideoMessageAsync(
        const QString& uid, const FileMeta& meta, const QString& fp, Completion done);
    static void sendLocationMessageAsync(
        const QString& uid, const LocationMeta& meta, const QString& fp, Completion done);
    static void sendRevokeMessageAsync(
        const QString& fp, const QString& friendUID, const RevokedMeta& meta, Completion done);
    static void sendDeleteForAllMessageAsync(
        const QString& fp, const QString& friendUID, const RevokedMeta& meta, Completion done);
    static void sendMessageAsync(int msgType, const QString& uid, const QString& content, const QString& fp,
        const Quote& quote, Completion done);

    static int sendChatMessage(const QString& uid, const MsgBodyRoot& body, const QString& fp);
    static int sendAddFriendRequestToServerMessage(const QString& friendUid, const QString& say);
    static int sendAddFriendRequestToServerMessage(const CMDBody4AddFriendRequest& request);
    // Sends the request and tells delivered once what became of it: true once
    // the server acknowledged it; false at once when the core could not take
    // the packet, or later when the core gave up on it after its resends.
    static void sendAddFriendRequestToServerMessageAsync(
        const QString& friendUid, const QString& say, std::function<void(bool delivered)> done);
    static int sendProcessAdd_Friend_Req_B_To_Server_AGREEMessage(const CMDBody4ProcessFriendRequest& request);
    static int sendProcessAdd_Friend_Req_B_To_Server_REJECTMessage(const CMDBody4ProcessFriendRequest& request);
    static int sendVideoAndVoice_EndChatting_from_a(const QString& uid, const QString& content);
    static int sendVideoAndVoice_SwitchToVoiceOnly_from_a(const QString& uid, const QString& content);
    static int sendVideoAndVoice_SwitchToVoiceAndVideo_from_a(const QString& uid, const QString& content);
    static int sendVideoAndVoiceRequest_Requestting_from_a(const QString& uid, const QString& content);
    static int sendVideoAndVoiceRequest_Abort_from_a(const QString& uid, const QString& content);
    static int sendVideoAndVoiceRequest_Accept_to_a(const QString& uid, const QString& content);
    static int sendVideoAndVoiceRequest_Reject_to_a(const QString& uid, const QString& content);
};

#pragma once
// Dispatch of incoming application packets by typeu: presence, friend,
// stranger and group chat, friend-request traffic, unsupported call requests
// and group system commands. Main thread.
#include "im/base/ObserverCallback.h"
#include "im/base/UserEntity.h"
#include "im/core/ChatMessageEvent.h"

#include <functional>
#include <memory>

class ChatMessageEventImpl : public ChatMessageEvent {
public:
    void onRecieveMessage(
        const QString& fingerPrint, const QString& userId, const QString& content, int typeu) override;
    void onErrorResponse(int errorCode, const QString& errorMsg) override;
    // The messages a packet puts are stored together; a packet whose messages
    // could not be stored leaves the store failed, so that nothing more is
    // taken in (and acknowledged) that would not be kept.
    void onRecieveMessageToKeep(const QString& fingerPrint, const QString& userId, const QString& content, int typeu,
        std::function<void(bool kept)> kept) override;
    bool canKeepMessages() const override;
    // One transaction for the messages of one read; each is acknowledged once it is stored.
    void keepTogether(const std::function<void()>& handle) override;

    static void processFriendChatMessage(
        const QString& fp, const QString& userid, const QString& msg, const std::shared_ptr<UserEntity>& ree);
    static void addUnsupportFriendCmdHint(const QString& fp, const QString& uid, const QString& hint);
    // A chat message from someone who is not in the roster: it stays a
    // stranger's message unless a fresh roster from the server lists the sender.
    // kept, when given, is told whether it was stored, once it was.
    static void processMessageFromUnknownSender(
        const QString& fp, const QString& userid, const QString& msg, std::function<void(bool)> kept = {});

    ObserverCallback getAddMessagesObserver() const { return addMessagesObserver_; }
    void setAddMessagesObserver(ObserverCallback observer) { addMessagesObserver_ = std::move(observer); }

private:
    void onCallRequest(const QString& fp, const QString& uid, const QString& hint, bool video);
    ObserverCallback addMessagesObserver_;
    // While onRecieveMessageToKeep runs: the packet's answer, for a message
    // that takes it to be stored later.
    std::function<void(bool)> keepLater_;
};

#pragma once
// The chat-info screen's host ("com.oru.chat/chatinfo", entry type 21, its own
// engine per opening): who the peer of a one-to-one chat is, whether the chat
// is pinned and muted, and the screen's actions (pin, mute, search the
// history, clear it, start a group with the peer, open the peer's profile,
// close). A friend's chat is the recent-chat entry of kind 4, a stranger's of
// kind 8. With no uid every action only answers null.
#include "companions/CompanionHost.h"

class ChatInfoVeneerViewController : public CompanionHost {
    Q_OBJECT
public:
    static constexpr int kEntryType = 21;
    static constexpr const char* kChannel = "com.oru.chat/chatinfo";

    static ChatInfoVeneerViewController* createWithUid(const QString& uid, const QString& nickname);
    QString uid() const { return uid_; }

protected:
    void addMethods(VeneerMethodTable& table) override;
    bool handleCall(const veneer::MethodCall& call, veneer::MethodReply& reply) override;

private:
    using CompanionHost::CompanionHost;
    QVariantMap chatInfo() const;
    int alarmType() const;
    void setSwitch(const QString& method, const QVariant& arguments, veneer::MethodReply& reply);
    void clearHistory(veneer::MethodReply& reply);

    QString uid_;
    QString nickname_;
};

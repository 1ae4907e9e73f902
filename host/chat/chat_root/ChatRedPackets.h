#pragma once
// Red packets in a chat: keeps each packet's status current (a query when its
// row first shows, the open view's and the detail sheet's reports, other
// members' claim notices), stores a final status in the message's own JSON,
// opens a tapped packet and sends the claim notice after the user's claim.
// Owned by the chat screen; main thread (query replies hop back to it).
#include "app/LanguageManager.h"
#include "chat/chat_root/ChatRedPacketViews.h"
#include "im/store/CVXMessage.h"

#include <QObject>
#include <QSet>
#include <optional>

class ChatRootViewController;
class RedPacketMediaItem;

class ChatRedPackets : public QObject, public RedPacketOpenViewDelegate {
    Q_OBJECT
public:
    static QString kInvalid()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_red_packet_invalid"));
    }
    static QString kBadFormat()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_red_packet_bad_format"));
    }
    static QString kDefaultGreeting()
    {
        return LanguageManager::sharedManager().localizedString(QStringLiteral("chat_red_packet_greeting"));
    }
    // text-check: allow (the claim notice is a message body peers read and match)
    static inline const QString kDefaultName = QStringLiteral("用户");
    // text-check: allow (the claim notice is a message body peers read and match)
    static inline const QString kClaimNotice = QStringLiteral("%1 领取了 %2 %3 红包|%4");

    explicit ChatRedPackets(ChatRootViewController& screen);
    ~ChatRedPackets() override;

    void handleRedPacketTapped(const CVXMessage::Ptr& message);
    // A red-packet row is shown: its first showing in this screen queries
    // the packet unless its status is final already.
    void rowShown(const CVXMessage& message);
    void queryAndUpdateRedPacketStatus(const CVXMessage::Ptr& message);
    void refreshRedPacketStatusById(const QString& packetId);
    // Writes the status into the message's JSON, in memory and in its stored row.
    static void saveRedPacketStatusToLocal(const CVXMessage::Ptr& message, int newStatus, int chatType);
    void sendRedPacketClaimNotificationWithPacketId(
        const QString& packetId, const QString& amount, const QString& currency);

    // The amount as the claim notice shows it: 5.00 as 5, 0.10 as 0.1; text
    // that is no number as it is.
    static QString claimAmountText(const QString& amount);
    // The status of a query's reply: only a success whose JSON has "code" 0.
    static std::optional<int> statusFromReply(bool ok, const QString& text);

    // RedPacketOpenViewDelegate
    void redPacketOpenViewDidQueryFinalStatus(int status, const QString& packetId) override;
    void redPacketOpenViewDidClaimPacket(
        const QString& packetId, const QString& amount, const QString& currency) override;
    void redPacketOpenViewDidTapViewDetail(const QString& packetId) override;
    void redPacketOpenViewDidClose() override;

private:
    // The first red-packet message of the list with that packet id.
    CVXMessage::Ptr findPacket(const QString& packetId) const;
    static std::shared_ptr<RedPacketMediaItem> itemOf(const CVXMessage& message);
    void applyStatus(const CVXMessage::Ptr& message, int status, bool save);
    void queryStatus(const QString& packetId, std::function<void(int status)> done);

    ChatRootViewController& screen_;
    // The messages queried in this screen, by fingerprint.
    QSet<QString> shown_;
};

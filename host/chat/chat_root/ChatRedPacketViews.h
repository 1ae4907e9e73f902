#pragma once
// What the chats use of the red-packet screens: the open view (which queries
// the packet, offers the claim and reports back through its delegate) and the
// detail sheet (which reports a final status). The red packets install their
// views here; until then the router's screens of those names open, which
// report nothing back. Main thread.
#include <QString>
#include <functional>

class NavigationController;

// The open view's reports, each only when the view learned it.
class RedPacketOpenViewDelegate {
public:
    virtual ~RedPacketOpenViewDelegate() = default;
    // A final status (2 taken, 3 expired).
    virtual void redPacketOpenViewDidQueryFinalStatus(int status, const QString& packetId) = 0;
    // A share was claimed (currency "USDT" when the reply named none).
    virtual void redPacketOpenViewDidClaimPacket(
        const QString& packetId, const QString& amount, const QString& currency)
        = 0;
    // "View details" was tapped; the view has dismissed itself.
    virtual void redPacketOpenViewDidTapViewDetail(const QString& packetId) = 0;
    virtual void redPacketOpenViewDidClose() = 0;
};

struct RedPacketOpenRequest {
    QString packetId;
    QString senderUid;
    QString senderName;
    QString message; // the greeting
    int packetType = 0;
    QString exclusiveUid;
};

class ChatRedPacketViews {
public:
    using StatusUpdate = std::function<void(const QString& packetId, int status)>;

    virtual ~ChatRedPacketViews() = default;
    // delegate: held until the view closes (the chat screen outlives it or
    // clears itself from the views first, see forget).
    virtual void showOpenView(
        const RedPacketOpenRequest& request, RedPacketOpenViewDelegate* delegate, NavigationController* nav)
        = 0;
    // groupId: empty outside groups. onStatusUpdate hears only 2 and 3.
    virtual void showDetailSheet(
        const QString& packetId, const QString& groupId, StatusUpdate onStatusUpdate, NavigationController* nav)
        = 0;
    // The sheet that makes and pays a packet for one friend; completion gets
    // the paid packet's JSON.
    virtual void showSingleSendSheet(
        const QString& friendUid, std::function<void(const QString& packetJson)> completion, NavigationController* nav)
        = 0;
    // The sheet that makes and pays a group's packet; completion gets the
    // paid packet's JSON.
    virtual void showGroupSendSheet(const QString& groupId, int memberCount,
        std::function<void(const QString& packetJson)> completion, NavigationController* nav)
        = 0;
    // The delegate is going away: no report reaches it any more.
    virtual void forget(RedPacketOpenViewDelegate* delegate) = 0;

    static ChatRedPacketViews& current();
    // Installs the views (null: the router's screens again). Not owned.
    static void setCurrent(ChatRedPacketViews* views);
};

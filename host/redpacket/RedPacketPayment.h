#pragma once
// Creating a red packet and waiting for its payment: the create call through
// the IM REST envelope, then a status query every 2 s (Clock time), at most 60,
// until the server reports the packet paid (status 1 or 2). A packet the
// server reports expired (3) is never handed over. The message content is
// built from the values the create request sent. Every answer reaches the
// owner, also a transport failure or a refused IM login, so the send button
// never stays disabled. Owned by the send sheet; main thread.
#include "os/Timer.h"
#include "redpacket/RedPacketSendRules.h"

#include <QObject>
#include <QString>
#include <functional>

class QPushButton;

class RedPacketPayment : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Creating, Waiting, Done };
    static constexpr int kCheckIntervalMs = 2000;
    static constexpr int kMaxChecks = 60;

    // How a flow waits: how many checks, whether the first goes out at once,
    // and the texts of a time-out and of a failed creation.
    struct Policy {
        int maxChecks = kMaxChecks;
        bool firstCheckAtOnce = false;
        const char* timeoutKey = "err_timeout";
        const char* networkKey = "err_network";
    };
    void setPolicy(const Policy& policy) { policy_ = policy; }

    // token: the product token for each status query (read at each query).
    explicit RedPacketPayment(std::function<QString()> token, QObject* parent = nullptr);

    State state() const { return state_; }
    // The send button of a flow follows the state: enabled with "塞钱进红包"
    // only when idle, else "处理中..." or "等待支付...".
    static void showOnSendButton(State state, QPushButton* button);
    int checkCount() const { return checkCount_; }
    QString pendingPacketId() const { return pendingPacketId_; }

    // Sends the create request; content makes the message from the ids. A
    // packet whose checks ran out may still be paid late, its money taken:
    // the next start first asks about it. Paid, it is handed over and no
    // second packet is made; expired, the new one is created; otherwise the
    // waiting for it goes on, and nothing new is paid.
    void start(const RedPacketSendRules::CreateRequest& request,
        std::function<RedPacketContent(const QString& packetId, const QString& tradeNo)> content);
    // Closing the sheet. A packet being created or awaited may already be
    // paid for, so it is followed to its end without the sheet: the checks
    // go on, a paid packet still goes to handOver (the chat posts it), and
    // the payment then deletes itself. Idle or done, it only stops.
    void release(std::function<void(const QString& json)> handOver);
    bool released() const { return released_; }

    // Reading the replies (public for the tests of each rule).
    // Nothing when the create reply makes a packet, else the message to show.
    static std::optional<QString> createError(bool ok, const QString& reply, const char* networkKey = "err_network");
    // 1 or 2 paid, 3 expired, anything else (also an unreadable reply) 0.
    static int paidStatus(bool ok, const QString& reply);

signals:
    // The send button's state changed (its title follows state()).
    void stateChanged();
    // A failure the sheet shows; the state is Idle again.
    void failed(const QString& message);
    // Paid: the message content as JSON text; the state is Done.
    void paid(const QString& json);

private:
    void handleCreateResponse(bool ok, const QString& reply, int round);
    void create(const RedPacketSendRules::CreateRequest& request);
    void checkPaymentStatus();
    void setState(State state);
    void fail(const QString& message);
    void succeed(const QString& json);

    std::function<QString()> token_;
    Policy policy_;
    std::function<RedPacketContent(const QString&, const QString&)> content_;
    State state_ = State::Idle;
    // Each start is a round; answers of an older round are dropped.
    int round_ = 0;
    int checkCount_ = 0;
    QString pendingPacketId_;
    QString pendingTradeNo_;
    // The packet whose checks ran out without an answer of paid or expired.
    bool unsettled_ = false;
    Timer paymentCheckTimer_;
    bool released_ = false;
    std::function<void(const QString&)> handOver_;
};

#pragma once
// The overlay in which a user opens a red packet: a red card with the sender,
// the type (then the total), the greeting, and once the status and the claim
// records are in, the open button "開", a hint or the user's own claim. The
// claim goes to the server, whose answer decides; every outcome reaches the
// delegate. The packet is read once per show (and the chat refreshes it after
// a claim), not on every layout. Decisions live in redpacketopen.
//
// Object names: "redPacketOpenView", "redPacketOpen.background", ".card",
// ".close", ".sender", ".type", ".message", ".hint", ".open", ".loading",
// ".claimed", ".detail". Main thread; the window owns the view.
#include "chat/chat_root/ChatRedPacketViews.h"
#include "os/Timer.h"
#include "redpacket/RedPacketOverlay.h"

class ActivityIndicatorView;
class QLabel;
class QPushButton;

class RedPacketOpenView : public RedPacketOverlay {
    Q_OBJECT
public:
    static constexpr qint64 kHintMs = 2000;

    static RedPacketOpenView* viewWithPacketId(const RedPacketOpenRequest& request);

    // Not owned; cleared when it goes (RedPacketViews::forget).
    void setDelegate(RedPacketOpenViewDelegate* delegate) { delegate_ = delegate; }
    RedPacketOpenViewDelegate* delegate() const { return delegate_; }
    QString packetId() const { return request_.packetId; }
    bool isClaiming() const { return isClaiming_; }
    bool hasClaimed() const { return hasClaimed_; }

    // Over the key window (the window given in tests); starts the queries.
    void show(QWidget* window = nullptr);
    // Goes, then tells the delegate.
    void dismiss() override;
    void openButtonTapped();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit RedPacketOpenView(const RedPacketOpenRequest& request);
    void fill();
    void load();
    void decide();
    void showError(const QString& hint);
    void showClaimed(const QString& text);

    RedPacketOpenRequest request_;
    RedPacketOpenViewDelegate* delegate_ = nullptr;
    bool isClaiming_ = false;
    bool hasClaimed_ = false;
    bool closed_ = false;
    // The two answers of one load (a failed query has none).
    int pending_ = 0;
    std::optional<QString> statusText_;
    std::optional<QString> recordsText_;
    QWidget* card_;
    QLabel* sender_;
    QLabel* type_;
    QLabel* message_;
    QLabel* hint_;
    QPushButton* open_;
    ActivityIndicatorView* loading_;
    QLabel* claimed_;
    QPushButton* detail_;
    Timer hintTimer_;
};

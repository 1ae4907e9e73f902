#pragma once
// The coin sheet over the gift panel: the balance, the daily grant and its
// claim button, and the server's payment hint. It follows the page's balance
// and claimable flag, which the claim and the wallet refreshes change; the
// server's answer to a claim decides both. Object names:
// "voiceRoomRecharge.close", "voiceRoomRecharge.balance",
// "voiceRoomRecharge.claim", "voiceRoomRecharge.error".
#include "meeting/api/MeetingInfo.h"
#include "os/Timer.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace voiceroom {

class VoiceRoomPageState;

class VoiceRoomRechargePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kErrorMs = 3500;
    VoiceRoomRechargePanel(VoiceRoomPageState* page, RechargeConfig config, QWidget* parent = nullptr);
    bool claiming() const { return claiming_; }
    QCoro::Task<void> claim();

private:
    void refresh();
    void showError(const QString& text);

    QPointer<VoiceRoomPageState> page_;
    RechargeConfig config_;
    QLabel* balance_;
    QLabel* error_;
    QPushButton* claim_;
    bool claiming_ = false;
    Timer errorTimer_;
};

// Loads the texts and the wallet, then opens the sheet over `context`.
QCoro::Task<void> openVoiceRoomRecharge(QPointer<VoiceRoomPageState> page, QPointer<QWidget> context);

} // namespace voiceroom

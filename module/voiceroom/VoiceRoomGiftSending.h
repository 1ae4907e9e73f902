#pragma once
// Giving gifts and claiming coins, without widgets: the page's gift send and
// daily claim, the gift panel's selection, combo and inline error, and the
// ways coin amounts are written. The meeting server's answer alone decides
// whether a gift went out and what the balance is; the client never deducts
// a price itself.
#include "VoiceRoomGift.h"
#include "meeting/api/MeetingInfo.h"
#include "os/Timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace voiceroom {

class VoiceRoomPageState;

// How long a gift's answer, and then the wallet that settles a lost one, is waited for.
constexpr qint64 kGiftSendTimeoutMs = 10000;

// Send bar: 1,234 below ten thousand, 1.2w above.
QString formatCoins(qint64 n);
// Recharge sheet: every digit, grouped by three.
QString formatCoinsBig(qint64 n);
// Ranking rows: 999, 1.5k, 1.2w, 12w; "—" below 1.
QString formatRankingCoins(qint64 n);
// "金币不足，赠送"<gift>"需 n 金币".
QString giftShortageMessage(const VoiceRoomGift& gift, qint64 coins);

// The host (else the first) of the recipients, or the one named by id.
std::optional<VoiceRoomGiftRecipient> pickDefaultRecipient(
    const QList<VoiceRoomGiftRecipient>& recipients, const std::optional<QString>& defaultId);
std::optional<QString> defaultRecipientId(const QList<VoiceRoomGiftRecipient>& recipients);

// Nothing when the server accepted the gift, else the sentence to show. The
// balance the server answers (also with a refusal) becomes the page's. A send
// whose answer never came is settled from the wallet before it ends:
// onUnanswered hears when that starts, and the gift counts as given when the
// wallet shows its cost taken.
QCoro::Task<std::optional<QString>> sendGift(QPointer<VoiceRoomPageState> page, VoiceRoomGift gift, qint64 count,
    std::optional<VoiceRoomGiftRecipient> to, std::function<void()> onUnanswered = {});
// Claims the daily grant; nothing on success, else the sentence to show.
QCoro::Task<std::optional<QString>> claimDailyCoins(QPointer<VoiceRoomPageState> page);
// Loads the recharge texts and the wallet together; the built-in texts when
// the former fails, the last known balance when the latter does.
QCoro::Task<RechargeConfig> loadRecharge(QPointer<VoiceRoomPageState> page);

// The gift panel's decisions: the selected gift and recipient, the combo of
// accepted sends within 2.5 s of each other, and the inline error of 3.5 s.
class VoiceRoomGiftPanelModel : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kComboWindowMs = 2500;
    static constexpr qint64 kErrorMs = 3500;
    static constexpr qint64 kBadgePopMs = 280;
    static constexpr qint64 kSendPulseMs = 180;

    // The combo badge's size while it pops, for its animation value v (0..1):
    // from 0.3 up to 1.3, settling at 1.0.
    static double comboBadgeScale(double v);
    // The send button's size ms after a tap: from 0.88 back to 1.0, overshooting a little.
    static double sendPulseScale(qint64 ms);

    VoiceRoomGiftPanelModel(VoiceRoomPageState* page, QList<VoiceRoomGiftRecipient> recipients,
        std::optional<QString> defaultId, QObject* parent = nullptr);

    const QList<VoiceRoomGiftRecipient>& recipients() const { return recipients_; }
    const VoiceRoomGift& selectedGift() const { return gift_; }
    const std::optional<VoiceRoomGiftRecipient>& selectedRecipient() const { return recipient_; }
    bool comboActive() const { return comboActive_; }
    int comboCount() const { return comboCount_; }
    // The badge "x<count>" on the selected tile: from the second accepted send of a combo.
    bool showsComboBadge() const { return comboActive_ && comboCount_ > 1; }
    // What is left of the combo window, 1 right after an accepted send to 0 at its end.
    double comboRemaining() const;
    QString errorText() const { return error_; }
    // The known balance is below the selected gift's price.
    bool short_() const;
    qint64 coins() const;

    void selectGift(const QString& giftId);
    void selectRecipient(const QString& userId);
    // The room's people changed while the panel is open: the recipients
    // become these. The selected one stays selected while offered; one who
    // left is selected no more, so that no gift goes to someone gone, nor to
    // someone the giver did not choose. A panel that offered nobody picks as
    // on opening. False when nothing changed.
    bool setRecipients(QList<VoiceRoomGiftRecipient> recipients);
    void showInlineError(const QString& text);
    // One tap on the send button: one gift of count 1. Ignored while a send
    // whose answer never came is being settled, so that no tap gives the
    // gift a second time before the wallet says whether the first went out.
    QCoro::Task<void> send();
    bool settling() const { return settling_ > 0; }

signals:
    void changed();
    // A tap sent a gift off (the button pulses).
    void sendStarted();

private:
    QPointer<VoiceRoomPageState> page_;
    QList<VoiceRoomGiftRecipient> recipients_;
    VoiceRoomGift gift_;
    std::optional<VoiceRoomGiftRecipient> recipient_;
    bool comboActive_ = false;
    int comboCount_ = 0;
    int settling_ = 0;
    qint64 comboStartedAt_ = 0;
    QString error_;
    Timer errorTimer_;
    Timer comboTimer_;
};

} // namespace voiceroom

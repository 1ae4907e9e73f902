#include "VoiceRoomGiftSending.h"

#include "ClockDelay.h"
#include "VoiceRoomChat.h"
#include "VoiceRoomPageState.h"
#include "os/Clock.h"
#include "shell/AppStrings.h"

#include <algorithm>
#include <cmath>

namespace voiceroom {
namespace {

QString grouped(qint64 n)
{
    const QString digits = QString::number(n);
    QString out;
    const int len = int(digits.size());
    for (int i = 0; i < len; ++i) {
        if (i > 0 && (len - i) % 3 == 0 && digits[i - 1].isDigit())
            out.append(QLatin1Char(','));
        out.append(digits[i]);
    }
    return out;
}

QString oneDecimal(qint64 n, qint64 unit)
{
    // Integer arithmetic, so that an exact amount is never rounded by a binary fraction.
    const qint64 tenths = (n * 10 + unit / 2) / unit;
    return QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

struct GiftLedger {
    qint64 coins = -1;
    qint64 spent = 0;
    qint64 received = 0;
};

// Whether the wallet shows the unanswered gift's cost taken, beside what the
// user's other gifts took and others' gifts brought since it went out; the
// sentence to show when it was not taken, or when nobody can tell.
QCoro::Task<std::optional<QString>> settleUnanswered(
    QPointer<VoiceRoomPageState> page, GiftLedger before, qint64 cost, QString notTaken)
{
    const QString unknown = shell::S().text(QStringLiteral("voiceroom.b.giftUnconfirmed"));
    const std::optional<std::optional<UserCoinWalletInfo>> wallet
        = co_await withinTime(page->api().fetchUserCoins(page->_myId()), kGiftSendTimeoutMs);
    if (!page)
        co_return unknown;
    if (!wallet || !*wallet)
        co_return unknown;
    const qint64 now = (*wallet)->coins;
    page->_myCoins.set(now);
    page->_dailyClaimable.set((*wallet)->dailyClaimable);
    if (before.coins < 0)
        co_return unknown;
    const qint64 untaken
        = before.coins - (page->_giftCoinsSpent - before.spent) + (page->_giftCoinsReceived - before.received);
    if (now <= untaken - cost) {
        page->_giftCoinsSpent += cost;
        co_return std::nullopt;
    }
    co_return notTaken;
}

} // namespace

QString formatCoins(qint64 n)
{
    if (n >= 10000)
        return oneDecimal(n, 10000) + QLatin1Char('w');
    if (n < 1000)
        return QString::number(n);
    return grouped(n);
}

QString formatCoinsBig(qint64 n)
{
    return n < 1000 ? QString::number(n) : grouped(n);
}

QString formatRankingCoins(qint64 n)
{
    if (n < 1)
        return QStringLiteral("—");
    if (n < 1000)
        return QString::number(n);
    if (n < 10000)
        return oneDecimal(n, 1000) + QLatin1Char('k');
    if (n < 100000)
        return oneDecimal(n, 10000) + QLatin1Char('w');
    return QString::number((n + 5000) / 10000) + QLatin1Char('w');
}

QString giftShortageMessage(const VoiceRoomGift& gift, qint64 coins)
{
    return shell::S().text(QStringLiteral("voiceroom.b.giftShortage")).arg(shell::S().text(gift.name)).arg(coins);
}

std::optional<VoiceRoomGiftRecipient> pickDefaultRecipient(
    const QList<VoiceRoomGiftRecipient>& recipients, const std::optional<QString>& defaultId)
{
    if (recipients.isEmpty())
        return std::nullopt;
    if (defaultId && !defaultId->isEmpty())
        for (const VoiceRoomGiftRecipient& r : recipients)
            if (r.userId == *defaultId)
                return r;
    for (const VoiceRoomGiftRecipient& r : recipients)
        if (r.isHost)
            return r;
    return recipients.first();
}

std::optional<QString> defaultRecipientId(const QList<VoiceRoomGiftRecipient>& recipients)
{
    if (const auto r = pickDefaultRecipient(recipients, std::nullopt))
        return r->userId;
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> sendGift(QPointer<VoiceRoomPageState> page, VoiceRoomGift gift, qint64 count,
    std::optional<VoiceRoomGiftRecipient> to, std::function<void()> onUnanswered)
{
    const QString failed = shell::S().text(QStringLiteral("voiceroom.giftFailed"));
    if (!page || page->meetingId().isEmpty())
        co_return shell::S().text(QStringLiteral("voiceroom.b.meetingBroken"));
    const QString me = page->_myId().trimmed();
    const QString target = to ? to->userId.trimmed() : QString();
    if (me.isEmpty())
        co_return shell::S().text(QStringLiteral("voiceroom.b.accountBroken"));
    if (target.isEmpty())
        co_return shell::S().text(QStringLiteral("voiceroom.b.chooseRecipient"));
    if (target == me)
        co_return shell::S().text(QStringLiteral("voiceroom.b.giftSelf"));

    MeetingApiService::GiftRequest request;
    request.meetingId = page->meetingId();
    request.userId = page->_myId();
    request.nickname = page->nickname();
    request.avatar = page->avatar();
    request.giftId = gift.id;
    request.giftName = shell::S().text(gift.name);
    request.count = count;
    request.receiverId = to->userId;
    request.receiverNickname = to->nickname;
    const qint64 cost = gift.price * count;
    const GiftLedger before { page->_myCoins.value(), page->_giftCoinsSpent, page->_giftCoinsReceived };
    const std::optional<VoiceRoomGiftSendResult> result
        = co_await withinTime(page->api().sendVoiceRoomGift(request), kGiftSendTimeoutMs);
    if (!page)
        co_return failed;
    if (!result || result->unanswered) {
        // The gift may have been booked without its answer reaching us: a
        // second try is offered only once the wallet says it was not.
        if (onUnanswered)
            onUnanswered();
        const QString why
            = result ? result->error.value_or(QString()) : shell::S().text(QStringLiteral("voiceroom.b.sendTimeout"));
        co_return co_await settleUnanswered(page, before, cost, friendlyNetworkError(why, failed));
    }
    if (result->coins >= 0)
        page->_myCoins.set(result->coins);
    if (result->success) {
        page->_giftCoinsSpent += cost;
        co_return std::nullopt;
    }
    if (result->insufficientCoins)
        co_return giftShortageMessage(gift, result->required >= 1 ? result->required : gift.price);
    co_return friendlyNetworkError(result->error.value_or(QString()), failed);
}

QCoro::Task<std::optional<QString>> claimDailyCoins(QPointer<VoiceRoomPageState> page)
{
    if (!page)
        co_return std::nullopt;
    const ClaimDailyCoinsResult result = co_await page->api().claimDailyCoins(page->_myId());
    if (!page)
        co_return std::nullopt;
    if (result.coins >= 0)
        page->_myCoins.set(result.coins);
    if (result.success) {
        page->_dailyClaimable.set(false);
        co_return std::nullopt;
    }
    if (result.alreadyClaimed) {
        page->_dailyClaimable.set(false);
        co_return result.error.value_or(shell::S().text(QStringLiteral("voiceroom.claimedToday")));
    }
    co_return friendlyNetworkError(
        result.error.value_or(shell::S().text(QStringLiteral("voiceroom.b.claimFailedShort"))),
        shell::S().text(QStringLiteral("voiceroom.claimFailed")));
}

QCoro::Task<RechargeConfig> loadRecharge(QPointer<VoiceRoomPageState> page)
{
    if (!page)
        co_return RechargeConfig {};
    auto configTask = page->api().fetchRechargeConfig();
    auto walletTask = page->api().fetchUserCoins(page->_myId());
    const std::optional<RechargeConfig> config = co_await std::move(configTask);
    const std::optional<UserCoinWalletInfo> wallet = co_await std::move(walletTask);
    if (page && wallet) {
        page->_myCoins.set(wallet->coins);
        page->_dailyClaimable.set(wallet->dailyClaimable);
    }
    if (config)
        co_return *config;
    RechargeConfig builtIn;
    builtIn.subtitle = shell::S().text(QStringLiteral("voiceroom.b.defaultSubtitle"));
    builtIn.description = shell::S().text(QStringLiteral("voiceroom.b.defaultDescription"));
    co_return builtIn;
}

VoiceRoomGiftPanelModel::VoiceRoomGiftPanelModel(VoiceRoomPageState* page, QList<VoiceRoomGiftRecipient> recipients,
    std::optional<QString> defaultId, QObject* parent)
    : QObject(parent)
    , page_(page)
    , recipients_(std::move(recipients))
    , gift_(voiceRoomGiftCatalog().value(0))
    , recipient_(pickDefaultRecipient(recipients_, defaultId))
{
    errorTimer_.setCallback([this] {
        error_.clear();
        emit changed();
    });
    comboTimer_.setCallback([this] {
        comboActive_ = false;
        comboCount_ = 0;
        emit changed();
    });
}

double VoiceRoomGiftPanelModel::comboBadgeScale(double v)
{
    const double scale = v < 0.5 ? v / 0.5 + 0.3 : 1.3 - (v - 0.5) / 0.5 * 0.3;
    return std::clamp(scale, 0.0, 1.35);
}

double VoiceRoomGiftPanelModel::sendPulseScale(qint64 ms)
{
    const double t = std::clamp(double(ms) / double(kSendPulseMs), 0.0, 1.0);
    // Ease-out-back: a little past the end before it settles.
    constexpr double c1 = 1.70158;
    constexpr double c3 = c1 + 1;
    const double eased = 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
    return 0.88 + 0.12 * eased;
}

double VoiceRoomGiftPanelModel::comboRemaining() const
{
    if (!comboActive_)
        return 0;
    const double elapsed = double(Clock::current().nowMs() - comboStartedAt_);
    return std::clamp(1.0 - elapsed / double(kComboWindowMs), 0.0, 1.0);
}

qint64 VoiceRoomGiftPanelModel::coins() const
{
    return page_ ? page_->_myCoins.value() : -1;
}

bool VoiceRoomGiftPanelModel::short_() const
{
    const qint64 balance = coins();
    return balance >= 0 && balance < gift_.price;
}

void VoiceRoomGiftPanelModel::selectGift(const QString& giftId)
{
    const std::optional<VoiceRoomGift> gift = voiceRoomGiftById(giftId);
    if (!gift || gift->id == gift_.id)
        return;
    errorTimer_.stop();
    comboTimer_.stop();
    gift_ = *gift;
    error_.clear();
    comboActive_ = false;
    comboCount_ = 0;
    emit changed();
}

void VoiceRoomGiftPanelModel::selectRecipient(const QString& userId)
{
    for (const VoiceRoomGiftRecipient& r : recipients_)
        if (r.userId == userId) {
            recipient_ = r;
            emit changed();
            return;
        }
}

bool VoiceRoomGiftPanelModel::setRecipients(QList<VoiceRoomGiftRecipient> recipients)
{
    if (recipients == recipients_)
        return false;
    const bool offeredNobody = recipients_.isEmpty();
    recipients_ = std::move(recipients);
    if (offeredNobody) {
        recipient_ = pickDefaultRecipient(recipients_, std::nullopt);
    } else if (recipient_) {
        const QString chosen = recipient_->userId;
        recipient_.reset();
        for (const VoiceRoomGiftRecipient& r : recipients_)
            if (r.userId == chosen) {
                recipient_ = r;
                break;
            }
    }
    emit changed();
    return true;
}

void VoiceRoomGiftPanelModel::showInlineError(const QString& text)
{
    error_ = text;
    errorTimer_.start(kErrorMs, false);
    emit changed();
}

QCoro::Task<void> VoiceRoomGiftPanelModel::send()
{
    QPointer<VoiceRoomGiftPanelModel> self(this);
    if (settling())
        co_return;
    if (!recipient_ || recipient_->userId.isEmpty()) {
        showInlineError(shell::S().text(QStringLiteral("voiceroom.b.nobodyToGive")));
        co_return;
    }
    if (short_()) {
        showInlineError(giftShortageMessage(gift_, gift_.price));
        co_return;
    }
    emit sendStarted();
    bool settles = false;
    const std::optional<QString> failure = co_await sendGift(page_, gift_, 1, recipient_, [self, &settles] {
        if (!self)
            return;
        settles = true;
        ++self->settling_;
        emit self->changed();
    });
    if (!self)
        co_return;
    if (settles)
        --settling_;
    if (failure) {
        showInlineError(*failure);
        co_return;
    }
    errorTimer_.stop();
    error_.clear();
    comboActive_ = true;
    ++comboCount_;
    comboStartedAt_ = Clock::current().nowMs();
    comboTimer_.start(kComboWindowMs, false);
    emit changed();
}

} // namespace voiceroom

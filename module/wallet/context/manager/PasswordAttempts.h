#pragma once
// Wrong wallet-password guesses, counted for all wallets together. The
// password is a short PIN and guards key export and the biometric switch, so
// guesses are slowed: a few free tries, then a growing wait after each wrong
// one, then a long lock-out. Kept as text in the wallet's preferences, so a restart does not
// reset it; times are of the injectable clock.
#include "wallet/context/HandlerToast.h"

#include <QCoroTask>
#include <QString>
#include <memory>

class AccountService;
namespace veneer {
class EngineContext;
}

class PasswordAttempts {
public:
    static constexpr int kFreeFailures = 3;
    static constexpr qint64 kFirstWaitMs = 30'000;
    static constexpr int kLockOutFailures = 6;
    static constexpr qint64 kLockOutMs = 30 * 60'000;

    int failures = 0;
    qint64 blockedUntilMs = 0;

    static QString key();
    // "failures,blockedUntilMs"; an unreadable text counts as no failures.
    static PasswordAttempts parse(const QString& text);
    QString text() const;

    // Whether a check is refused now, without looking at the password.
    bool blocked(qint64 nowMs) const { return nowMs < blockedUntilMs; }
    // One more wrong password at nowMs: the wait doubles from kFirstWaitMs
    // after each failure past the free ones, up to the lock-out.
    void fail(qint64 nowMs);

    // The wallet password check every screen goes through: refused with
    // "请稍后再试" while blocked (the password is not looked at), "当前密码错误"
    // when wrong (counted); a right one clears the count.
    static QCoro::Task<bool> checkPwd(std::weak_ptr<veneer::EngineContext> engine, AccountService& accounts,
        qint64 accountId, QString password, HandlerToast toast);
};

#include "PasswordAttempts.h"

#include "os/Clock.h"
#include "wallet/service/AccountService.h"
#include "wallet/service/sdk/EngineScope.h"
#include "wallet/utils/SpUtil.h"

#include <QStringList>

QString PasswordAttempts::key()
{
    // One count for every wallet: they share the one password, so guesses
    // spread over several wallets add up.
    return QStringLiteral("wallet_password_attempts");
}

PasswordAttempts PasswordAttempts::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    PasswordAttempts attempts;
    if (parts.size() != 2)
        return attempts;
    bool countOk = false;
    bool untilOk = false;
    const int failures = parts[0].toInt(&countOk);
    const qint64 until = parts[1].toLongLong(&untilOk);
    if (countOk && untilOk && failures >= 0) {
        attempts.failures = failures;
        attempts.blockedUntilMs = until;
    }
    return attempts;
}

QString PasswordAttempts::text() const
{
    return QString::number(failures) + QLatin1Char(',') + QString::number(blockedUntilMs);
}

void PasswordAttempts::fail(qint64 nowMs)
{
    ++failures;
    if (failures >= kLockOutFailures)
        blockedUntilMs = nowMs + kLockOutMs;
    else if (failures >= kFreeFailures)
        blockedUntilMs = nowMs + (kFirstWaitMs << (failures - kFreeFailures));
}

QCoro::Task<bool> PasswordAttempts::checkPwd(std::weak_ptr<veneer::EngineContext> engine, AccountService& accounts,
    qint64 accountId, QString password, HandlerToast toast)
{
    SpUtil* prefs = co_await SpUtil::getInstance(engine.lock().get());
    const QString key = PasswordAttempts::key();
    PasswordAttempts attempts = parse(prefs->getString(key));
    if (attempts.blocked(Clock::current().nowMs())) {
        // text-check: allow (the wallet catalogue's source key)
        toast(QStringLiteral("请稍后再试"));
        co_return false;
    }
    const bool right = co_await walletengine::within(engine, [&] { return accounts.checkPwd(accountId, password); });
    if (right) {
        if (attempts.failures > 0)
            prefs->putString(key, PasswordAttempts {}.text());
        co_return true;
    }
    attempts.fail(Clock::current().nowMs());
    prefs->putString(key, attempts.text());
    // text-check: allow (the wallet catalogue's source key)
    toast(QStringLiteral("当前密码错误"));
    co_return false;
}

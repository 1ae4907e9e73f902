#include "app/ProductTokens.h"

#include "app/VeneerPreferences.h"
#include "im/rest/EmailLoginAPIManager.h"
#include "os/DispatchQueue.h"
#include "os/Log.h"

namespace {
bool usable(const QString& token)
{
    return !token.isEmpty() && token != QLatin1String("N/A");
}
} // namespace

QString ProductTokens::authToken(const QString& logTag)
{
    EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
    QString token = client.currentToken();
    if (!usable(token))
        token = client.getStoredToken();
    if (!usable(token)) {
        Log::info(logTag + QStringLiteral("getAuthToken: null"));
        return {};
    }
    Log::info(logTag + QStringLiteral("getAuthToken: 有 token，长度 %1").arg(Log::redact(token)));
    return token;
}

bool ProductTokens::held()
{
    EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
    return usable(client.currentToken()) || usable(client.getStoredToken());
}

QString ProductTokens::refreshToken()
{
    return EmailLoginAPIManager::sharedInstance().currentRefreshToken();
}

void ProductTokens::refresh(const QString& logTag, std::function<void(const QString&)> done)
{
    const QString refresh = refreshToken();
    if (refresh.isEmpty()) {
        Log::info(logTag + QStringLiteral("refreshAuthToken: 没有 refresh token"));
        done({});
        return;
    }
    DispatchQueue::global().async([refresh, logTag, done = std::move(done)] {
        const QString token = EmailLoginAPIManager::sharedInstance().refreshTokenSync(refresh);
        DispatchQueue::main().async([token, logTag, done] {
            if (token.isEmpty())
                Log::warn(logTag + QStringLiteral("refreshAuthToken 失败"));
            else
                Log::info(logTag + QStringLiteral("refreshAuthToken 成功，新 token %1").arg(Log::redact(token)));
            done(token);
        });
    });
}

bool ProductTokens::update(const QVariantMap& args, const QString& logTag)
{
    const QString token = VeneerPreferences::text(args, QStringLiteral("token"));
    QString refresh = VeneerPreferences::text(args, QStringLiteral("refreshToken"));
    Log::info(
        logTag + QStringLiteral("updateTokens token=%1 refreshToken=%2").arg(Log::redact(token), Log::redact(refresh)));
    if (token.isEmpty()) {
        Log::warn(logTag + QStringLiteral("updateTokens: token 为空，不保存"));
        return false;
    }
    EmailLoginAPIManager& client = EmailLoginAPIManager::sharedInstance();
    if (refresh.isEmpty())
        refresh = client.currentRefreshToken();
    return client.setTokens(token, refresh);
}

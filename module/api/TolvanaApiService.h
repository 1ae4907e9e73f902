#pragma once
// The module's client of the finance API: one per engine (instance()), holding
// a copy of the host's access token, sending it as a bearer token, refreshing
// it through the host ahead of its expiry and once after an HTTP 401 (single
// flight per engine), and asking the host for its login when the token cannot
// be renewed. Tokens are logged only by length and remaining time; bodies and
// query values are never logged. Main thread only.
#include "ApiReply.h"

#include "veneer/MethodChannel.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace veneer {
class EngineContext;
}

namespace shellapi {

class TolvanaApiService {
public:
    // Made by the engine context on first use; use instance().
    TolvanaApiService();
    ~TolvanaApiService();
    TolvanaApiService(const TolvanaApiService&) = delete;
    TolvanaApiService& operator=(const TolvanaApiService&) = delete;

    // The client of the current engine.
    static TolvanaApiService& instance();

    // Loads the token from the host and arms the proactive refresh.
    QCoro::Task<void> initTokenFromNative();

    // GET "/api/email/code" with "email" and "event".
    QCoro::Task<ApiReply> getEmailCode(QString email, QString event);
    // POST "/api/user/register/login" {email, captcha, device "iOS", invite_code when given}.
    QCoro::Task<ApiReply> loginWithEmailCode(QString code, QString email, std::optional<QString> inviteCode = std::nullopt);

    QString token() const { return token_; }
    bool isRefreshing() const { return isRefreshing_; }
    bool hasProactiveRefresh() const { return proactiveArmed_; }
    // Delay of the armed proactive refresh (ms), for tests and logs.
    qint64 proactiveDelayMs() const { return proactiveDelayMs_; }

    // The lead before expiry at which the proactive refresh runs; nothing when
    // under 30 s remain (no refresh is armed then).
    static std::optional<qint64> proactiveDelayFor(qint64 remainingMs);

private:
    struct Request {
        QByteArray method;
        QString path;
        QList<std::pair<QString, QString>> query; // values as given, encoded when sent
        std::optional<QJsonObject> body;
        bool isRetry = false;
    };

    QCoro::Task<ApiReply> send(Request request);
    QCoro::Task<ApiReply> attempt(const Request& request);
    QCoro::Task<void> ensureTokenLoaded();
    QCoro::Task<bool> tryRefreshToken();
    QCoro::Task<bool> tryRefreshTokenSteps(QString oldToken);
    QCoro::Task<void> doProactiveRefresh();
    QCoro::Task<void> navigateToLogin();
    QCoro::Task<QString> hostToken(const QString& method, bool* failed = nullptr);
    void scheduleProactiveRefresh(const QString& token);
    void cancelProactiveRefresh();
    static void logTokenExpiry(const QString& token, const QString& tag);

    veneer::EngineContext* context_ = nullptr;
    veneer::MethodChannel channel_;
    std::unique_ptr<QNetworkAccessManager> http_;
    QString baseUrl_;
    int timeoutMs_ = 30000;
    QString token_;
    bool isRefreshing_ = false;
    quint64 proactiveGeneration_ = 0;
    bool proactiveArmed_ = false;
    qint64 proactiveDelayMs_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace shellapi

#include "im/rest/EmailLoginAPIManager.h"

#include "im/base/BasicTool.h"
#include "im/base/UserDefaultsToolKits.h"
#include "im/rest/RestLogRedactor.h"
#include "os/Config.h"
#include "os/DispatchQueue.h"
#include "os/JsonRead.h"
#include "os/JwtPayload.h"
#include "os/Keychain.h"
#include "os/Log.h"
#include "os/Network.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>

struct EmailLoginAPIManager::Reply {
    bool transportFailed = false;
    int errorCode = 0;
    QString errorDescription;
    int status = 0;
    QByteArray body;
};

namespace {
constexpr qint64 kDefaultTimeoutMs = 30000;

qint64 timeoutMs()
{
    return Config::instance().integer(QStringLiteral("account.timeoutMs"), kDefaultTimeoutMs);
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

EmailLoginError makeError(const QString& domain, int code, const QString& description)
{
    return EmailLoginError { domain, code, description };
}

QString stringOrNull(const QJsonValue& v)
{
    return v.isString() && !v.toString().isEmpty() ? v.toString() : QString();
}
}

EmailLoginAPIManager& EmailLoginAPIManager::sharedInstance()
{
    static EmailLoginAPIManager* instance = new EmailLoginAPIManager;
    return *instance;
}

EmailLoginAPIManager::EmailLoginAPIManager()
{
    // Plain copies from an earlier installation belong in the keychain.
    UserDefaultsToolKits::moveCredentialToKeychain(kTokenKey);
    UserDefaultsToolKits::moveCredentialToKeychain(kRefreshTokenKey);
    loadStoredTokens();
}

EmailLoginAPIManager::~EmailLoginAPIManager()
{
    *alive_ = false;
    if (session_)
        session_->deleteLater();
}

net::AccessManager* EmailLoginAPIManager::session()
{
    if (!session_)
        session_ = new net::AccessManager;
    return session_;
}

void EmailLoginAPIManager::loadStoredTokens()
{
    const QString token = getStoredToken();
    const QString refresh = getStoredRefreshToken();
    {
        QMutexLocker lock(&stateMutex_);
        currentToken_ = token;
        currentRefreshToken_ = refresh;
    }
    if (!token.isEmpty())
        Log::info(QStringLiteral("【EmailLogin】从持久化存储恢复 Token"));
}

void EmailLoginAPIManager::saveTokens()
{
    QString token, refresh;
    {
        QMutexLocker lock(&stateMutex_);
        token = currentToken_;
        refresh = currentRefreshToken_;
    }
    if (!storeTokens(token, refresh))
        Log::error(QStringLiteral("【EmailLogin】Token 保存失败：安全存储无法写入"));
}

bool EmailLoginAPIManager::storeTokens(const QString& token, const QString& refresh)
{
    Keychain& keychain = Keychain::standard();
    const bool tokenStored = !token.isNull() ? keychain.set(kTokenKey, token) : keychain.remove(kTokenKey);
    const bool refreshStored
        = !refresh.isNull() ? keychain.set(kRefreshTokenKey, refresh) : keychain.remove(kRefreshTokenKey);
    return tokenStored && refreshStored;
}

bool EmailLoginAPIManager::setTokens(const QString& token, const QString& refreshToken)
{
    {
        QMutexLocker lock(&stateMutex_);
        if (!storeTokens(token, refreshToken)) {
            // Memory follows the store: a pair only memory knows would be lost
            // at the next start and read as an expired login.
            currentToken_ = getStoredToken();
            currentRefreshToken_ = getStoredRefreshToken();
            Log::error(Keychain::standard().locked()
                    ? QStringLiteral("【EmailLogin】Token 保存失败：钥匙串已锁定")
                    : QStringLiteral("【EmailLogin】Token 保存失败：安全存储无法写入"));
            return false;
        }
        currentToken_ = token;
        currentRefreshToken_ = refreshToken;
    }
    Log::info(QStringLiteral("【EmailLogin】Token 已保存"));
    return true;
}

void EmailLoginAPIManager::clearTokens()
{
    bool cleared = false;
    {
        QMutexLocker lock(&stateMutex_);
        currentToken_ = QString();
        currentRefreshToken_ = QString();
        cleared = storeTokens(QString(), QString());
    }
    if (cleared)
        Log::info(QStringLiteral("【EmailLogin】Token 已清除"));
    else
        Log::error(QStringLiteral("【EmailLogin】Token 清除失败：安全存储无法写入"));
}

QString EmailLoginAPIManager::getStoredToken() const
{
    return Keychain::standard().get(kTokenKey).value_or(QString());
}

QString EmailLoginAPIManager::getStoredRefreshToken() const
{
    return Keychain::standard().get(kRefreshTokenKey).value_or(QString());
}

QString EmailLoginAPIManager::currentToken() const
{
    QMutexLocker lock(&stateMutex_);
    return currentToken_;
}

QString EmailLoginAPIManager::currentRefreshToken() const
{
    QMutexLocker lock(&stateMutex_);
    return currentRefreshToken_;
}

void EmailLoginAPIManager::post(const QString& path, const QJsonObject& body, ReplyDone done)
{
    const QByteArray payload = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const std::weak_ptr<bool> alive = alive_;
    DispatchQueue::runOnMain([=, this] {
        auto fail = [done](const QString& description) {
            auto reply = std::make_shared<Reply>();
            reply->transportFailed = true;
            reply->errorCode = -1;
            reply->errorDescription = description;
            done(reply);
        };
        if (alive.expired()) {
            fail(QStringLiteral("the product-account client is gone"));
            return;
        }
        const QString base = Config::instance().string(QStringLiteral("account.baseUrl"));
        if (base.isEmpty()) {
            fail(QStringLiteral("no product-account base url is configured"));
            return;
        }
        net::Request request(QUrl(base + path));
        request.setHeader(net::Header::ContentType, QStringLiteral("application/json"));
        request.setTransferTimeout(int(timeoutMs()));
        net::Reply* reply = session()->post(request, payload);
        QObject::connect(reply, &net::Reply::finished, reply, [reply, done] {
            reply->deleteLater();
            auto result = std::make_shared<Reply>();
            if (const int status = reply->httpStatus(); status > 0) {
                result->status = status;
                result->body = reply->readAll();
            } else {
                result->transportFailed = true;
                result->errorCode = int(reply->error());
                result->errorDescription = reply->errorString();
            }
            done(result);
        });
    });
}

void EmailLoginAPIManager::sendVerificationCode(const QString& email, SendCodeDone completion)
{
    Log::info(QStringLiteral("【EmailLogin】发送验证码到: %1").arg(Log::redact(email)));
    post(QStringLiteral("/api/auth/send-code"), QJsonObject { { "email", email } },
        [completion](const std::shared_ptr<Reply>& r) {
            if (r->transportFailed) {
                Log::error(QStringLiteral("【EmailLogin】发送验证码失败: %1").arg(r->errorDescription));
                if (completion)
                    completion(false, makeError(QStringLiteral("QtNetwork"), r->errorCode, r->errorDescription));
                return;
            }
            if (r->status == 200) {
                Log::info(QStringLiteral("【EmailLogin】验证码发送成功"));
                if (completion)
                    completion(true, std::nullopt);
                return;
            }
            if (completion)
                completion(false,
                    makeError(
                        kErrorDomain, r->status, BasicTool::localizedString(QStringLiteral("login_send_code_failed"))));
        });
}

void EmailLoginAPIManager::verifyCodeAndLogin(const QString& email, const QString& code, LoginDone completion)
{
    Log::info(QStringLiteral("【EmailLogin】验证码登录: %1").arg(Log::redact(email)));
    const std::weak_ptr<bool> alive = alive_;
    post(QStringLiteral("/api/auth/verify-code"), QJsonObject { { "email", email }, { "code", code } },
        [this, alive, completion](const std::shared_ptr<Reply>& r) {
            if (r->transportFailed) {
                Log::error(QStringLiteral("【EmailLogin】登录失败: %1").arg(r->errorDescription));
                if (completion)
                    completion(false, QString(), QString(),
                        makeError(QStringLiteral("QtNetwork"), r->errorCode, r->errorDescription));
                return;
            }
            if (r->status != 200 || r->body.isEmpty()) {
                if (completion)
                    completion(false, QString(), QString(),
                        makeError(kErrorDomain, r->status, BasicTool::localizedString(QStringLiteral("login_failed"))));
                return;
            }
            const QJsonObject object = QJsonDocument::fromJson(r->body).object();
            const QString token = stringOrNull(object.value("token"));
            const QString refresh = stringOrNull(object.value("refreshToken"));
            if (token.isNull() || alive.expired()) {
                if (completion)
                    completion(false, QString(), QString(),
                        makeError(
                            kErrorDomain, -1, BasicTool::localizedString(QStringLiteral("login_response_unreadable"))));
                return;
            }
            if (!setTokens(token, refresh)) {
                // A locked keyring is not a damaged one: unlocking it is the way on.
                const bool locked = Keychain::standard().locked();
                if (completion)
                    completion(false, QString(), QString(),
                        makeError(kErrorDomain, locked ? kKeyringLocked : kSecureStoreWriteFailed,
                            BasicTool::localizedString(locked ? QStringLiteral("keyring_locked_new_login")
                                                              : QStringLiteral("login_secure_store_write_failed"))));
                return;
            }
            Log::info(QStringLiteral("【EmailLogin】登录成功"));
            if (completion)
                completion(true, token, refresh, std::nullopt);
        });
}

QString EmailLoginAPIManager::refreshTokenSync(const QString& refreshToken)
{
    Log::info(QStringLiteral("【EmailLogin】请求刷新 Token..."));
    if (onMainThread()) {
        // The request completes on the main thread: waiting for it here would never end.
        Log::error(QStringLiteral("【EmailLogin】refreshTokenSync 不能在主线程调用"));
        return QString();
    }
    QMutexLocker lock(&refreshLock_);
    const QString current = currentRefreshToken();
    if (!current.isEmpty() && current != refreshToken) {
        const QString token = currentToken();
        Log::info(QStringLiteral("【EmailLogin】其他线程已刷新成功，直接返回新 Token (长度: %1)").arg(token.size()));
        return token;
    }
    isRefreshing_ = true;
    const QString token = doRefreshTokenApi(refreshToken);
    isRefreshing_ = false;
    return token;
}

QString EmailLoginAPIManager::doRefreshTokenApi(const QString& refreshToken)
{
    if (onMainThread()) {
        Log::error(QStringLiteral("【EmailLogin】doRefreshTokenApi 不能在主线程调用"));
        return QString();
    }
    Log::info(QStringLiteral("【EmailLogin】发送刷新请求..."));
    struct Wait {
        QSemaphore done;
        std::shared_ptr<Reply> reply;
    };
    auto wait = std::make_shared<Wait>();
    post(QStringLiteral("/api/token/refresh"), QJsonObject { { "refresh_token", refreshToken }, { "device", "iOS" } },
        [wait](const std::shared_ptr<Reply>& r) {
            wait->reply = r;
            wait->done.release();
        });
    // The request's own time-out ends it; the margin only guards against a main
    // thread that never runs the request.
    if (!wait->done.tryAcquire(1, int(timeoutMs()) + 5000)) {
        Log::error(QStringLiteral("【EmailLogin】Refresh token 网络错误: %1").arg(QStringLiteral("no answer")));
        return QString();
    }
    const std::shared_ptr<Reply> r = wait->reply;
    if (r->transportFailed) {
        Log::error(QStringLiteral("【EmailLogin】Refresh token 网络错误: %1").arg(r->errorDescription));
        return QString();
    }
    Log::info(QStringLiteral("【EmailLogin】Refresh token 响应状态: %1").arg(r->status));
    if (r->status != 200) {
        Log::warn(QStringLiteral("【EmailLogin】Token 刷新失败: HTTP %1").arg(r->status));
        return QString();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(r->body);
    const QJsonObject object = doc.object();
    const QString logged = RestLogRedactor::redactedText(QString::fromUtf8(r->body));
    Log::info(
        QStringLiteral("【EmailLogin】Refresh token 响应: %1").arg(doc.isObject() ? logged : Log::redact(r->body)));

    // Some gateways send the code as text: its integer value is what counts.
    const QJsonValue code = object.value("code");
    const int codeValue = code.isString() ? code.toString().trimmed().toInt() : code.toInt(-1);
    const bool wrapped = codeValue == 200 && object.value("data").isObject();
    if (wrapped) {
        const QJsonObject data = object.value("data").toObject();
        const QString token = stringOrNull(data.value("token"));
        if (token.isNull())
            return QString();
        const QString newRefresh = stringOrNull(data.value("refresh_token"));
        if (!setTokens(token, newRefresh.isNull() ? refreshToken : newRefresh))
            return QString();
        Log::info(QStringLiteral("【EmailLogin】Token 刷新成功，新 Token 长度: %1").arg(token.size()));
        return token;
    }
    const QString token = stringOrNull(object.value("token"));
    if (token.isNull()) {
        Log::warn(QStringLiteral("【EmailLogin】Token 刷新失败: 响应格式异常 %1")
                .arg(doc.isObject() ? logged : Log::redact(r->body)));
        return QString();
    }
    QString newRefresh = stringOrNull(object.value("refresh_token"));
    if (newRefresh.isNull())
        newRefresh = stringOrNull(object.value("refreshToken"));
    if (!setTokens(token, newRefresh.isNull() ? refreshToken : newRefresh))
        return QString();
    Log::info(QStringLiteral("【EmailLogin】Token 刷新成功（直接响应），新 Token 长度: %1").arg(token.size()));
    return token;
}

void EmailLoginAPIManager::refreshToken(const QString& refreshToken, RefreshDone completion)
{
    const std::weak_ptr<bool> alive = alive_;
    DispatchQueue::global().async([this, alive, refreshToken, completion] {
        const QString token = alive.expired() ? QString() : refreshTokenSync(refreshToken);
        DispatchQueue::main().async([token, completion] {
            if (!completion)
                return;
            if (token.isEmpty())
                completion(QString(),
                    makeError(
                        kErrorDomain, -1, BasicTool::localizedString(QStringLiteral("login_token_refresh_failed"))));
            else
                completion(token, std::nullopt);
        });
    });
}

std::optional<qint64> EmailLoginAPIManager::tokenExpiry(const QString& token)
{
    const std::optional<QJsonObject> payload = JwtPayload::decode(token);
    const QJsonValue exp = payload ? payload->value("exp") : QJsonValue();
    if (!exp.isDouble())
        return std::nullopt;
    // Beyond this, milliseconds arithmetic on the expiry would overflow.
    constexpr qint64 kMaxSeconds = 9'000'000'000'000'000;
    const auto seconds = JsonRead::wholePart(exp.toDouble());
    if (!seconds || *seconds > kMaxSeconds || *seconds < -kMaxSeconds)
        return std::nullopt;
    return seconds;
}

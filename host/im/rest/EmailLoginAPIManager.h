#pragma once
// The client of the operator's product-account API and the one owner of the
// product tokens (the access token, a JWT, and the refresh token). The pair is
// kept in memory and in the keychain ("tolvana_jwt_token", "tolvana_refresh_token");
// a plain copy left in user defaults is moved to the keychain when the client
// is made. Tokens are logged only by their length.
//
// Threads: the asynchronous calls may be started from any thread and answer on
// the main thread. refreshTokenSync and doRefreshTokenApi block their caller
// for up to the request time-out and need the main thread free to run the
// request, so they must run on a background queue; called on the main thread
// they refuse at once and return no token.
#include <QMutex>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QJsonObject;
namespace net {
class AccessManager;
}

struct EmailLoginError {
    QString domain;
    int code = 0;
    QString localizedDescription;
};

class EmailLoginAPIManager {
public:
    static inline const QString kTokenKey = QStringLiteral("tolvana_jwt_token");
    static inline const QString kRefreshTokenKey = QStringLiteral("tolvana_refresh_token");
    static inline const QString kErrorDomain = QStringLiteral("EmailLoginError");
    // The error code of a login whose tokens the secure store refused.
    static constexpr int kSecureStoreWriteFailed = -2;
    // The error code of a login whose tokens could not be kept because the
    // keyring is locked: nothing is damaged, the user has to unlock it.
    static constexpr int kKeyringLocked = -3;

    using SendCodeDone = std::function<void(bool success, const std::optional<EmailLoginError>& error)>;
    using LoginDone = std::function<void(
        bool success, const QString& token, const QString& refreshToken, const std::optional<EmailLoginError>& error)>;
    using RefreshDone = std::function<void(const QString& token, const std::optional<EmailLoginError>& error)>;

    static EmailLoginAPIManager& sharedInstance();

    // A client of its own (the app uses sharedInstance); loads the stored pair.
    EmailLoginAPIManager();
    ~EmailLoginAPIManager();
    EmailLoginAPIManager(const EmailLoginAPIManager&) = delete;
    EmailLoginAPIManager& operator=(const EmailLoginAPIManager&) = delete;

    void loadStoredTokens();
    void saveTokens();
    // A null refresh token clears the old one. False when the keychain refused
    // the pair: memory then keeps what the keychain holds, and the caller
    // must not go on as if logged in.
    bool setTokens(const QString& token, const QString& refreshToken);
    void clearTokens();
    // The stored values (null when none), not the memory copies.
    QString getStoredToken() const;
    QString getStoredRefreshToken() const;
    // The memory copies (null when none).
    QString currentToken() const;
    QString currentRefreshToken() const;
    bool isRefreshing() const { return isRefreshing_.load(); }

    void sendVerificationCode(const QString& email, SendCodeDone completion);
    void verifyCodeAndLogin(const QString& email, const QString& code, LoginDone completion);
    // Single flight: callers queue on the refresh lock; one whose refresh token
    // was replaced meanwhile gets the current token without a request.
    QString refreshTokenSync(const QString& refreshToken);
    QString doRefreshTokenApi(const QString& refreshToken);
    // refreshTokenSync on a global queue, answered on the main thread.
    void refreshToken(const QString& refreshToken, RefreshDone completion);

    // The "exp" (seconds since 1970) of a JWT's payload; none when the token is
    // not three parts, the payload is not base64url JSON or has no "exp" that
    // a millisecond count can hold.
    static std::optional<qint64> tokenExpiry(const QString& token);

private:
    struct Reply;
    using ReplyDone = std::function<void(const std::shared_ptr<Reply>&)>;

    // POST of the JSON body to base url + path; done runs on the main thread.
    void post(const QString& path, const QJsonObject& body, ReplyDone done);
    // False when the keychain refused a write or a removal.
    bool storeTokens(const QString& token, const QString& refreshToken);
    // The HTTP client, made at the first request (main thread only): a client
    // that has sent nothing has not loaded the network library.
    net::AccessManager* session();

    net::AccessManager* session_ = nullptr;
    QMutex refreshLock_;
    mutable QMutex stateMutex_;
    std::atomic<bool> isRefreshing_ { false };
    QString currentToken_;
    QString currentRefreshToken_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

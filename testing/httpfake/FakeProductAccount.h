#pragma once
// The operator's product-account API for loopback tests: e-mail codes, code
// login and token refresh, issuing JWT-shaped tokens whose payload carries a
// chosen "exp". The refresh answers in either of the two shapes clients must
// accept, or with a chosen HTTP status.
#include "HttpServer.h"

#include <QJsonObject>
#include <QSet>

namespace fakehttp {

class FakeProductAccount {
public:
    static inline const QString kSendCode = QStringLiteral("/api/auth/send-code");
    static inline const QString kVerifyCode = QStringLiteral("/api/auth/verify-code");
    static inline const QString kRefresh = QStringLiteral("/api/token/refresh");

    enum class RefreshShape {
        Wrapped, // {"code":200,"data":{"token","refresh_token"}}
        WrappedNoRefresh, // {"code":200,"data":{"token"}}
        WrappedTextCode, // {"code":"200","data":{"token","refresh_token"}}
        Direct, // {"token","refresh_token"}
        DirectCamel, // {"token","refreshToken"}
        Malformed, // {"message":"..."}
    };

    explicit FakeProductAccount(HttpServer& server);

    // A JWT-shaped token (header.payload.signature, base64url) with the payload given.
    static QString makeToken(const QJsonObject& payload);
    // The "exp" of the tokens issued from now on (seconds since 1970).
    void setNextExp(qint64 exp) { nextExp_ = exp; }
    // The code that verify-code accepts.
    void setLoginCode(const QString& code) { loginCode_ = code; }
    void setRefreshShape(RefreshShape shape) { shape_ = shape; }
    // Status of the next replies of a path (0: normal answers).
    void setStatus(const QString& path, int status) { statuses_.insert(path, status); }
    // A refresh token the refresh call accepts.
    void addRefreshToken(const QString& refreshToken) { refreshTokens_.insert(refreshToken); }

    // The refresh tokens handed out, for a later run to start from; restoring replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    QStringList codesSentTo() const { return codesSentTo_; }
    int refreshCount() const { return refreshCount_; }
    QString lastIssuedToken() const { return lastToken_; }
    QString lastIssuedRefreshToken() const { return lastRefresh_; }

private:
    Response sendCode(const Request& r);
    Response verifyCode(const Request& r);
    Response refresh(const Request& r);
    QString issue(const QString& subject);

    qint64 nextExp_ = 4102444800; // 2100-01-01
    QString loginCode_ = QStringLiteral("123456");
    RefreshShape shape_ = RefreshShape::Wrapped;
    QHash<QString, int> statuses_;
    QSet<QString> refreshTokens_;
    QStringList codesSentTo_;
    int refreshCount_ = 0;
    int serial_ = 0;
    QString lastToken_;
    QString lastRefresh_;
};

} // namespace fakehttp

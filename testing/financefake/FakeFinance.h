#pragma once
// The finance API on loopback, for tests and scripts/run: e-mail codes, the
// code login (registering a new address on its first login) and the token
// refresh. Issues JWT-shaped tokens with "exp", "iat", "user_id" and
// "account". Can require a valid bearer token on the code request and answer
// chosen statuses, to exercise a client's 401 handling.
#include "httpfake/HttpServer.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <functional>

namespace fakefinance {

class FakeFinance {
public:
    static inline const QString kEmailCode = QStringLiteral("/api/email/code");
    static inline const QString kLogin = QStringLiteral("/api/user/register/login");
    static inline const QString kRefresh = QStringLiteral("/api/token/refresh");

    explicit FakeFinance(fakehttp::HttpServer& server);

    // Called with (email, code) whenever a code is "mailed".
    void setCodeSink(std::function<void(const QString&, const QString&)> sink) { sink_ = std::move(sink); }
    // The code mailed next (a random six-digit code when empty).
    void setNextCode(const QString& code) { nextCode_ = code; }
    // Seconds of validity of the tokens issued from now on.
    void setTokenLifetime(qint64 seconds) { lifetime_ = seconds; }
    // Replies of the login without "refresh_token".
    void setOmitRefreshToken(bool omit) { omitRefresh_ = omit; }
    // The next `times` requests on path get this status with the body given.
    void failNext(const QString& path, int status, const QByteArray& body = {}, int times = 1);
    // Whether the code request needs "Authorization: Bearer <an issued token>".
    void setRequireBearer(bool on) { requireBearer_ = on; }
    // Issues a token pair as a login of this address would.
    QJsonObject issueTokens(const QString& email);
    // Makes a token unusable (the server then answers 401 to it).
    void revoke(const QString& token) { validTokens_.remove(token); }

    // Registered addresses and live tokens as JSON, for a later run to start
    // from; restoring replaces them.
    QJsonObject saveState() const;
    void restoreState(const QJsonObject& state);

    QString lastCodeFor(const QString& email) const { return codes_.value(email.toLower()); }
    QJsonObject lastLoginBody() const { return lastLoginBody_; }
    QStringList registeredEmails() const { return users_.keys(); }
    QList<QByteArray> authorizationsSeen() const { return authorizations_; }

    static QString makeToken(const QJsonObject& payload);

private:
    fakehttp::Response emailCode(const fakehttp::Request& request);
    fakehttp::Response login(const fakehttp::Request& request);
    fakehttp::Response refresh(const fakehttp::Request& request);
    bool takeFailure(const QString& path, fakehttp::Response* response);

    struct FailureRule {
        int status = 0;
        QByteArray body;
        int times = 0;
    };

    std::function<void(const QString&, const QString&)> sink_;
    QString nextCode_;
    qint64 lifetime_ = 7 * 24 * 3600;
    bool omitRefresh_ = false;
    bool requireBearer_ = false;
    QHash<QString, FailureRule> failures_;
    QHash<QString, QString> codes_;  // email (lower case) -> code
    QHash<QString, int> users_;      // email (lower case) -> user id
    QHash<QString, QString> refreshTokens_; // refresh token -> email
    QSet<QString> validTokens_;
    QJsonObject lastLoginBody_;
    QList<QByteArray> authorizations_;
    int serial_ = 0;
};

} // namespace fakefinance

#include "FakeProductAccount.h"

#include "FakeState.h"

#include <QJsonDocument>
#include <algorithm>

namespace fakehttp {

namespace {
QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}
}

FakeProductAccount::FakeProductAccount(HttpServer& server)
{
    server.route("POST", kSendCode, [this](const Request& r) { return sendCode(r); });
    server.route("POST", kVerifyCode, [this](const Request& r) { return verifyCode(r); });
    server.route("POST", kRefresh, [this](const Request& r) { return refresh(r); });
}

QString FakeProductAccount::makeToken(const QJsonObject& payload)
{
    const auto b64 = [](const QByteArray& b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    const QByteArray header = compact(QJsonObject { { "alg", "HS256" }, { "typ", "JWT" } });
    return QString::fromLatin1(b64(header) + '.' + b64(compact(payload)) + '.' + b64("loopback-signature"));
}

QString FakeProductAccount::issue(const QString& subject)
{
    ++serial_;
    lastToken_ = makeToken(QJsonObject { { "sub", subject }, { "exp", nextExp_ }, { "jti", serial_ } });
    lastRefresh_ = QStringLiteral("refresh-%1-%2").arg(subject).arg(serial_);
    refreshTokens_.insert(lastRefresh_);
    return lastToken_;
}

Response FakeProductAccount::sendCode(const Request& r)
{
    if (const int status = statuses_.value(kSendCode))
        return Response::json("{}", status);
    const QString email = bodyOf(r).value("email").toString();
    if (email.isEmpty())
        return Response::json(R"({"error":"email required"})", 400);
    codesSentTo_.append(email);
    return Response::json(R"({"ok":true})");
}

Response FakeProductAccount::verifyCode(const Request& r)
{
    if (const int status = statuses_.value(kVerifyCode))
        return Response::json("{}", status);
    const QJsonObject body = bodyOf(r);
    if (body.value("code").toString() != loginCode_ || body.value("email").toString().isEmpty())
        return Response::json(R"({"error":"wrong code"})", 401);
    const QString token = issue(body.value("email").toString());
    return Response::json(compact(QJsonObject { { "token", token }, { "refreshToken", lastRefresh_ } }));
}

Response FakeProductAccount::refresh(const Request& r)
{
    ++refreshCount_;
    if (const int status = statuses_.value(kRefresh))
        return Response::json(R"({"error":"refused"})", status);
    const QJsonObject body = bodyOf(r);
    const QString presented = body.value("refresh_token").toString();
    if (!refreshTokens_.contains(presented))
        return Response::json(R"({"error":"unknown refresh token"})", 401);
    refreshTokens_.remove(presented);
    const QString token = issue(QStringLiteral("refreshed"));
    switch (shape_) {
    case RefreshShape::Wrapped:
        return Response::json(compact(QJsonObject {
            { "code", 200 }, { "data", QJsonObject { { "token", token }, { "refresh_token", lastRefresh_ } } } }));
    case RefreshShape::WrappedTextCode:
        return Response::json(compact(QJsonObject {
            { "code", "200" }, { "data", QJsonObject { { "token", token }, { "refresh_token", lastRefresh_ } } } }));
    case RefreshShape::WrappedNoRefresh:
        // The presented refresh token stays valid: the client keeps using it.
        refreshTokens_.insert(presented);
        lastRefresh_ = presented;
        return Response::json(compact(QJsonObject { { "code", 200 }, { "data", QJsonObject { { "token", token } } } }));
    case RefreshShape::Direct:
        return Response::json(compact(QJsonObject { { "token", token }, { "refresh_token", lastRefresh_ } }));
    case RefreshShape::DirectCamel:
        return Response::json(compact(QJsonObject { { "token", token }, { "refreshToken", lastRefresh_ } }));
    case RefreshShape::Malformed:
        return Response::json(R"({"message":"try later"})");
    }
    return Response::json("{}", 500);
}

QJsonObject FakeProductAccount::saveState() const
{
    return QJsonObject { { "refreshTokens", FakeState::fromSet(refreshTokens_) }, { "serial", serial_ } };
}

void FakeProductAccount::restoreState(const QJsonObject& state)
{
    refreshTokens_ = FakeState::toSet(state.value("refreshTokens"));
    serial_ = std::max(serial_, state.value("serial").toInt());
}

} // namespace fakehttp

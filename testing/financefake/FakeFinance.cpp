#include "FakeFinance.h"

#include "httpfake/FakeState.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>

namespace fakefinance {
namespace {

QByteArray compact(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

fakehttp::Response envelope(int code, const QString& msg, const QJsonValue& data = {})
{
    QJsonObject o { { "code", code }, { "msg", msg } };
    if (!data.isUndefined() && !data.isNull())
        o.insert("data", data);
    return fakehttp::Response::json(compact(o));
}

bool plausibleEmail(const QString& email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

} // namespace

FakeFinance::FakeFinance(fakehttp::HttpServer& server)
    : server_(server)
{
    server.route("GET", kEmailCode, [this](const fakehttp::Request& r) { return emailCode(r); });
    server.route("POST", kLogin, [this](const fakehttp::Request& r) { return login(r); });
    server.route("POST", kRefresh, [this](const fakehttp::Request& r) { return refresh(r); });
    addAccountRoutes();
    addCardRoutes();
    addCardCatalogueRoutes();
    addMoveRoutes();
    addRedPacketRoutes();
    addRemittanceRoutes();
    addKycRoutes();
    addShopRoutes();
    server.setFallback([this](const fakehttp::Request& r) { return transactionDetail(r); });
}

void FakeFinance::failNextWithCode(const QString& path, int code, const QString& msg, int times)
{
    QJsonObject body { { "code", code } };
    if (!msg.isEmpty())
        body.insert("msg", msg);
    failNext(path, 200, compact(body), times);
}

QString FakeFinance::makeToken(const QJsonObject& payload)
{
    const auto b64 = [](const QByteArray& b) {
        return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(b64(compact({ { "alg", "HS256" }, { "typ", "JWT" } })) + '.' + b64(compact(payload))
        + '.' + b64("loopback-signature"));
}

void FakeFinance::failNext(const QString& path, int status, const QByteArray& body, int times)
{
    failures_.insert(path, { status, body, times, {} });
}

bool FakeFinance::takeFailure(const QString& path, fakehttp::Response* response)
{
    auto it = failures_.find(path);
    if (it == failures_.end() || it->times <= 0)
        return false;
    --it->times;
    *response = fakehttp::Response::json(it->body, it->status);
    return true;
}

QJsonObject FakeFinance::issueTokens(const QString& email)
{
    const QString key = email.toLower();
    if (!users_.contains(key))
        users_.insert(key, 10000 + int(users_.size()) + 1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    ++serial_;
    const QString token = makeToken({ { "exp", now + lifetime_ }, { "iat", now }, { "user_id", users_.value(key) },
        { "account", email }, { "jti", serial_ } });
    const QString refreshToken = QStringLiteral("rt-%1-%2").arg(users_.value(key)).arg(serial_);
    validTokens_.insert(token);
    refreshTokens_.insert(refreshToken, email);
    return { { "token", token }, { "refresh_token", refreshToken } };
}

fakehttp::Response FakeFinance::emailCode(const fakehttp::Request& request)
{
    authorizations_.append(request.header("Authorization"));
    fakehttp::Response failure;
    if (takeFailure(kEmailCode, &failure))
        return failure;
    if (requireBearer_) {
        const QByteArray auth = request.header("Authorization");
        if (!auth.startsWith("Bearer ") || !validTokens_.contains(QString::fromLatin1(auth.mid(7))))
            return fakehttp::Response::json(compact({ { "code", 401 }, { "msg", "Unauthorized" } }), 401);
    }
    const QString email = request.query.queryItemValue(QStringLiteral("email"), QUrl::FullyDecoded).trimmed();
    if (!plausibleEmail(email))
        return envelope(400, QStringLiteral("邮箱格式不正确"));
    QString code = nextCode_;
    if (code.isEmpty())
        code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    codes_.insert(email.toLower(), code);
    if (sink_)
        sink_(email, code);
    return envelope(200, QStringLiteral("发送成功"));
}

fakehttp::Response FakeFinance::login(const fakehttp::Request& request)
{
    fakehttp::Response failure;
    if (takeFailure(kLogin, &failure))
        return failure;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    lastLoginBody_ = body;
    const QString email = body.value("email").toString().trimmed();
    const QString captcha = body.value("captcha").toString();
    const QString expected = codes_.value(email.toLower());
    if (email.isEmpty() || expected.isEmpty() || captcha != expected)
        return envelope(400, QStringLiteral("验证码错误或已过期"));
    codes_.remove(email.toLower());
    QJsonObject tokens = issueTokens(email);
    if (omitRefresh_)
        tokens.remove("refresh_token");
    return envelope(200, QStringLiteral("登录成功"), tokens);
}

fakehttp::Response FakeFinance::refresh(const fakehttp::Request& request)
{
    fakehttp::Response failure;
    if (takeFailure(kRefresh, &failure))
        return failure;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString refreshToken = body.value("refresh_token").toString();
    if (!refreshTokens_.contains(refreshToken))
        return fakehttp::Response::json(compact({ { "code", 401 }, { "msg", "invalid refresh token" } }), 401);
    const QString email = refreshTokens_.take(refreshToken);
    return envelope(200, QStringLiteral("ok"), issueTokens(email));
}

QJsonObject FakeFinance::saveState() const
{
    QJsonObject orders;
    for (auto it = orders_.cbegin(); it != orders_.cend(); ++it)
        orders.insert(it.key(),
            QJsonObject { { "email", it->email }, { "amount", Money::format(it->amount) }, { "currency", it->currency },
                { "status", it->status }, { "tradeNo", it->tradeNo }, { "created", it->created } });
    QJsonObject packets;
    for (auto it = packets_.cbegin(); it != packets_.cend(); ++it)
        packets.insert(it.key(),
            QJsonObject { { "payer", it->payer }, { "currency", it->currency }, { "left", Money::format(it->left) },
                { "claimers", fakehttp::FakeState::fromSet(it->claimers) } });
    return QJsonObject {
        { "users", fakehttp::FakeState::fromHash(users_) },
        { "refreshTokens", fakehttp::FakeState::fromHash(refreshTokens_) },
        { "validTokens", fakehttp::FakeState::fromSet(validTokens_) },
        { "serial", serial_ },
        { "ledger", ledger_.saveState() },
        { "orders", orders },
        { "packets", packets },
        { "remittances", fakehttp::FakeState::fromHash(remittances_) },
        { "remittanceOrder", QJsonArray::fromStringList(remittanceOrder_) },
        { "remittanceRequests", fakehttp::FakeState::fromHash(remittanceRequests_) },
        { "remittanceReviews", fakehttp::FakeState::fromHash(reviewFrom_) },
        { "submittedRfis", fakehttp::FakeState::fromHash(submittedRfis_) },
        { "transfers", fakehttp::FakeState::fromHash(transfers_) },
        { "moveSerial", moveSerial_ },
    };
}

void FakeFinance::restoreState(const QJsonObject& state)
{
    users_ = fakehttp::FakeState::toHash<int>(state.value("users"));
    refreshTokens_ = fakehttp::FakeState::toHash<QString>(state.value("refreshTokens"));
    validTokens_ = fakehttp::FakeState::toSet(state.value("validTokens"));
    serial_ = std::max(serial_, state.value("serial").toInt());
    // States kept before the ledger was kept hold none: the ledger stays as
    // the start made it.
    ledger_.restoreState(state.value("ledger").toObject());
    const QJsonObject orders = state.value("orders").toObject();
    for (auto it = orders.constBegin(); it != orders.constEnd(); ++it) {
        const QJsonObject kept = it.value().toObject();
        ShopOrder order;
        order.email = kept.value("email").toString();
        order.amount = Money::parse(kept.value("amount").toString()).value_or(0);
        order.currency = kept.value("currency").toString();
        order.status = kept.value("status").toString(order.status);
        order.tradeNo = kept.value("tradeNo").toString();
        order.created = kept.value("created").toInt();
        orders_.insert(it.key(), order);
        servePayLink(it.key());
    }
    const QJsonObject packets = state.value("packets").toObject();
    for (auto it = packets.constBegin(); it != packets.constEnd(); ++it) {
        const QJsonObject kept = it.value().toObject();
        packets_.insert(it.key(),
            PacketEscrow { kept.value("payer").toString(), kept.value("currency").toString(),
                Money::parse(kept.value("left").toString()).value_or(0),
                fakehttp::FakeState::toSet(kept.value("claimers")) });
    }
    remittances_ = fakehttp::FakeState::toHash<QJsonObject>(state.value("remittances"));
    remittanceOrder_.clear();
    for (const QJsonValue& no : state.value("remittanceOrder").toArray())
        if (remittances_.contains(no.toString()))
            remittanceOrder_.append(no.toString());
    remittanceRequests_ = fakehttp::FakeState::toHash<QString>(state.value("remittanceRequests"));
    reviewFrom_ = fakehttp::FakeState::toHash<QString>(state.value("remittanceReviews"));
    submittedRfis_ = fakehttp::FakeState::toHash<QJsonArray>(state.value("submittedRfis"));
    transfers_ = fakehttp::FakeState::toHash<QJsonObject>(state.value("transfers"));
    moveSerial_ = std::max(moveSerial_, state.value("moveSerial").toInt());
}

} // namespace fakefinance

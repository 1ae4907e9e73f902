#pragma once
// The finance back end of the local world as another client of it sees it: a
// user logs in with the world's code and reads the balances and the cards, so
// that a journey checks where the money went without trusting the program's
// own screens.
#include "JourneyFixture.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <memory>

namespace journeys {

// An amount as the back end writes it ("4990.00").
inline double amountOf(const QString& text)
{
    return text.toDouble();
}

class FinanceBackEnd {
public:
    explicit FinanceBackEnd(const QString& configPath)
    {
        QFile file(configPath);
        if (file.open(QIODevice::ReadOnly))
            base_ = QJsonDocument::fromJson(file.readAll()).object().value("finance.apiBaseUrl").toString();
    }
    // Registers the address on its first login; the session's token.
    QString logIn(const QString& email)
    {
        QUrl code(base_ + "/api/email/code");
        code.setQuery(QUrlQuery { { "email", email }, { "event", "login" } });
        call("GET", code, {}, {});
        const QJsonObject reply = call("POST", QUrl(base_ + "/api/user/register/login"),
            QJsonObject { { "email", email }, { "captcha", kCode } }, {});
        return reply.value("data").toObject().value("token").toString();
    }
    QString usdt(const QString& token) { return balance(token, "usdt"); }
    // The balance of one currency ("usdt", "usd", "hkd", ...) as the user record gives it.
    QString balance(const QString& token, const QString& currency)
    {
        return call("GET", QUrl(base_ + "/api/user/usertoken"), {}, token)
            .value("data")
            .toObject()
            .value(currency.toLower() + QStringLiteral("_amount"))
            .toString();
    }
    // Sends money from the token's user to another, as that user's app would.
    bool transfer(const QString& token, const QString& to, const QString& currency, const QString& amount)
    {
        const QJsonObject reply = call("POST", QUrl(base_ + "/api/coin/transfer"),
            QJsonObject { { "to_email", to }, { "currency", currency }, { "amount", amount } }, token);
        return reply.value("code").toInt() == 200;
    }
    // The identity check's state for the token's user ("session_url", "status", ...).
    QJsonObject kycStatus(const QString& token)
    {
        return call("GET", QUrl(base_ + "/api/card/didit/query"), {}, token).value("data").toObject();
    }
    // A plain GET as a browser would send it; the status answered.
    int get(const QUrl& url)
    {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        std::unique_ptr<QNetworkReply> reply(http_.get(request));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }
    // Opens a card of the kind for the token's user, as the card page would.
    bool openCard(const QString& token, int typeId)
    {
        const QJsonObject reply
            = call("POST", QUrl(base_ + "/api/card/create"), QJsonObject { { "card_type_id", typeId } }, token);
        return reply.value("code").toInt() == 200;
    }
    // The newest records of the token's user's cash account, newest first.
    QJsonArray cashRecords(const QString& token)
    {
        return call("GET", QUrl(base_ + "/api/user/cash/history?page=1&size=20"), {}, token).value("data").toArray();
    }
    // The user's cards as the card list gives them.
    QJsonArray cards(const QString& token)
    {
        return call("GET", QUrl(base_ + "/api/user/card/list"), {}, token).value("data").toArray();
    }

private:
    QJsonObject call(const QByteArray& method, const QUrl& url, const QJsonObject& body, const QString& token)
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        std::unique_ptr<QNetworkReply> reply(
            http_.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson()));
        testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QString base_;
    QNetworkAccessManager http_;
};

// A token of the server's shape for the address, good for an hour by what it
// says, that the server never issued (as one it has since revoked).
inline QString unknownToken(const QString& email)
{
    const auto part = [](const QJsonObject& o) {
        return QString::fromLatin1(QJsonDocument(o)
                .toJson(QJsonDocument::Compact)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    return part({ { "alg", "HS256" }, { "typ", "JWT" } }) + QLatin1Char('.')
        + part({ { "exp", now + 3600 }, { "iat", now }, { "account", email }, { "jti", "never-issued" } })
        + QStringLiteral(".c2lnbmF0dXJl");
}

} // namespace journeys

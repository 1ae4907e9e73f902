#pragma once
// The world's finance API called from outside, as the app calls it: a call
// with or without a token, a login by mail, and the finance fake started on
// its own with options of a test.
#include "harness/LocalWorld.h"
#include "harness/TestSupport.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QUrlQuery>
#include <memory>
#include <optional>

namespace financecalls {

struct Answer {
    int status = 0;
    QJsonObject body;
};

// The finance API takes "Bearer <token>", the shop the token alone.
inline Answer call(const QString& base, const QByteArray& method, const QString& path,
    const std::optional<QString>& token, const QJsonObject& body = {}, const QByteArray& scheme = "Bearer ")
{
    QNetworkAccessManager network;
    QNetworkRequest request { QUrl(base + path) };
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (token)
        request.setRawHeader("Authorization", scheme + token->toUtf8());
    std::unique_ptr<QNetworkReply> reply(
        method == "GET" ? network.get(request) : network.post(request, QJsonDocument(body).toJson()));
    testsupport::runUntil([&] { return reply->isFinished(); }, 20000);
    return { reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
        QJsonDocument::fromJson(reply->readAll()).object() };
}

// A login by mail with the code the world mails every time: the token pair.
inline QJsonObject logIn(const QString& base, const QString& email)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("email"), email);
    call(base, "GET", QStringLiteral("/api/email/code?") + query.toString(QUrl::FullyEncoded), std::nullopt);
    return call(base, "POST", QStringLiteral("/api/user/register/login"), std::nullopt,
        { { "email", email }, { "captcha", "123456" } })
        .body.value("data")
        .toObject();
}

// The finance fake on its own (mailing the code 123456) with `options`: its
// address, or empty when it did not start (`output` says why).
inline QString startFinance(QProcess& finance, const QStringList& options, QByteArray* output)
{
    finance.setProcessChannelMode(QProcess::MergedChannels);
    finance.start(QDir(testsupport::LocalWorld::bundleDir()).filePath(QStringLiteral("tolvana-fake-finance")),
        QStringList { QStringLiteral("--code"), QStringLiteral("123456") } + options);
    static const QRegularExpression ready(QStringLiteral("finance API at (http://\\S+)"));
    QRegularExpressionMatch match;
    testsupport::runUntil(
        [&] {
            *output += finance.readAll();
            match = ready.match(QString::fromUtf8(*output));
            return match.hasMatch() || finance.state() == QProcess::NotRunning;
        },
        20000);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace financecalls

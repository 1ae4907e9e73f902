#include "EvmHttpService.h"

#include "HttpMasking.h"
#include "QtHttpClient.h"
#include "wallet/core/WalletCoreError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

EvmHttpService::EvmHttpService(QString url, std::shared_ptr<HttpClientBase> client)
    : url_(std::move(url))
    , client_(client ? std::move(client) : std::make_shared<QtHttpClient>())
{
}

namespace {

QString statusError(const QUrl& url, const HttpResponse& response)
{
    // The node's own message when it sent one, else the start of its body.
    QString message = QJsonDocument::fromJson(response.body)
                          .object()
                          .value(QStringLiteral("error"))
                          .toObject()
                          .value(QStringLiteral("message"))
                          .toString();
    if (message.isEmpty())
        message = QString::fromUtf8(response.body.left(200)).trimmed();
    QString text = QStringLiteral("Node %1 answered HTTP %2")
                       .arg(HttpMasking::maskUrl(url), QString::number(response.statusCode));
    if (!message.isEmpty())
        text += QStringLiteral(": ") + message;
    return text;
}

QJsonValue parseAnswer(const QUrl& url, const QByteArray& body)
{
    QJsonParseError error {};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw WalletCoreError(QStringLiteral("Node %1 sent an answer that is not JSON").arg(HttpMasking::maskUrl(url)));
    if (doc.isObject())
        return doc.object();
    return doc.array();
}

} // namespace

QCoro::Task<QJsonValue> EvmHttpService::doRequest(QByteArray body)
{
    const QUrl url(url_);
    const HttpResponse response
        = co_await client_->post(url, { { "Content-Type", "application/json" } }, std::move(body), kTimeoutMs);
    if (response.statusCode < 200 || response.statusCode > 299)
        throw WalletCoreError(statusError(url, response));
    co_return parseAnswer(url, response.body);
}

#include "QtHttpClient.h"

#include "HttpMasking.h"
#include "os/Clock.h"
#include "wallet/core/WalletCoreError.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>

QtHttpClient::QtHttpClient()
    : manager_(std::make_unique<QNetworkAccessManager>())
{
}

QtHttpClient::~QtHttpClient() = default;

void QtHttpClient::close()
{
    manager_->clearConnectionCache();
}

QCoro::Task<HttpResponse> QtHttpClient::send(HttpRequest request)
{
    QNetworkRequest http(request.url);
    for (const auto& h : request.headers)
        http.setRawHeader(h.first, h.second);
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = manager_->sendCustomRequest(http, request.method, request.body);
    QPointer<QNetworkReply> guard(reply);
    // Shared with the timer: the task may be gone when it fires.
    auto timedOut = std::make_shared<bool>(false);
    Clock::TimerId timer = 0;
    if (request.timeoutMs > 0) {
        timer = Clock::current().schedule(request.timeoutMs, [guard, timedOut] {
            if (guard && guard->isRunning()) {
                *timedOut = true;
                guard->abort();
            }
        });
    }
    co_await reply;
    if (timer)
        Clock::current().cancel(timer);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(reply, [](QNetworkReply* r) { r->deleteLater(); });

    if (*timedOut)
        throw WalletCoreError(QStringLiteral("Request to %1 timed out after %2 ms")
                .arg(HttpMasking::maskUrl(request.url), QString::number(request.timeoutMs)));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw WalletCoreError(QStringLiteral("Request to %1 failed: %2")
                .arg(HttpMasking::maskUrl(request.url),
                    reply->error() == QNetworkReply::NoError ? QStringLiteral("no answer")
                                                             : QString::number(int(reply->error()))));
    HttpResponse response;
    response.statusCode = status.toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = reply->readAll();
    response.contentLength = reply->header(QNetworkRequest::ContentLengthHeader).isValid()
        ? reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()
        : response.body.size();
    response.isRedirect = response.statusCode >= 300 && response.statusCode < 400;
    response.persistentConnection = reply->rawHeader("Connection").toLower() != "close";
    response.request = std::move(request);
    co_return response;
}

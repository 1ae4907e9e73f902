#include "QtHttpClient.h"

#include "HttpMasking.h"
#include "os/Clock.h"
#include "os/Network.h"
#include "os/Wakeup.h"
#include "wallet/core/WalletCoreError.h"

#include <QPointer>

QtHttpClient::QtHttpClient() = default;

QtHttpClient::~QtHttpClient() = default;

QCoro::Task<HttpResponse> QtHttpClient::send(HttpRequest request)
{
    net::Request http(request.url);
    for (const auto& h : request.headers)
        http.setRawHeader(h.first, h.second);
    http.setRedirectPolicy(net::RedirectPolicy::Manual);
    // Made at the first request, so that making the client opens no network support.
    if (!manager_)
        manager_ = std::make_unique<net::AccessManager>();
    net::Reply* reply = manager_->sendCustomRequest(http, request.method, request.body);
    QPointer<net::Reply> guard(reply);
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
    // A reply destroyed unfinished (its client went first) fails as a cancelled one.
    const bool finished = reply->isFinished() || co_await untilSignal(reply, &net::Reply::finished);
    if (timer)
        Clock::current().cancel(timer);
    if (!finished)
        throw WalletCoreError(QStringLiteral("Request to %1 failed: %2")
                .arg(HttpMasking::maskUrl(request.url), QString::number(int(net::Reply::OperationCanceledError))));
    std::unique_ptr<net::Reply, void (*)(net::Reply*)> owned(reply, [](net::Reply* r) { r->deleteLater(); });

    if (*timedOut)
        throw NoAnswerError(QStringLiteral("Request to %1 timed out after %2 ms")
                .arg(HttpMasking::maskUrl(request.url), QString::number(request.timeoutMs)));
    const int status = reply->httpStatus();
    if (status == 0)
        throw WalletCoreError(QStringLiteral("Request to %1 failed: %2")
                .arg(HttpMasking::maskUrl(request.url),
                    reply->error() == net::Reply::NoError ? QStringLiteral("no answer")
                                                          : QString::number(int(reply->error()))));
    HttpResponse response;
    response.statusCode = status;
    response.reasonPhrase = reply->httpReasonPhrase();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    response.body = reply->readAll();
    const QVariant length = reply->header(net::Header::ContentLength);
    response.contentLength = length.isValid() ? length.toLongLong() : response.body.size();
    response.isRedirect = response.statusCode >= 300 && response.statusCode < 400;
    response.persistentConnection = reply->rawHeader("Connection").toLower() != "close";
    response.request = std::move(request);
    co_return response;
}

#include "LoggableHttpClient.h"

#include "HttpMasking.h"
#include "QtHttpClient.h"
#include "veneer/EngineContext.h"

namespace {

struct SharedClient {
    std::shared_ptr<LoggableHttpClient> client;
};

// Bodies are decoded as UTF-8 for the trace only; bytes that are not UTF-8
// are shown replaced and never fail the request.
QString bodyText(const QByteArray& body)
{
    return QString::fromUtf8(body);
}

} // namespace

LoggableHttpClient::LoggableHttpClient(std::shared_ptr<HttpClientBase> inner, QByteArray channel)
    : inner_(inner ? std::move(inner) : std::make_shared<QtHttpClient>())
    , channel_(std::move(channel))
{
}

std::shared_ptr<LoggableHttpClient> LoggableHttpClient::shared()
{
    veneer::EngineContext* engine = veneer::EngineContext::current();
    Q_ASSERT_X(engine, "LoggableHttpClient", "wallet code ran outside an engine");
    SharedClient& slot = engine->singleton<SharedClient>("wallet.httpclient");
    if (!slot.client)
        slot.client = std::make_shared<LoggableHttpClient>();
    return slot.client;
}

QString LoggableHttpClient::requestTrace(const HttpRequest& request)
{
    QString trace = QString::fromLatin1(request.method) + QLatin1Char(' ') + HttpMasking::maskUrl(request.url)
        + QStringLiteral(" -->\nheader: ") + HttpMasking::headersText(request.headers);
    if (!request.streamed) {
        const QString body = bodyText(request.body);
        if (!body.isEmpty())
            trace += QStringLiteral("\nbody: ") + HttpMasking::maskBody(body);
    }
    return trace;
}

QString LoggableHttpClient::responseTrace(const HttpResponse& response, bool withBody)
{
    QString trace = QString::fromLatin1(response.request.method) + QLatin1Char(' ')
        + HttpMasking::maskUrl(response.request.url) + QStringLiteral(" <--\nheader: ")
        + HttpMasking::headersText(response.headers);
    if (withBody)
        trace += QStringLiteral("\nbody: ") + HttpMasking::maskBody(bodyText(response.body));
    return trace;
}

QCoro::Task<HttpResponse> LoggableHttpClient::send(HttpRequest request)
{
    // Composed before the channel header goes on, so the trace never shows it.
    const QString sent = requestTrace(request);
    request.setHeader(kChannelHeader, channel_);
    const bool streamed = request.streamed;
    // The client may be gone when the answer comes: only the copied sink is used after.
    const auto sink = traceSink_;
    HttpResponse response = co_await inner_->send(std::move(request));
    if (sink) {
        sink(sent);
        sink(responseTrace(response, !streamed));
    }
    co_return response;
}

void LoggableHttpClient::close()
{
    inner_->close();
}

#include "HttpClientBase.h"

namespace {

QByteArray headerIn(const HttpHeaders& headers, const QByteArray& name)
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

} // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    return headerIn(headers, name);
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    return headerIn(headers, name);
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    headers.append({ name, value });
}

QCoro::Task<HttpResponse> HttpClientBase::post(QUrl url, HttpHeaders headers, QByteArray body, int timeoutMs)
{
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    request.timeoutMs = timeoutMs;
    co_return co_await send(std::move(request));
}

#pragma once
// The engine's one HTTP client for node, back-end and bridge traffic. Every
// request gets the wallet's channel header; each request and its answer are
// composed into a trace with secrets masked. Traces go to a sink set for
// debugging, and nowhere by default. Main thread only.
#include "HttpClientBase.h"

#include <functional>
#include <memory>

class LoggableHttpClient : public HttpClientBase {
public:
    static constexpr const char* kChannelHeader = "__channel";
    static constexpr const char* kDefaultChannel = "1001";

    // Without an inner client, the platform client.
    explicit LoggableHttpClient(std::shared_ptr<HttpClientBase> inner = {}, QByteArray channel = kDefaultChannel);

    // httpclient: the current engine's shared client, made on first use.
    static std::shared_ptr<LoggableHttpClient> shared();

    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

    using TraceSink = std::function<void(const QString& trace)>;
    void setTraceSink(TraceSink sink) { traceSink_ = std::move(sink); }

    static QString requestTrace(const HttpRequest& request);
    static QString responseTrace(const HttpResponse& response, bool withBody);

private:
    std::shared_ptr<HttpClientBase> inner_;
    QByteArray channel_;
    TraceSink traceSink_;
};

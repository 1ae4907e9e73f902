#pragma once
// The platform HTTP client: Qt's network access, with the request's time-out
// run on the injectable clock so that tests can let it expire in virtual time.
#include "HttpClientBase.h"

#include <memory>

class QNetworkAccessManager;

class QtHttpClient : public HttpClientBase {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    QCoro::Task<HttpResponse> send(HttpRequest request) override;
    void close() override;

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
};

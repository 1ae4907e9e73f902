#pragma once
// The platform HTTP client: the os layer's network access, with the request's
// time-out run on the injectable clock so that tests can let it expire in
// virtual time.
#include "HttpClientBase.h"

#include <memory>

namespace net {
class AccessManager;
}

class QtHttpClient : public HttpClientBase {
public:
    QtHttpClient();
    ~QtHttpClient() override;
    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    std::unique_ptr<net::AccessManager> manager_;
};

#pragma once
// The client of the threshold-key (MPC) back end. With threshold signing off
// it only carries where it would talk and how: the wallet back end's base
// URL, its header set and a retry policy. It sends nothing.
#include "wallet/data/remote/rpc/HttpClientBase.h"

#include <QString>
#include <optional>

struct MpcRetryPolicy {
    int maxAttempts = 3;
    int delayMs = 250;
};

class MpcApi {
public:
    // baseUrl: the wallet back end's; trailing slashes are dropped.
    explicit MpcApi(QString baseUrl, std::optional<MpcRetryPolicy> retryPolicy = std::nullopt);

    QString baseUrl() const { return baseUrl_; }
    const HttpHeaders& headers() const { return headers_; }
    const std::optional<MpcRetryPolicy>& retryPolicy() const { return retryPolicy_; }

private:
    QString baseUrl_;
    HttpHeaders headers_;
    std::optional<MpcRetryPolicy> retryPolicy_;
};
